#pragma once
// A looped practice pass as a replay of its own: the play's opening up to its first song update, the
// pass, and the plain ending a song has, so that it is watched and judged again like any play.
#include "data/replay/Replay.h"

#include <cstdint>

struct PassSpan {
    std::uint32_t songFrom; // the recording's first song update
    std::uint32_t passFrom; // the pass's first update
    std::uint32_t passEnd;  // the update that ended it, not kept
};

Replay PassReplay(const Replay& recording, PassSpan span);
