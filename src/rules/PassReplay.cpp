/*
 * Cuts one looped pass out of a recording and joins it to the play's opening. The span is clamped
 * first, then the frames are copied, and presses and judgements go through the same Remap so that
 * their frame numbers match the shortened journal.
 */
#include "rules/PassReplay.h"

#include "rules/Play.h"

#include <algorithm>

namespace {

// Whether an update of the recording is kept, and where it lands in the pass's replay.
struct Remap {
    PassSpan span;
    bool Keeps(std::uint32_t frame) const {
        return frame < span.songFrom || (frame >= span.passFrom && frame < span.passEnd);
    }
    // Only right for a frame that Keeps accepts. With songFrom 190, passFrom 1000 and passEnd
    // 1500, frame 1000 becomes 190 and frame 1499 becomes 689.
    std::uint32_t To(std::uint32_t frame) const {
        return frame < span.songFrom ? frame : frame - span.passFrom + span.songFrom;
    }
};

} // namespace

Replay PassReplay(const Replay& recording, PassSpan span) {
    const auto size = static_cast<std::uint32_t>(recording.frames.size());
    // Both outer bounds are cut to the recording's size before passFrom is clamped between them.
    span.songFrom = std::min(span.songFrom, size);
    span.passEnd = std::min(span.passEnd, size);
    span.passFrom = std::clamp(span.passFrom, span.songFrom, span.passEnd);
    const Remap remap{span};
    Replay pass;
    pass.header = recording.header;
    pass.frames.assign(recording.frames.begin(), recording.frames.begin() + span.songFrom);
    pass.frames.insert(pass.frames.end(), recording.frames.begin() + span.passFrom,
                       recording.frames.begin() + span.passEnd);
    // Lanes at rest from the song's end through the closing wipe.
    pass.frames.insert(pass.frames.end(), Play::EndingUpdates, ReplayFrame{0});
    for (const ReplayPress& press : recording.presses) {
        if (remap.Keeps(press.frame)) {
            pass.presses.push_back({remap.To(press.frame), press.lane, press.songMs});
        }
    }
    for (const ReplayJudgement& judgement : recording.judgements) {
        if (remap.Keeps(judgement.frame)) {
            pass.judgements.push_back({remap.To(judgement.frame), judgement.lane, judgement.grade});
        }
    }
    return pass;
}
