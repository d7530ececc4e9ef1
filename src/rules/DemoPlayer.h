#pragma once
// The demo's player: presses a lane when its nearest note is within reach, holds it through a hold and
// lets go at its tail. It keeps its lanes' counts as a keyboard would: a lane pressed again while down
// counts on, and a lane it does not hold is let go at the end of each update.
#include "data/replay/Replay.h"
#include "rules/notes/Note.h"

#include <vector>

class DemoPlayer {
public:
    static constexpr int NoCandidate = -1;

    // From each lane's nearest note (its kind, NoCandidate for none, and its distance to the edge):
    // releases first, then presses; returns the lanes pressed afresh on this update.
    std::vector<int> Decide(const int kinds[], const double distances[]);
    void EndUpdate();
    LaneAction Action(int lane) const { return {held[lane], released[lane]}; }
    ReplayFrame WithLanes(ReplayFrame frame) const;

private:
    int held[4] = {};
    int released[4] = {};
    bool holding[4] = {};
};
