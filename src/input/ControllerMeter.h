#pragma once
// What a controller's own events tell about it, for the input test screen: how fast it is tapped, how
// often it reports (the smallest gap between two of its events), how far its stamps stray from that
// rhythm, how far apart the buttons of a chord arrive, and presses that chatter.
#include "platform/platform.h"

#include <deque>
#include <map>

struct ControllerFigures {
    int presses = 0;
    int pressesPerSecond = 0; // the most within any one second so far
    int reportIntervalMs = 0; // 0 while unknown
    double jitterMs = 0;      // mean distance of the gaps from whole report intervals
    double chordSplitMs = -1; // the last chord's, -1 before the first
    int chatters = 0;         // presses released, or pressed again, within ChatterWithinMs
};

class ControllerMeter {
public:
    static constexpr int ChordWithinMs = 30; // presses of two controls closer than this are one chord
    static constexpr int ChatterWithinMs = 5;
    static constexpr std::size_t GapsKept = 64;
    static constexpr std::size_t GapsNeeded = 8; // before the report interval is told
    static constexpr int LongestSlotMs = 16;

    void Add(const PadEvent& event);
    void Reset() { tracks.clear(); }
    // The figures of a device number; all zero for one never heard.
    ControllerFigures Of(int device) const;

private:
    struct Track {
        ControllerFigures figures;
        int lastEventMs = -1;
        std::deque<int> gaps;          // between consecutive events at different times
        std::deque<int> recentPresses; // within the last second
        int lastPressMs = -1;
        int lastPressControl = -1;
        std::map<int, int> downAt; // per control held, its press time
        std::map<int, int> upAt;   // per control, its last release
    };
    static void Measure(Track& track);
    std::map<int, Track> tracks;
};
