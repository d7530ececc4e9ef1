#include "TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override { game.Start(); }

    std::string FpsText() {
        for (const DrawCall& call : game.Backend().PresentedDraws()) {
            if (call.kind == DrawCall::Kind::Text) {
                EXPECT_EQ(call.x, 530);
                EXPECT_EQ(call.y, 460);
                EXPECT_EQ(call.color, 0xFFFFFFu);
                return call.text;
            }
        }
        return "";
    }

    TestGame game;
};

TEST_F(MainLoopTest, SixtyFramesTakeOneSecondOnAFixedSchedule) {
    const int start = game.Backend().NowMilliseconds();
    game.Step(60);
    EXPECT_EQ(game.Backend().NowMilliseconds() - start, 1000);
    // Frame k may end k * 1000 / 60 ms after the window began.
    std::vector<int> expected;
    for (int k = 1; k <= 60; ++k) {
        expected.push_back(k * 1000 / 60 - (k - 1) * 1000 / 60);
    }
    EXPECT_EQ(game.Backend().Sleeps(), expected);
}

TEST_F(MainLoopTest, ALateFrameGetsNoSleepAndTheNextFramesCatchUp) {
    game.Step(2); // ends at 33 ms
    game.Backend().AdvanceMs(40);
    game.Step(1); // frame 3 ends at 73 ms, later than 50
    game.Step(1); // frame 4 is allowed to end at 66: still late
    game.Step(1); // frame 5 ends at 83
    const std::vector<int> expected{16, 17, 10};
    EXPECT_EQ(game.Backend().Sleeps(), expected);
}

TEST_F(MainLoopTest, LatenessIsNotCarriedIntoTheNextWindow) {
    game.Step(59);
    game.Backend().AdvanceMs(100);
    game.Step(1); // frame 60 ends late, at 1083 ms
    const std::size_t before = game.Backend().Sleeps().size();
    game.Step(1); // first frame of the second window starts its own schedule
    ASSERT_EQ(game.Backend().Sleeps().size(), before + 1);
    EXPECT_EQ(game.Backend().Sleeps().back(), 16);
}

TEST_F(MainLoopTest, FrameRateTextShowsZeroUntilTheFirstWindowCompletes) {
    game.Step(1);
    EXPECT_EQ(FpsText(), "FPS：0.00");
    game.Step(59);
    EXPECT_EQ(FpsText(), "FPS：0.00");
    game.Step(1);
    EXPECT_EQ(FpsText(), "FPS：60.00");
    EXPECT_FLOAT_EQ(game.App().FrameRate().fps, 60.0f);
}

TEST_F(MainLoopTest, FrameRateReflectsASlowWindow) {
    // Lateness early in a window is caught up; in its last frame it cannot be.
    game.Step(30);
    game.Backend().AdvanceMs(40);
    game.Step(30);
    game.Step(1);
    EXPECT_EQ(FpsText(), "FPS：60.00");
    game.Step(58);
    game.Backend().AdvanceMs(40);
    game.Step(2); // 60 frames in 1023 ms
    EXPECT_EQ(FpsText(), "FPS：58.65");
}

} // namespace
