#pragma once
// The sums of a calibration: how far each press lies from the nearest metronome click, and from 16
// of them the median offset, the spread and whether the player was steady enough to trust it.
#include <vector>

class ClickOffsets {
public:
    static constexpr int PressesNeeded = 16;
    static constexpr double ClickPeriodMs = 500.0; // 120 clicks a minute
    static constexpr double FarthestMs = 250.0;    // a press farther from every click is not counted
    static constexpr double SteadyWithinMs = 15.0; // the middle 80 % must lie this close to the median

    void Reset() { offsets.clear(); }
    // A press at clickTimeMs on the metronome's own time, whose clicks fall on 0, 500, 1000 ...; false
    // when it is not counted (too far from a click, or all presses are in).
    bool AddPress(double clickTimeMs);

    int Count() const { return static_cast<int>(offsets.size()); }
    bool Done() const { return Count() >= PressesNeeded; }
    const std::vector<double>& Offsets() const { return offsets; } // in press order, ms, late positive
    // Of the presses so far (0 for none).
    double MedianMs() const;
    // The largest distance from the median among the middle 80 % of the presses.
    double SpreadMs() const;
    bool Steady() const { return Count() > 0 && SpreadMs() <= SteadyWithinMs; }

private:
    std::vector<double> Sorted() const;

    std::vector<double> offsets;
};
