/*
 * Pins down the arithmetic of a play's result with literal expected values, from single grades to
 * the settled outcome. A Scoring object collects grades one at a time and relies on EndUpdate to
 * lift a negative score to zero and take the longest combo, while its static functions turn totals
 * into bonus, maximum and rank. PlayOutcome::Settle is checked against those static functions, so
 * their own tables have to hold first.
 */
#include "rules/Scoring.h"
#include "rules/PlayOutcome.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ScoringTest, RankHasStrictBoundsBetweenRanks) {
    // Exactly 90, 80, 60 or 40 percent falls to the lower rank: 9000 of 10000 gives 1, 9001 gives
    // 0. With a maximum of zero, a positive score still ranks 0.
    const struct {
        int score;
        int maxScore;
        int rank;
    } table[] = {
        {9001, 10000, 0}, {9000, 10000, 1}, {8001, 10000, 1}, {8000, 10000, 2}, {6000, 10000, 3},
        {4001, 10000, 3}, {4000, 10000, 4}, {0, 10000, 4},    {1, 0, 0},        {0, 0, 4},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Scoring::RankOf(row.score, row.maxScore), row.rank) << row.score << "/" << row.maxScore;
    }
}

TEST(ScoringTest, GradesScoreAndTheHundredthHitEarnsTheComboBonus) {
    Scoring scoring;
    for (int i = 0; i < 99; ++i) {
        EXPECT_FALSE(scoring.Add(i % 2 == 0 ? Perfect : Good));
    }
    // Even i gave 50 Perfect and odd i 49 Good, so this is hit 100: 50000 + 4900 + 500 + 10000 =
    // 65400.
    EXPECT_TRUE(scoring.Add(Great));
    EXPECT_EQ(scoring.Score(), 50 * 1000 + 49 * 100 + 500 + 10000);
    EXPECT_EQ(scoring.Combo(), 100);
    scoring.EndUpdate(); // the longest combo is taken at the end of each update
    scoring.Add(Bad);
    EXPECT_EQ(scoring.Combo(), 0);
    scoring.Add(Miss);
    // AddOut raises the same counter as a Miss, hence the count of 2.
    scoring.AddOut();
    EXPECT_EQ(scoring.Count(MissIndex), 2);
    EXPECT_EQ(scoring.Score(), 50 * 1000 + 49 * 100 + 500 + 10000 - 200 - 500);
    scoring.EndUpdate();
    EXPECT_EQ(scoring.MaxCombo(), 100);
}

TEST(ScoringTest, ScoreNeverEndsAnUpdateBelowZero) {
    Scoring scoring;
    scoring.AddOut();
    EXPECT_EQ(scoring.Score(), -500);
    scoring.EndUpdate();
    EXPECT_EQ(scoring.Score(), 0);
}

// The bonus is worked out once, for the result screen and the tools alike, and stops at the largest
// score a record can hold.
TEST(ScoringTest, ClearBonusStopsAtTheLargestScore) {
    // Fractions are cut off: 1073741823 * 1.2 = 1288490187.6 becomes 1288490187.
    const struct {
        int score;
        int mark;
        int final;
    } table[] = {
        {1000, NoClear, 1000},
        {1000, FullCombo, 1200},
        {1000, AllPerfect, 1500},
        {INT_MAX, NoClear, INT_MAX},
        {INT_MAX / 2, FullCombo, 1288490187},
        {INT_MAX - 1, AllPerfect, INT_MAX},
        {1431655765, AllPerfect, 2147483647},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Scoring::FinalScore(row.score, row.mark), row.final) << row.score << " mark " << row.mark;
    }
    EXPECT_EQ(Scoring::MaxScore(3), 3000);
    EXPECT_EQ(Scoring::MaxScore(5'000'000), INT_MAX);
}

TEST(ScoringTest, OutcomeSettlesTheMarkFromTheCounts) {
    // A count in the fourth or fifth slot rules out a mark. With 4 notes, 3000 becomes 3600 under
    // a full combo, 90 percent of 4000 and so rank 1.
    const struct {
        int counts[GradeCount];
        int notes;
        int mark;
    } table[] = {
        {{4, 0, 0, 0, 0}, 4, AllPerfect}, {{2, 1, 1, 0, 0}, 4, FullCombo}, {{3, 0, 0, 1, 0}, 4, NoClear},
        {{3, 0, 0, 0, 1}, 4, NoClear},    {{0, 0, 0, 0, 0}, 0, NoClear},
    };
    for (const auto& row : table) {
        PlayOutcome outcome;
        outcome.notes = row.notes;
        std::copy(std::begin(row.counts), std::end(row.counts), outcome.counts);
        outcome.score = 3000;
        outcome.Settle();
        EXPECT_EQ(outcome.clearMark, row.mark);
        EXPECT_EQ(outcome.finalScore, Scoring::FinalScore(3000, row.mark));
        EXPECT_EQ(outcome.rank, Scoring::RankOf(outcome.finalScore, Scoring::MaxScore(row.notes)));
        EXPECT_EQ(outcome.ToReplayResult().finalScore, outcome.finalScore);
    }
}

} // namespace
