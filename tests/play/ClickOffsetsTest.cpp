#include "play/ClickOffsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

ClickOffsets Pressed(const std::vector<double>& offsets) {
    ClickOffsets clicks;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Each press near its own click: click i + 1 sounds at (i + 1) * 500 ms.
        EXPECT_TRUE(clicks.AddPress(500.0 * static_cast<double>(i + 1) + offsets[i])) << "press " << i;
    }
    return clicks;
}

TEST(ClickOffsetsTest, PressesCountFromTheNearestClick) {
    struct Case {
        double at;
        bool counted;
        double offset;
    };
    const Case cases[] = {{1020.0, true, 20.0},   {980.0, true, -20.0},   {1250.0, true, -250.0},
                          {1260.0, true, -240.0}, {-250.0, true, -250.0}, {-251.0, false, 0.0},
                          {-900.0, false, 0.0}};
    for (const Case& c : cases) {
        ClickOffsets clicks;
        EXPECT_EQ(clicks.AddPress(c.at), c.counted) << "at " << c.at;
        if (c.counted) {
            ASSERT_EQ(clicks.Count(), 1);
            EXPECT_DOUBLE_EQ(clicks.Offsets()[0], c.offset) << "at " << c.at;
        } else {
            EXPECT_EQ(clicks.Count(), 0);
        }
    }
}

TEST(ClickOffsetsTest, SixteenPressesEndTheMeasurement) {
    ClickOffsets clicks = Pressed(std::vector<double>(16, 30.0));
    EXPECT_TRUE(clicks.Done());
    EXPECT_FALSE(clicks.AddPress(9000.0));
    EXPECT_EQ(clicks.Count(), ClickOffsets::PressesNeeded);
}

TEST(ClickOffsetsTest, OffsetSpreadStraysAndVerdict) {
    using Verdict = ClickOffsets::Verdict;
    struct Case {
        const char* name;
        std::vector<double> offsets;
        double offset;
        double spread;
        int strays;
        Verdict verdict;
    };
    const std::vector<double> alternating35 = {-35, 35, -35, 35, -35, 35, -35, 35,
                                               -35, 35, -35, 35, -35, 35, -35, 35};
    std::vector<double> alternating36 = alternating35;
    for (double& offset : alternating36) {
        offset += offset > 0 ? 1 : -1;
    }
    const Case cases[] = {
        {"machine-exact", std::vector<double>(16, 0.0), 0.0, 0.0, 0, Verdict::Steady},
        {"steady late player",
         {40, 42, 38, 41, 39, 40, 44, 36, 40, 43, 37, 40, 41, 39, 42, 38},
         40.0,
         2.091650066335189,
         0,
         Verdict::Steady},
        // Slipped presses are left out of both the offset and the spread.
        {"two strays",
         {-200, 10, 12, 8, 11, 9, 10, 13, 7, 10, 11, 9, 10, 12, 8, 240},
         10.0,
         1.647508942095828,
         2,
         Verdict::Steady},
        {"five strays",
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 150, 150, 150, 150, 150},
         10.0,
         0.0,
         5,
         Verdict::Strays},
        {"spread of exactly 35", alternating35, 0.0, 35.0, 0, Verdict::Steady},
        {"spread of 36", alternating36, 0.0, 36.0, 0, Verdict::Scattered},
    };
    for (const Case& c : cases) {
        const ClickOffsets clicks = Pressed(c.offsets);
        EXPECT_NEAR(clicks.OffsetMs(), c.offset, 1e-9) << c.name;
        EXPECT_NEAR(clicks.SpreadMs(), c.spread, 1e-9) << c.name;
        EXPECT_EQ(clicks.StrayCount(), c.strays) << c.name;
        EXPECT_EQ(clicks.Judge(), c.verdict) << c.name;
    }
}

// Simulated players pressing to the clicks with a normal scatter around their true lateness, some
// presses slipped 150 ms. With two presses slipped, 14 remain: their mean, scattered by 20 ms, has a
// standard error of 5.3 ms and lands within 10.5 ms of the truth for 95 % of players at best, so that
// row asks a little less.
TEST(ClickOffsetsTest, SimulatedPlayersAreToldTheTruth) {
    struct Case {
        double scatterMs;
        int slipped;
        double steadyAtLeast;        // share of players told STABLE
        double savedWithin10AtLeast; // share told STABLE whose saved offset lies within 10 ms
        double tryAgainAtLeast;      // share told TRY AGAIN
    };
    const Case cases[] = {
        {20.0, 0, 0.95, 0.95, 0.0},
        {20.0, 2, 0.95, 0.93, 0.0},
        {80.0, 0, 0.0, 0.0, 0.95},
        {10.0, 0, 0.99, 0.99, 0.0},
    };
    constexpr int Players = 1000;
    for (const Case& c : cases) {
        std::mt19937 random(19);
        std::uniform_int_distribution<int> lateness(-150, 150);
        std::normal_distribution<double> scatter(0.0, c.scatterMs);
        std::bernoulli_distribution slipLate(0.5);
        int steady = 0;
        int within = 0;
        for (int player = 0; player < Players; ++player) {
            const int truth = lateness(random);
            ClickOffsets clicks;
            for (int press = 0; press < ClickOffsets::PressesNeeded; ++press) {
                double offset = truth + scatter(random);
                if (press < c.slipped) {
                    offset += slipLate(random) ? 150.0 : -150.0;
                }
                // A press far from its click is heard against the neighbouring one.
                offset -= ClickOffsets::ClickPeriodMs * std::round(offset / ClickOffsets::ClickPeriodMs);
                ASSERT_TRUE(clicks.AddPress(1000.0 + ClickOffsets::ClickPeriodMs * press + offset));
            }
            if (clicks.Steady()) {
                steady += 1;
                within += std::abs(std::lround(clicks.OffsetMs()) - truth) <= 10 ? 1 : 0;
            }
        }
        const std::string name =
            std::to_string(static_cast<int>(c.scatterMs)) + " ms, " + std::to_string(c.slipped) + " slipped";
        EXPECT_GE(steady, c.steadyAtLeast * Players) << name;
        EXPECT_GE(within, c.savedWithin10AtLeast * Players) << name;
        EXPECT_GE(Players - steady, c.tryAgainAtLeast * Players) << name;
        std::printf("%s: %d STABLE, %d saved within 10 ms\n", name.c_str(), steady, within);
    }
}

TEST(ClickOffsetsTest, NothingPressedIsNoVerdict) {
    const ClickOffsets clicks;
    EXPECT_EQ(clicks.MedianMs(), 0.0);
    EXPECT_EQ(clicks.OffsetMs(), 0.0);
    EXPECT_FALSE(clicks.Steady());
    EXPECT_FALSE(clicks.Done());
}

} // namespace
