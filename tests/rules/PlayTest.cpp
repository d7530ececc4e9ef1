#include "rules/Play.h"
#include "RecordUpdate.h"
#include "data/chart/ChartLeadIn.h"
#include "data/chart/ChartReader.h"
#include "rules/JournalJudge.h"
#include "rules/PassReplay.h"
#include "rules/PlayMusic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the play asked of its music.
struct MusicLog : PlayMusic {
    int starts = 0;
    int halts = 0;
    int positionMs = 0;
    void Start() override { starts += 1; }
    void Halt() override { halts += 1; }
    int PositionMs() override { return positionMs; }
};

constexpr int OpeningAndReady = 31 + 161;

// Taps on every lane and two holds, at speed 4 (80 updates from spawn to the edge).
std::vector<ChartNote> SmallChart() {
    std::vector<ChartNote> chart;
    for (int i = 0; i < 12; ++i) {
        chart.push_back({10 + 15 * i, static_cast<std::int8_t>(i % 4), i % 5 == 4 ? Hold : TapRed, 20, 4.0});
    }
    return chart;
}

PlaySetup SetupOf(PlaySource source) {
    PlaySetup setup;
    setup.chart = SmallChart();
    setup.leadIn = 0;
    setup.endFrame = 400;
    setup.source = source;
    return setup;
}

// Runs a play until it hands over, keeping it as a replay.
Replay Record(Play& play) {
    Replay replay;
    for (std::uint32_t update = 0; update < 5000; ++update) {
        play.Update({});
        if (RecordUpdate(play, update, replay)) {
            break;
        }
    }
    replay.header.result = play.Outcome().ToReplayResult();
    return replay;
}

TEST(PlayTest, DemoPlaysEveryNotePerfectlyAndItsJournalJudgesTheSame) {
    MusicLog music;
    Play demo(SetupOf(PlaySource::Demo), music);
    const Replay replay = Record(demo);
    const PlayOutcome outcome = demo.Outcome();
    EXPECT_EQ(outcome.counts[PerfectIndex], 12);
    EXPECT_EQ(outcome.clearMark, AllPerfect);
    EXPECT_EQ(music.starts, 1);
    EXPECT_EQ(replay.frames.size(), static_cast<std::size_t>(OpeningAndReady + 401 + 31));

    const JournalVerdict verdict = JudgeJournal(replay, SetupOf(PlaySource::Player));
    EXPECT_TRUE(verdict.Matches(replay)) << verdict.difference;
    EXPECT_EQ(verdict.updates, static_cast<int>(replay.frames.size()));
}

// Holds whose heads arrive on the chart's first frame or in the lead-in, each followed in its lane by
// taps 6 and 12 frames after its end, and the same 300 frames later: the demo plays every note Perfect
// at every speed factor (the lead-in keeps time, so notes spawned in it are not late).
TEST(PlayTest, DemoPlaysHoldsAtTheFirstFrameAndInTheLeadInPerfectly) {
    for (const double factor : {0.75, 1.0, 1.5, 2.0}) {
        for (const int first : {0, 10, 300}) {
            std::vector<ChartRow> rows;
            for (const int lane : {0, 3}) {
                const int head = first + 2 * lane;
                rows.push_back({head, lane, Hold, 20, 4.0});
                rows.push_back({head + 20 + 6, lane, TapRed, 0, 4.0});
                rows.push_back({head + 20 + 12, lane, TapGreen, 0, 4.0});
            }
            PlaySetup setup;
            for (const ChartRow& row : rows) {
                ChartNote note;
                ASSERT_TRUE(ChartReader::ToNote(row, 0, factor, note));
                setup.chart.push_back(note);
            }
            setup.leadIn = ChartLeadIn(setup.chart);
            setup.endFrame = first + 200;
            setup.source = PlaySource::Demo;
            MusicLog music;
            Play demo(setup, music);
            Record(demo);
            const PlayOutcome outcome = demo.Outcome();
            EXPECT_EQ(outcome.counts[PerfectIndex], 6)
                << "speed x" << factor << ", first hit frame " << first;
            EXPECT_EQ(outcome.clearMark, AllPerfect) << "speed x" << factor << ", first hit frame " << first;
        }
    }
}

TEST(PlayTest, JudgeNamesTheFirstUpdateOnWhichThePlaysPart) {
    MusicLog music;
    Play demo(SetupOf(PlaySource::Demo), music);
    Replay replay = Record(demo);
    ASSERT_GE(replay.judgements.size(), 3u);
    replay.judgements[2].grade = Great;
    JournalVerdict verdict = JudgeJournal(replay, SetupOf(PlaySource::Player));
    EXPECT_EQ(verdict.differsAt, replay.judgements[2].frame);
    EXPECT_EQ(verdict.difference.rfind("recorded Great on lane 2, re-judged Perfect on lane 2", 0), 0u)
        << verdict.difference;

    replay.judgements[2].grade = Perfect;
    replay.frames.resize(replay.frames.size() - 5);
    verdict = JudgeJournal(replay, SetupOf(PlaySource::Player));
    EXPECT_FALSE(verdict.SameJudgements());
    EXPECT_NE(verdict.difference.find("the journal holds"), std::string::npos) << verdict.difference;
}

// A pause holds the clock and stops the music; the journal's steps move the clock as recorded.
TEST(PlayTest, JournalPausesAndClockStepsMoveThePlayAsRecorded) {
    MusicLog music;
    Play play(SetupOf(PlaySource::Journal), music);
    for (int i = 0; i < OpeningAndReady; ++i) {
        play.Update({});
    }
    ASSERT_EQ(play.GetPhase(), Playing);
    play.Update({});
    EXPECT_EQ(play.GetClock(), 1);
    play.Update({PausedFrame, false});
    EXPECT_EQ(play.GetClock(), 1);
    EXPECT_EQ(music.halts, 1);
    play.Update({CorrectionForward, false});
    EXPECT_EQ(play.GetClock(), 3);
    play.Update({CorrectionBack, false});
    EXPECT_EQ(play.GetClock(), 3);
}

// The live clock catches up with music heard more than a step ahead, and says so in the journal.
TEST(PlayTest, PlayersClockCatchesUpWithTheHeardMusic) {
    MusicLog music;
    PlaySetup setup = SetupOf(PlaySource::Player);
    setup.chart.clear();
    Play play(std::move(setup), music);
    for (int i = 0; i < OpeningAndReady + 5; ++i) {
        play.Update({});
    }
    ASSERT_EQ(play.GetClock(), 5);
    music.positionMs = 5 * 16.67 + 40;
    play.Update({});
    EXPECT_EQ(play.GetClock(), 7);
    EXPECT_NE(play.Journal() & CorrectionForward, 0);
    music.positionMs = 7 * 16.67;
    play.Update({});
    EXPECT_EQ(play.GetClock(), 8);
    EXPECT_EQ(play.Journal() & (CorrectionForward | CorrectionBack), 0);
}

// A stall stops the music with the game; the frames then catch up at once and leave the clock ahead
// of the music. The clock waits for it, at every offset, within a second, spawning each note once and
// starting the music once, and the journal re-judges the same. Music that stands (ended, or gone) or
// loops back to its start is not waited for: the song still ends.
TEST(PlayTest, PlayersClockWaitsForTheMusicAfterAStall) {
    constexpr double StepMs = 1000.0 / 60.0;
    constexpr int StallAt = 100;    // song update on which the frames start catching up
    constexpr int StallUpdates = 9; // ~150 ms
    for (const int offset : {0, 60, -45}) {
        for (const char* music : {"plays", "stands", "loops back"}) {
            const bool musicStands = std::string(music) == "stands";
            const bool loopsBack = std::string(music) == "loops back";
            MusicLog log;
            PlaySetup setup = SetupOf(PlaySource::Player);
            setup.audioOffsetMs = offset;
            Play play(setup, log);
            Replay replay;
            double playedMs = 0.0;
            int songUpdates = 0;
            int spawned = 0;
            int worstAfterASecond = 0;
            bool finished = false;
            for (std::uint32_t update = 0; update < 2000 && !finished; ++update) {
                const bool stalled = songUpdates >= StallAt && songUpdates < StallAt + StallUpdates;
                if (log.starts > 0 && !stalled && !(musicStands && songUpdates >= StallAt)) {
                    playedMs += StepMs;
                }
                if (loopsBack && songUpdates == StallAt + StallUpdates + 90) {
                    playedMs = 0.0;
                }
                log.positionMs = log.starts > 0 ? static_cast<int>(playedMs) + offset : 0;
                play.Update({});
                replay.frames.push_back(play.Journal());
                songUpdates += play.SongUpdate() ? 1 : 0;
                if (play.SongUpdate() && songUpdates > StallAt + StallUpdates + 60 &&
                    songUpdates < StallAt + StallUpdates + 90 && play.GetPhase() == Playing) {
                    const int apart = std::abs(static_cast<int>(playedMs - play.GetClock() * StepMs));
                    worstAfterASecond = std::max(worstAfterASecond, apart);
                }
                for (const PlayEvent& event : play.Events()) {
                    spawned += event.kind == PlayEventKind::Spawned ? 1 : 0;
                    finished = finished || event.kind == PlayEventKind::Finished;
                    if (event.kind == PlayEventKind::Judged || event.kind == PlayEventKind::LeftOut) {
                        replay.judgements.push_back({update, static_cast<std::uint8_t>(event.lane),
                                                     static_cast<std::uint8_t>(event.grade)});
                    }
                }
            }
            const std::string label = "offset " + std::to_string(offset) + ", music " + music;
            EXPECT_TRUE(finished) << label;
            // The clock waits out the stall and no more.
            EXPECT_LE(replay.frames.size(),
                      static_cast<std::size_t>(OpeningAndReady + 401 + 31 + StallUpdates + 2))
                << label;
            EXPECT_EQ(spawned, 12) << label;
            EXPECT_EQ(log.starts, 1) << label;
            if (!musicStands) {
                EXPECT_LE(worstAfterASecond, StepMs) << label;
            }
            replay.header.result = play.Outcome().ToReplayResult();
            const JournalVerdict verdict = JudgeJournal(replay, SetupOf(PlaySource::Player));
            EXPECT_TRUE(verdict.Matches(replay)) << label << ": " << verdict.difference;
        }
    }
}

// A looped section's passes that ran to their end each become a replay of their own, which judges
// again to that pass's outcome; the restart key's abandoned pass does not.
TEST(PlayTest, EachFinishedLoopPassIsAReplayThatJudgesAgainToItsOutcome) {
    // The lanes a perfect player moves on each song update, from the demo.
    std::vector<ReplayFrame> lanes;
    {
        MusicLog music;
        Play demo(SetupOf(PlaySource::Demo), music);
        for (int update = 0; update < 2000 && demo.GetPhase() != Closing; ++update) {
            demo.Update({});
            if (demo.SongUpdate()) {
                lanes.push_back(demo.Journal() & ~(CorrectionForward | CorrectionBack));
            }
        }
    }
    PlaySetup setup = SetupOf(PlaySource::Player);
    setup.practising = true;
    setup.loop = true;
    MusicLog music;
    Play play(setup, music);
    Replay recording;
    std::vector<PassSpan> spans;
    std::vector<PlayOutcome> outcomes;
    std::uint32_t songFrom = 0;
    std::uint32_t passFrom = 0;
    int pass = 0;
    for (std::uint32_t update = 0; update < 5000 && spans.size() < 3; ++update) {
        PlayInput input;
        if (play.GetPhase() == Playing && play.GetClock() < static_cast<int>(lanes.size())) {
            input.frame = lanes[play.GetClock()];
            // The second pass misses its first note; the third is abandoned with the restart key.
            if (pass == 1 && play.GetClock() < 100) {
                input.frame = 0;
            }
            input.restartKey = pass == 2 && play.GetClock() == 100;
        }
        play.Update(input);
        recording.frames.push_back(play.Journal());
        if (play.SongUpdate() && songFrom == 0) {
            songFrom = passFrom = update;
        }
        for (const PlayEvent& event : play.Events()) {
            if (event.kind == PlayEventKind::Judged || event.kind == PlayEventKind::LeftOut) {
                recording.judgements.push_back(
                    {update, static_cast<std::uint8_t>(event.lane), static_cast<std::uint8_t>(event.grade)});
            }
            if (event.kind == PlayEventKind::PassFinished) {
                spans.push_back({songFrom, passFrom, update});
                outcomes.push_back(play.FinishedPass());
            }
            if (event.kind == PlayEventKind::Restarted) {
                passFrom = update + 1;
                pass += 1;
            }
        }
    }
    ASSERT_EQ(spans.size(), 3u);
    const int expectedMisses[] = {0, 1, 0};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        Replay replay = PassReplay(recording, spans[i]);
        replay.header.result = outcomes[i].ToReplayResult();
        EXPECT_EQ(outcomes[i].counts[MissIndex], expectedMisses[i]) << "pass " << i;
        EXPECT_EQ(outcomes[i].counts[PerfectIndex] + outcomes[i].counts[MissIndex], 12) << "pass " << i;
        const JournalVerdict verdict = JudgeJournal(replay, setup);
        EXPECT_TRUE(verdict.Matches(replay)) << "pass " << i << ": " << verdict.difference;
    }
}

TEST(PlayTest, RestartStartsAPracticeSectionAfreshAndIsIgnoredInANormalPlay) {
    for (const bool practising : {true, false}) {
        MusicLog music;
        PlaySetup setup = SetupOf(PlaySource::Journal);
        setup.practising = practising;
        Play play(std::move(setup), music);
        for (int i = 0; i < OpeningAndReady + 100; ++i) {
            play.Update({});
        }
        ASSERT_GT(play.LiveNoteCount(), 0);
        play.Update({RestartFrame, false});
        EXPECT_EQ(play.GetRestarts(), practising ? 1 : 0);
        EXPECT_EQ(play.GetClock(), practising ? 0 : 101);
        EXPECT_EQ(play.LiveNoteCount() == 0, practising);
    }
}

} // namespace
