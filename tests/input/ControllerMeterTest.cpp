// The input test's figures from a controller's events at known times.
#include "input/ControllerMeter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A player's taps of two buttons in turn, about every `everyMs` and held about `holdMs` (each a human
// 0..20 ms off), reported on a grid of `slotMs` with up to `noiseMs` of stray either way.
ControllerMeter Tapped(int slotMs, int everyMs, int holdMs, int noiseMs, int taps) {
    ControllerMeter meter;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> human(0, 20);
    std::uniform_int_distribution<int> noise(-noiseMs, noiseMs);
    const auto onGrid = [&](int ms) { return ms / slotMs * slotMs + noise(random) + 1000; };
    for (int i = 0; i < taps; ++i) {
        const int control = i % 2;
        const int down = i * everyMs + human(random);
        meter.Add({0, control, true, onGrid(down)});
        meter.Add({0, control, false, onGrid(down + holdMs + human(random))});
    }
    return meter;
}

} // namespace

TEST(ControllerMeterTest, ReportIntervalAndJitterFollowTheGrid) {
    struct Case {
        int slotMs;
        int noiseMs;
        int everyMs;
    };
    const Case cases[] = {{8, 0, 60}, {8, 1, 60}, {4, 0, 60}, {1, 0, 60}, {16, 1, 90}};
    for (const Case& c : cases) {
        const ControllerFigures figures = Tapped(c.slotMs, c.everyMs, 25, c.noiseMs, 40).Of(0);
        EXPECT_EQ(figures.reportIntervalMs, c.slotMs) << c.slotMs << " ms slots, noise " << c.noiseMs;
        EXPECT_LE(figures.jitterMs, c.noiseMs) << c.slotMs;
        if (c.noiseMs == 0) {
            EXPECT_EQ(figures.jitterMs, 0.0);
        } else {
            EXPECT_GT(figures.jitterMs, 0.0);
        }
        EXPECT_EQ(figures.presses, 40);
        EXPECT_EQ(figures.chatters, 0);
    }
    EXPECT_EQ(Tapped(8, 60, 25, 0, 4).Of(0).reportIntervalMs, 0) << "too few events to tell";
}

TEST(ControllerMeterTest, RateChordsAndChatter) {
    ControllerMeter meter;
    // 12 presses within one second, then a chord split by 8 ms, then a bouncing button.
    for (int i = 0; i < 12; ++i) {
        meter.Add({1, 0, true, 80 * i});
        meter.Add({1, 0, false, 80 * i + 40});
    }
    EXPECT_EQ(meter.Of(1).pressesPerSecond, 12);
    EXPECT_EQ(meter.Of(1).chordSplitMs, -1.0);
    meter.Add({1, 2, true, 3000});
    meter.Add({1, 3, true, 3008});
    EXPECT_EQ(meter.Of(1).chordSplitMs, 8.0);
    meter.Add({1, 4, true, 4000});
    meter.Add({1, 4, false, 4003});
    meter.Add({1, 4, true, 4010});
    EXPECT_EQ(meter.Of(1).chatters, 1) << "released 3 ms after its press";
    meter.Add({1, 4, false, 4100});
    meter.Add({1, 4, true, 4102});
    EXPECT_EQ(meter.Of(1).chatters, 2) << "pressed again 2 ms after its release";
    EXPECT_EQ(meter.Of(0).presses, 0) << "another device is its own";
}
