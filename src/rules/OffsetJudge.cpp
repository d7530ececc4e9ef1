#include "rules/OffsetJudge.h"

#include "core/FrameRate.h"
#include "rules/JournalJudge.h"

#include <cmath>

namespace {

constexpr ReplayFrame LaneBits = (1U << (LaneStateBits * LaneCount)) - 1;

} // namespace

PlayOutcome JudgeAtOffset(const Replay& replay, PlaySetup setup, int deltaMs) {
    // A larger offset holds the notes back: every press lands `deltaMs` earlier against them. Whole
    // updates move the lanes in the journal; the rest is the presses' age.
    const auto shift = static_cast<long long>(std::floor(deltaMs / PlayClockStepMs));
    Replay moved = replay;
    const auto size = static_cast<long long>(replay.frames.size());
    for (long long update = 0; update < size; ++update) {
        const long long from = update + shift;
        const ReplayFrame lanes = from >= 0 && from < size ? replay.frames[from] & LaneBits : 0;
        moved.frames[update] = (replay.frames[update] & ~LaneBits) | lanes;
    }
    moved.presses.clear();
    for (const ReplayPress& press : replay.presses) {
        const long long frame = press.frame - shift;
        if (frame >= 0 && frame < size) {
            moved.presses.push_back({static_cast<std::uint32_t>(frame), press.lane, press.songMs - deltaMs});
        }
    }
    setup.keyTiming = true;
    return JudgeJournal(moved, std::move(setup)).outcome;
}
