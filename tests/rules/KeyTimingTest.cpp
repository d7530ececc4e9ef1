#include "RecordUpdate.h"
#include "core/FrameRate.h"
#include "rules/JournalJudge.h"
#include "rules/OffsetJudge.h"
#include "rules/Play.h"
#include "rules/PlayMusic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct SteadyMusic : PlayMusic {
    int positionMs = 0;
    int PositionMs() override { return positionMs; }
};

constexpr double Speed = 8.0;     // px a frame: 40 moves from the centre to the edge
constexpr int EdgeMoves = 40 - 1; // the spawn update moves it once
constexpr int NoteCount = 12;

// Taps on every lane, 20 frames apart, at speed 8 (0.48 px a ms).
PlaySetup TapSetup(bool keyTiming) {
    PlaySetup setup;
    for (int i = 0; i < NoteCount; ++i) {
        setup.chart.push_back({10 + 20 * i, static_cast<std::int8_t>(i % 4), TapRed, 0, Speed});
    }
    setup.endFrame = 400;
    setup.keyTiming = keyTiming;
    return setup;
}

double ArrivalMs(const ChartNote& note) {
    return (note.spawnFrame + EdgeMoves) * PlayClockStepMs;
}

// A player whose keys go down `lateMs` after each note reaches its edge, each seen by the first update
// at or after it; the play's journal, presses and judgements are kept as a replay.
Replay PlayLate(Play& play, const PlaySetup& setup, double lateMs) {
    SteadyMusic music;
    Replay replay;
    for (std::uint32_t update = 0; update < 2000; ++update) {
        PlayInput input;
        if (play.GetPhase() == Playing) {
            const int r = play.GetClock() - setup.leadIn;
            const double nowMs = r * PlayClockStepMs;
            for (const ChartNote& note : setup.chart) {
                const double keyMs = ArrivalMs(note) + lateMs;
                const auto seenAt = static_cast<int>(std::ceil(keyMs / PlayClockStepMs - 1e-9));
                if (r == seenAt) {
                    input.frame = WithLaneState(input.frame, note.lane, LaneStateOf(1, 0));
                    input.pressAgeMs[note.lane] = static_cast<int>(std::lround(nowMs - keyMs));
                } else if (r == seenAt + 1) {
                    input.frame = WithLaneState(input.frame, note.lane, LaneStateOf(0, 1));
                }
            }
        }
        play.Update(input);
        if (RecordUpdate(play, update, replay)) {
            break;
        }
    }
    replay.header.result = play.Outcome().ToReplayResult();
    replay.header.keyTiming = setup.keyTiming;
    return replay;
}

} // namespace

// Whichever way presses are judged, their hit errors are the keys' own; only with key timing is the
// grade too. Both re-judge exactly from their replays.
TEST(KeyTimingTest, PressesAreTimedByTheirKeysAndReplaysJudgeAgain) {
    struct Case {
        double lateMs;
        int gradeAtFrame; // seen up to a frame later, where the note has moved on
        int gradeAtKey;
    };
    // 20 px Perfect is 41.7 ms, 30 px Great 62.5 ms at 0.48 px a ms.
    const Case cases[] = {
        {-40.0, Perfect, Perfect}, {-10.0, Perfect, Perfect}, {0.0, Perfect, Perfect},
        {8.0, Perfect, Perfect},   {30.0, Perfect, Perfect},  {35.0, Great, Perfect},
        {55.0, Good, Great},
    };
    for (const Case& c : cases) {
        for (const bool keyTiming : {false, true}) {
            const PlaySetup setup = TapSetup(keyTiming);
            SteadyMusic music;
            Play play(setup, music);
            const Replay replay = PlayLate(play, setup, c.lateMs);
            const PlayOutcome outcome = play.Outcome();
            const int grade = keyTiming ? c.gradeAtKey : c.gradeAtFrame;
            EXPECT_EQ(outcome.counts[IndexOfGrade(grade)], NoteCount)
                << c.lateMs << " ms late, key timing " << keyTiming;
            EXPECT_NEAR(outcome.meanOffsetMs, c.lateMs, 1.0)
                << c.lateMs << " ms late, key timing " << keyTiming;
            EXPECT_EQ(replay.presses.size(), static_cast<std::size_t>(NoteCount));

            const JournalVerdict again = JudgeJournal(replay, TapSetup(keyTiming));
            EXPECT_TRUE(again.Matches(replay)) << c.lateMs << " ms: " << again.difference;
            EXPECT_NEAR(again.outcome.meanOffsetMs, outcome.meanOffsetMs, 1e-9);
        }
    }
}

// With key timing the presses are part of what is judged: without them the same journal judges at the
// updates, and so differently.
TEST(KeyTimingTest, KeyTimedReplayWithoutItsPressesJudgesOtherwise) {
    const PlaySetup setup = TapSetup(true);
    SteadyMusic music;
    Play play(setup, music);
    Replay replay = PlayLate(play, setup, 35.0);
    ASSERT_EQ(play.Outcome().counts[PerfectIndex], NoteCount);
    replay.presses.clear();
    const JournalVerdict verdict = JudgeJournal(replay, TapSetup(true));
    EXPECT_FALSE(verdict.SameJudgements());
    EXPECT_EQ(verdict.outcome.counts[GreatIndex], NoteCount);
}

// The same presses against notes moved by another offset: 55 ms late presses, judged at 55 ms more, are
// on time; the play's own offset judges as it was played.
TEST(KeyTimingTest, APlayJudgedAtAnotherOffsetMovesItsPressesAgainstTheNotes) {
    const PlaySetup setup = TapSetup(true);
    SteadyMusic music;
    Play play(setup, music);
    const Replay replay = PlayLate(play, setup, 55.0);
    struct Case {
        int deltaMs;
        double meanMs;
        int grade;
    };
    const Case cases[] = {{0, 55.0, Great}, {55, 0.0, Perfect}, {40, 15.0, Perfect}, {-20, 75.0, Good}};
    for (const Case& c : cases) {
        const PlayOutcome outcome = JudgeAtOffset(replay, TapSetup(true), c.deltaMs);
        EXPECT_EQ(outcome.counts[IndexOfGrade(c.grade)], NoteCount) << c.deltaMs;
        EXPECT_NEAR(outcome.meanOffsetMs, c.meanMs, 1.0) << c.deltaMs;
    }
}
