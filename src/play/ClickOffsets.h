#pragma once
// The sums of a calibration: how far each press lies from the nearest metronome click, and from 16
// of them the offset to save, the spread and whether the player was steady enough to trust it.
#include <vector>

class ClickOffsets {
public:
    static constexpr int PressesNeeded = 16;
    static constexpr double ClickPeriodMs = 500.0; // 120 clicks a minute
    static constexpr double FarthestMs = 250.0;    // a press farther from every click is not counted
    static constexpr double SteadyWithinMs = 35.0; // the kept presses' standard deviation may reach this
    static constexpr int MostStrays = 4;           // slipped presses left out before the verdict fails
    // A press is a stray when it lies farther from the median than this many robust deviations (the
    // median absolute deviation scaled to a normal scatter's), and never within the floor.
    static constexpr double StrayDeviations = 3.0;
    static constexpr double StrayFloorMs = 30.0;
    // ... then farther than this many standard deviations of the others from their mean.
    static constexpr double KeepDeviations = 4.0;

    enum class Verdict { Steady, Scattered, Strays };

    void Reset() { offsets.clear(); }
    // A press at clickTimeMs on the metronome's own time, whose clicks fall on 0, 500, 1000 ...; false
    // when it is not counted (too far from a click, or all presses are in).
    bool AddPress(double clickTimeMs);

    int Count() const { return static_cast<int>(offsets.size()); }
    bool Done() const { return Count() >= PressesNeeded; }
    const std::vector<double>& Offsets() const { return offsets; } // in press order, ms, late positive
    // Of the presses so far (0 for none).
    double MedianMs() const;
    // The mean of the presses kept (the strays left out): the offset to save.
    double OffsetMs() const;
    // The standard deviation of the presses kept.
    double SpreadMs() const;
    int StrayCount() const { return Count() - static_cast<int>(Kept().size()); }
    Verdict Judge() const;
    bool Steady() const { return Count() > 0 && Judge() == Verdict::Steady; }

private:
    std::vector<double> Sorted() const;
    std::vector<double> Kept() const;

    std::vector<double> offsets;
};
