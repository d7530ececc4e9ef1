/*
 * Plays a recorded journal again without music and tells whether it gives the same judgements and
 * result. JudgeJournal feeds the frames one by one into a new Play, collects the judgements from
 * its events and hands them to FirstDifference, which finds the first update that parts from the
 * record. UpdatesAllowed works out a bound on updates from the restarts, the lead-in and the
 * song's length.
 */
#include "rules/JournalJudge.h"

#include "rules/PlayMusic.h"

#include <algorithm>

namespace {

constexpr long long PhaseUpdates = 31 + 161 + 31; // opening, ready display, closing
constexpr long long UpdateSlack = 4096;           // pauses and the clock's corrections

// A judge hears no music: the journal says how the clock followed it.
class NoMusic : public PlayMusic {};

std::string Describe(const ReplayJudgement& judgement) {
    return std::string(GradeNames[IndexOfGrade(judgement.grade)]) + " on lane " +
           std::to_string(judgement.lane);
}

// The first update on which the re-judged play parts from the recorded one, or -1.
long long FirstDifference(const Replay& replay, const std::vector<ReplayJudgement>& judged, int updatesRun,
                          std::string& what) {
    // The two lists are walked side by side; when their shared part is equal, the longer one
    // differs at its first extra entry.
    const std::size_t common = std::min(replay.judgements.size(), judged.size());
    for (std::size_t i = 0; i < common; ++i) {
        const ReplayJudgement& recorded = replay.judgements[i];
        const ReplayJudgement& again = judged[i];
        if (!(recorded == again)) {
            // The earlier frame is where the plays part, and a side whose judgement comes later
            // had nothing there: recorded on 120 but re-judged on 118 gives 118, "recorded
            // nothing".
            const std::uint32_t frame = std::min(recorded.frame, again.frame);
            what = "recorded " + (recorded.frame == frame ? Describe(recorded) : std::string("nothing")) +
                   ", re-judged " + (again.frame == frame ? Describe(again) : std::string("nothing"));
            return frame;
        }
    }
    if (replay.judgements.size() > common) {
        what = "recorded " + Describe(replay.judgements[common]) + ", re-judged nothing";
        return replay.judgements[common].frame;
    }
    if (judged.size() > common) {
        what = "recorded nothing, re-judged " + Describe(judged[common]);
        return judged[common].frame;
    }
    // Equal judgements can still hide a different length: with a journal of 1000, a play that
    // finishes after 990 updates differs at 990, one still going after 1001 at 1000.
    if (static_cast<std::size_t>(updatesRun) != replay.frames.size()) {
        what = "the play ended after " + std::to_string(updatesRun) + " updates, the journal holds " +
               std::to_string(replay.frames.size());
        return std::min<long long>(updatesRun, static_cast<long long>(replay.frames.size()));
    }
    return -1;
}

bool HandsOver(const Play& play) {
    const auto& events = play.Events();
    return std::any_of(events.begin(), events.end(),
                       [](const PlayEvent& event) { return event.kind == PlayEventKind::Finished; });
}

} // namespace

// Equal judgements are not enough: the outcome must also give the result stored in the replay's
// header.
bool JournalVerdict::Matches(const Replay& replay) const {
    return SameJudgements() && outcome.ToReplayResult() == replay.header.result;
}

JournalVerdict JudgeJournal(const Replay& replay, PlaySetup setup) {
    setup.source = PlaySource::Journal;
    setup.presses = replay.presses;
    NoMusic music;
    Play play(std::move(setup), music);
    const std::vector<ReplayFrame>& journal = replay.frames;
    // One update past the journal: a play that would go on is told by its length.
    const std::size_t limit = journal.size() + 1;
    std::vector<ReplayJudgement> judged;
    std::size_t updates = 0;
    bool handedOver = false;
    while (!handedOver && updates < limit) {
        // Past its end a journal reads as lanes at rest.
        play.Update({updates < journal.size() ? journal[updates] : ReplayFrame{0}, false});
        for (const PlayEvent& event : play.Events()) {
            if (event.kind == PlayEventKind::Judged || event.kind == PlayEventKind::LeftOut) {
                judged.push_back({static_cast<std::uint32_t>(updates), static_cast<std::uint8_t>(event.lane),
                                  static_cast<std::uint8_t>(event.grade)});
            }
        }
        handedOver = HandsOver(play);
        // Raised only after the judgements are stamped, so the first update is frame 0.
        updates += 1;
    }
    JournalVerdict verdict;
    verdict.outcome = play.Outcome();
    verdict.updates = static_cast<int>(updates);
    verdict.differsAt = FirstDifference(replay, judged, verdict.updates, verdict.difference);
    return verdict;
}

long long UpdatesAllowed(const Replay& replay, int leadIn, long long songFrames) {
    const auto restarts = std::count_if(replay.frames.begin(), replay.frames.end(),
                                        [](ReplayFrame frame) { return (frame & RestartFrame) != 0; });
    // A lead-in of 100, 6000 song frames and no restart give 2 * 6323 + 4096 = 16742; each frame
    // with the restart flag adds as much again.
    return (1 + restarts) * (2 * (PhaseUpdates + leadIn + songFrames) + UpdateSlack);
}
