#include "data/practice/PracticeChart.h"
#include "data/chart/ChartLeadIn.h"
#include "data/practice/Practice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A note as the loader makes it: spawn = hit - trunc(320 / speed).
ChartNote Loaded(int hit, int lane, int kind, int hold, double speed) {
    return ChartNote{hit - static_cast<int>(320.0 / speed), static_cast<std::int8_t>(lane), kind, hold,
                     speed};
}

int HitOf(const ChartNote& note) {
    return note.spawnFrame + static_cast<int>(320.0 / note.speed);
}

Practice AtRate(int percent) {
    Practice practice;
    practice.ratePercent = percent;
    return practice;
}

TEST(PracticeChartTest, RatesScaleHitFramesHoldsAndLengthButNotSpeeds) {
    struct Case {
        int rate;
        std::vector<int> hits; // after the transform
        int hold;              // the hold of 90 frames
        int endFrame;          // the song of 6000 frames
        int leadIn;
    };
    const Case cases[] = {
        {100, {20, 600, 1201}, 90, 6000, 90},   // the normal play: nothing moves
        {50, {40, 1200, 2402}, 180, 12000, 70}, // half speed: twice the frames
        {75, {27, 800, 1601}, 120, 8000, 83},   // 20 / 0.75 = 26.7 rounds to 27
        {150, {13, 400, 801}, 60, 4000, 97},    // 1201 / 1.5 = 800.7 rounds to 801
        {200, {10, 300, 601}, 45, 3000, 100},   // 600.5 rounds away from zero
        {95, {21, 632, 1264}, 95, 6316, 89},
    };
    for (const Case& c : cases) {
        std::vector<ChartNote> notes = {Loaded(20, 0, 0, 0, 4.0), Loaded(600, 1, 1, 90, 8.0),
                                        Loaded(1201, 3, 2, 0, 6.0)};
        const PracticePlan plan = TransformChart(notes, 6000, AtRate(c.rate));
        ASSERT_EQ(notes.size(), 3U) << c.rate;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(HitOf(notes[i]), c.hits[i]) << "rate " << c.rate << " note " << i;
        }
        EXPECT_EQ(notes[0].speed, 4.0) << "notes look as they always do";
        EXPECT_EQ(notes[1].speed, 8.0);
        EXPECT_EQ(notes[1].holdLength, c.hold) << c.rate;
        EXPECT_EQ(notes[0].lane, 0);
        EXPECT_EQ(notes[2].kind, 2);
        EXPECT_EQ(plan.endFrame, c.endFrame) << c.rate;
        EXPECT_EQ(plan.leadIn, c.leadIn) << c.rate;
        EXPECT_EQ(plan.leadIn, ChartLeadIn(notes)) << "the lead-in follows the game's rule";
        EXPECT_EQ(plan.musicFromMs, 0);
        EXPECT_EQ(plan.musicLengthMs, -1) << "the whole song is stretched";
    }
}

TEST(PracticeChartTest, SectionsKeepTheirNotesAndStartTwoSecondsBeforeTheFirst) {
    // Hits at 10, 20, 30, 40 s of a 60 s song, speed 4 (80 frames of travel).
    const std::vector<ChartNote> song = {Loaded(600, 0, 0, 0, 4.0), Loaded(1200, 1, 1, 120, 4.0),
                                         Loaded(1800, 2, 0, 0, 4.0), Loaded(2400, 3, 0, 0, 4.0)};
    struct Case {
        const char* name;
        int rate;
        int fromMs;
        int toMs;
        std::vector<int> hits; // on the play clock of the section's music
        int musicFromMs;
        int musicLengthMs;
        int endFrame;
    };
    const Case cases[] = {
        // From 15 s: the notes at 20, 30, 40 s; the music from 18 s (two seconds before 20 s) to the end.
        {"from 15 s", 100, 15000, -1, {120, 720, 1320}, 18000, 42000, 2520},
        // 15 to 35 s: the note at 40 s is left out; the end waits for the last note to have gone.
        {"15 to 35 s", 100, 15000, 35000, {120, 720}, 18000, 17000, 1020},
        // At half speed the section's frames double; two seconds of the slowed music still lead in.
        {"15 to 35 s at 0.5", 50, 15000, 35000, {120, 1320}, 19000, 16000, 1920},
        // A section ending just after a note runs on until that note has left the screen.
        {"5 to 10.5 s", 100, 5000, 10500, {120}, 8000, 5300, 318},
        // A section with no note starts where it was asked to.
        {"empty section", 100, 45000, 50000, {}, 45000, 5000, 300},
    };
    for (const Case& c : cases) {
        std::vector<ChartNote> notes = song;
        Practice practice = AtRate(c.rate);
        practice.fromMs = c.fromMs;
        practice.toMs = c.toMs;
        const PracticePlan plan = TransformChart(notes, 3600, practice);
        ASSERT_EQ(notes.size(), c.hits.size()) << c.name;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(HitOf(notes[i]), c.hits[i]) << c.name << " note " << i;
        }
        EXPECT_EQ(plan.musicFromMs, c.musicFromMs) << c.name;
        EXPECT_EQ(plan.musicLengthMs, c.musicLengthMs) << c.name;
        EXPECT_EQ(plan.leadIn, ChartLeadIn(notes)) << c.name;
        EXPECT_EQ(plan.endFrame, c.endFrame + plan.leadIn) << c.name;
    }
}

TEST(PracticeChartTest, ModifiersMoveLanesOnly) {
    std::vector<ChartNote> notes;
    for (int lane = 0; lane < 4; ++lane) {
        notes.push_back(Loaded(600 + 60 * lane, lane, 0, 0, 5.0));
    }
    Practice mirror;
    mirror.mirror = true;
    std::vector<ChartNote> mirrored = notes;
    TransformChart(mirrored, 6000, mirror);
    const int swapped[4] = {1, 0, 3, 2}; // left and right change places, top and bottom stay
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mirrored[i].lane, swapped[i]);
        EXPECT_EQ(mirrored[i].spawnFrame, notes[i].spawnFrame);
    }

    // RANDOM: a permutation fixed by its seed, the same on every run and machine; seeds differ.
    std::set<std::array<int, 4>> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Practice random;
        random.random = true;
        random.randomSeed = seed;
        const std::array<int, 4> lanes = random.LaneMap();
        EXPECT_EQ(std::set<int>(lanes.begin(), lanes.end()).size(), 4U) << "seed " << seed;
        EXPECT_EQ(lanes, random.LaneMap());
        seen.insert(lanes);
    }
    EXPECT_GT(seen.size(), 12U) << "40 seeds give many of the 24 permutations";
    Practice seven;
    seven.random = true;
    seven.randomSeed = 7;
    EXPECT_EQ(seven.LaneMap(), (std::array<int, 4>{0, 2, 1, 3})) << "the engine's sequence is the standard's";
}

TEST(PracticeChartTest, WhatCountsAsANormalPlayAndHowPracticeIsNamed) {
    Practice practice;
    EXPECT_TRUE(practice.IsNormal());
    EXPECT_EQ(practice.Describe(), "");
    practice.loop = true;
    EXPECT_FALSE(practice.IsNormal());

    Practice all;
    all.ratePercent = 75;
    all.fromMs = 65000;
    all.toMs = 90500;
    all.loop = true;
    EXPECT_EQ(all.Describe(), "RATE 0.75  1:05.0-1:30.5 LOOP");
    ASSERT_TRUE(ParseModifiers("sudden,random:42,mirror,hidden", all));
    EXPECT_EQ(all.ModifierNames(), "MIRROR RANDOM:42 HIDDEN SUDDEN");
    EXPECT_EQ(all.Describe(), "RATE 0.75  1:05.0-1:30.5 LOOP  MIRROR RANDOM:42 HIDDEN SUDDEN");

    for (const char* bad :
         {"flip", "random", "random:", "random:-1", "random:4294967296", "mirror,,hidden", "random:12x"}) {
        Practice parsed;
        EXPECT_FALSE(ParseModifiers(bad, parsed)) << bad;
    }
}

} // namespace
