/*
 * Packs each lane's counters into three bits of an update and reads them back, with held counts
 * above 1 all becoming 2.
 */
#include "data/replay/Replay.h"

namespace {
constexpr int HeldBits = 3;    // 0, 1, or 2 for "2 or more"
constexpr int ReleasedBit = 4; // the released count is 1
constexpr int LaneStateMask = 7;
} // namespace

int LaneStateOf(int held, int released) {
    const int heldClass = held <= 0 ? 0 : held == 1 ? 1 : 2;
    return heldClass | (released == 1 ? ReleasedBit : 0);
}

int HeldOfLaneState(int state) {
    return state & HeldBits;
}

int ReleasedOfLaneState(int state) {
    return (state & ReleasedBit) != 0 ? 1 : 0;
}

int LaneStateIn(ReplayFrame frame, int lane) {
    return frame >> (LaneStateBits * lane) & LaneStateMask;
}

// Clears the lane's bits first, so an old state cannot mix in: lane 2 with state 5 replaces bits 6
// to 8 by 5.
ReplayFrame WithLaneState(ReplayFrame frame, int lane, int state) {
    const int shift = LaneStateBits * lane;
    return static_cast<ReplayFrame>((frame & ~(LaneStateMask << shift)) | (state & LaneStateMask) << shift);
}
