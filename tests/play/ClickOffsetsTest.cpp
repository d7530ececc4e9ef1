#include "play/ClickOffsets.h"

#include <gtest/gtest.h>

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

TEST(ClickOffsetsTest, MedianSpreadAndVerdict) {
    struct Case {
        const char* name;
        std::vector<double> offsets;
        double median;
        double spread;
        bool steady;
    };
    const Case cases[] = {
        {"steady late player",
         {40, 42, 38, 41, 39, 40, 44, 36, 40, 43, 37, 40, 41, 39, 42, 38},
         40.0,
         3.0,
         true},
        // One stray press at each end lies outside the middle 80 % and does not spoil the verdict.
        {"two outliers", {-200, 10, 12, 8, 11, 9, 10, 13, 7, 10, 11, 9, 10, 12, 8, 240}, 10.0, 3.0, true},
        // Three at one end reach into the middle 80 %.
        {"three outliers",
         {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 90, 90, 90},
         10.0,
         80.0,
         false},
        {"exactly fifteen",
         {-15, 15, -15, 15, -15, 15, -15, 15, -15, 15, -15, 15, -15, 15, -15, 15},
         0.0,
         15.0,
         true},
        {"sixteen is too much",
         {-16, 16, -16, 16, -16, 16, -16, 16, -16, 16, -16, 16, -16, 16, -16, 16},
         0.0,
         16.0,
         false},
        {"even count averages the middle two",
         {-3, -1, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 4},
         0.0,
         4.0,
         true},
    };
    for (const Case& c : cases) {
        const ClickOffsets clicks = Pressed(c.offsets);
        EXPECT_DOUBLE_EQ(clicks.MedianMs(), c.median) << c.name;
        EXPECT_DOUBLE_EQ(clicks.SpreadMs(), c.spread) << c.name;
        EXPECT_EQ(clicks.Steady(), c.steady) << c.name;
    }
}

TEST(ClickOffsetsTest, NothingPressedIsNoVerdict) {
    const ClickOffsets clicks;
    EXPECT_EQ(clicks.MedianMs(), 0.0);
    EXPECT_FALSE(clicks.Steady());
    EXPECT_FALSE(clicks.Done());
}

} // namespace
