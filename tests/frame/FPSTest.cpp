/*
 * Advances a simulated clock by 20 ms a frame to check that the rate stays 0 until a full window
 * has passed.
 */
#include "frame/FPS.h"

#include "TestGame.h"

#include <gtest/gtest.h>

namespace {

TEST(FPSTest, MeasuresOverWindowsOfSixtyFrames) {
    TestGame game;
    FPS fps{0, 0, 0.0f};
    fps.Measure();
    EXPECT_EQ(fps.frameCount, 1);
    EXPECT_EQ(fps.startTime, game.Backend().NowMilliseconds());
    for (int i = 1; i < 60; ++i) {
        game.Backend().AdvanceMs(20);
        fps.Measure();
    }
    EXPECT_EQ(fps.frameCount, 60);
    EXPECT_FLOAT_EQ(fps.fps, 0.0f);
    // The 61st call closes the window and counts as the first frame of the next.
    game.Backend().AdvanceMs(20);
    fps.Measure();
    EXPECT_EQ(fps.frameCount, 1);
    EXPECT_FLOAT_EQ(fps.fps, 50.0f); // 60 frames in 1200 ms
}

} // namespace
