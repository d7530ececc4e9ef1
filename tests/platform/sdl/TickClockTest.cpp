#include "platform/sdl/TickClock.h"

#include <SDL.h>

#include <gtest/gtest.h>

// The sleep is placed by a calibrated phase of the counter: a phase found too early would end
// sleeps before the counter got there, which a frame's wait must never do.
TEST(TickClockTest, ASleepEndsOnlyOnceTheCounterHasMovedOnByIt) {
    TickClock clock;
    for (int milliseconds : {1, 2, 3, 5, 16, 17, 1, 0}) {
        const std::uint32_t before = TickClock::Now();
        clock.Sleep(milliseconds);
        EXPECT_GE(TickClock::Now() - before, static_cast<std::uint32_t>(milliseconds)) << milliseconds;
    }
}
