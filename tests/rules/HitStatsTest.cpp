/*
 * Checks the numbers behind timing feedback: sorting hits into fast and slow, averaging their
 * errors, weighing accuracy, deciding when an offset is worth suggesting, and measuring how far in
 * time a note is from its edge. The statistics tests pass in plain numbers, while the note tests
 * move real notes and read the error from where they stand. A negative error means early in both.
 */
#include "rules/HitStats.h"
#include "rules/Scoring.h"

#include "PlayTestContext.h"
#include "rules/notes/NoteLong.h"
#include "rules/notes/NoteSingle.h"

#include <gtest/gtest.h>

namespace {

TEST(HitStatsTest, OnlyJudgementsOtherThanPerfectCountAsFastOrSlow) {
    struct Case {
        int grade;
        double errorMs;
        int side;
    };
    // The two Perfects and the Great at exactly 0 ms take no side, yet they still enter the mean:
    // the seven errors add up to 47, so it is about 6.7 ms.
    const Case cases[] = {{Perfect, -30.0, 0}, {Perfect, 40.0, 0}, {Great, -5.0, -1}, {Good, 12.0, 1},
                          {Bad, -60.0, -1},    {Miss, 90.0, 1},    {Great, 0.0, 0}};
    HitStats stats;
    double sum = 0.0;
    for (const Case& c : cases) {
        EXPECT_EQ(HitStats::FastSlowOf(c.grade, c.errorMs), c.side) << c.grade << " at " << c.errorMs;
        stats.Add(c.grade, c.errorMs);
        sum += c.errorMs;
    }
    EXPECT_EQ(stats.Fast(), 2);
    EXPECT_EQ(stats.Slow(), 2);
    EXPECT_EQ(stats.Hits(), 7);
    EXPECT_DOUBLE_EQ(stats.MeanMs(), sum / 7);
    stats.Reset();
    EXPECT_EQ(stats.Hits(), 0);
    EXPECT_EQ(stats.MeanMs(), 0.0);
}

TEST(HitStatsTest, AccuracyWeighsPerfectGreatAndGood) {
    struct Case {
        int perfect, great, good, notes;
        double percent;
    };
    // Weights are 100, 50 and 10 percent: one of each among four notes gives 160 / 4 = 40. A chart
    // without notes gives 0 instead of dividing by zero.
    const Case cases[] = {{10, 0, 0, 10, 100.0},  {0, 10, 0, 10, 50.0}, {0, 0, 10, 10, 10.0},
                          {1, 1, 1, 4, 40.0},     {0, 0, 0, 7, 0.0},    {0, 0, 0, 0, 0.0},
                          {2, 1, 0, 3, 250.0 / 3}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Scoring::AccuracyPercent(c.perfect, c.great, c.good, c.notes), c.percent, 1e-9)
            << c.perfect << "/" << c.great << "/" << c.good << " of " << c.notes;
    }
}

TEST(HitStatsTest, SuggestsAnOffsetOnlyBeyondTenMsOverFiftyHits) {
    // Both limits must be met: 49 hits are too few even at 30 ms, and a mean of exactly 10 ms is
    // not enough even over 500 hits.
    EXPECT_FALSE(HitStats::SuggestsOffset(49, 30.0));
    EXPECT_TRUE(HitStats::SuggestsOffset(50, 10.5));
    EXPECT_TRUE(HitStats::SuggestsOffset(50, -10.5));
    EXPECT_FALSE(HitStats::SuggestsOffset(500, 10.0));
    EXPECT_FALSE(HitStats::SuggestsOffset(500, -10.0));
}

// The signed hit error is the distance past the edge over the speed, one frame being 1000/60 ms.
TEST(NoteHitErrorTest, SignFollowsWhichSideOfTheEdgeTheNoteIs) {
    PlayTestContext context;
    struct Case {
        double speed;
        int moves;
        double errorMs;
    };
    // The head starts 320 px from a left or right edge.
    const Case cases[] = {{8.0, 38, -16.0 / 8.0 * 1000.0 / 60.0}, // 16 px early
                          {8.0, 40, 0.0},
                          {8.0, 41, 1000.0 / 60.0}, // one frame late
                          {4.0, 75, -5.0 * 1000.0 / 60.0},
                          {0.0, 10, 0.0}}; // a note that never arrives tells no time
    for (int lane = 0; lane < LaneCount; ++lane) {
        for (const Case& c : cases) {
            // Lane 0 at speed 8: 38 moves cover 304 of the 320 px, so 16 px or two frames remain,
            // which is -33.3 ms.
            NoteSingle note(lane, c.speed, TapRed);
            for (int i = 0; i < c.moves; ++i) {
                note.Move();
            }
            EXPECT_NEAR(note.HitErrorMs(), c.errorMs, 1e-9) << "lane " << lane << " speed " << c.speed;
        }
    }
}

TEST(NoteHitErrorTest, HoldIsTimedByItsTailOnceHeld) {
    PlayTestContext context;
    NoteLong note(1, 10.0, 5); // the tail trails the head by 50 px
    for (int i = 0; i < 30; ++i) {
        note.Move();
    }
    EXPECT_NEAR(note.HitErrorMs(), -2.0 * 1000.0 / 60.0, 1e-9) << "waiting: the head, 20 px early";
    context.Backend().SetKeyDown(LaneKeys[1], true);
    Input::GetInstance().Update();
    // This 31st move brings the head to 310 px, and the tail another 50 px behind it is six
    // frames, or 100 ms, early.
    EXPECT_EQ(note.Judge(note.Move(),
                         {Input::GetInstance().GetLaneHeld(1), Input::GetInstance().GetLaneReleased(1)}),
              NoJudge); // head pressed 10 px early: the hold starts
    EXPECT_NEAR(note.HitErrorMs(), -6.0 * 1000.0 / 60.0, 1e-9) << "holding: the tail, 60 px early";
}

} // namespace
