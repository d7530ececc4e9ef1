/*
 * Checks the timing of the loading scene by updating and drawing it on a headless platform and
 * reading back the recorded draw calls. Time is counted in updates, not milliseconds. The opacity
 * is seen twice: as the draw call carries it, and as the raw value the probe reads from the scene.
 * Scene changes are read as text from the fake context's moves, which stay empty until the scene
 * asks to be popped.
 */
#include "scenes/SceneLoading.h"

#include "FakeContext.h"
#include "StandInFolderTest.h"
#include "core/Pi.h"

#include <gtest/gtest.h>

#include <algorithm>

// Gives the tests the raw alpha, which leaves the range a draw call can show: it reaches 256 while
// holding and -240 at the end.
class SceneLoadingProbe {
public:
    static int Alpha(const SceneLoading& s) { return s.alpha; }
};

namespace {

class SceneLoadingTest : public StandInFolderTest {
protected:
    void SetUp() override {
        backend = &menus::InstallHeadless();
        context.data.LoadImages();
        scene.Initialize();
    }
    // Opacity the picture is drawn with after the next update.
    int StepAndDrawnAlpha() {
        scene.Update();
        backend->ClearScreen();
        scene.Draw();
        for (const DrawCall& call : backend->Draws()) {
            if (call.image == context.data.imgLoading) {
                return call.blendParam;
            }
        }
        // Lies outside 0 to 255, so a frame without the picture fails every comparison instead of
        // passing as transparent.
        return -1000;
    }

    HeadlessBackend* backend = nullptr;
    menus::FakeContext context;
    // Declared after context, so context is constructed before the scene gets its address and
    // destroyed after the scene.
    SceneLoading scene{&context};
};

TEST_F(SceneLoadingTest, FadesInHoldsFadesOutAndPopsOnThe162ndUpdate) {
    // Alpha after the update of frame t, with nothing pending.
    const auto expected = [](int t) {
        if (t <= 30) {
            return 0;
        }
        // Sixteen steps of 16: t = 31 gives 16 and t = 46 gives 256, which is drawn as 255.
        if (t <= 46) {
            return 16 * (t - 30);
        }
        if (t <= 130) {
            return 256;
        }
        // Passes zero at t = 146 and runs on for 15 more updates, so the picture is gone before
        // the pop.
        return 256 - 16 * (t - 130);
    };
    for (int t = 0; t <= 161; ++t) {
        // The platform clamps the opacity it is given.
        EXPECT_EQ(StepAndDrawnAlpha(), std::clamp(expected(t), 0, 255)) << "frame " << t;
        EXPECT_EQ(SceneLoadingProbe::Alpha(scene), expected(t)) << "frame " << t;
        EXPECT_EQ(context.moves.empty(), t < 161) << "frame " << t;
    }
    EXPECT_EQ(context.moves, std::vector<std::string>{"pop"});
    EXPECT_EQ(expected(161), -240);
}

TEST_F(SceneLoadingTest, WithExtrasItSaysItIsLoadingFromItsFirstFrame) {
    context.data.settings.extras = true;
    for (int t = 0; t <= 161; ++t) {
        const int shown = StepAndDrawnAlpha();
        if (t <= 130) {
            EXPECT_EQ(shown, 255) << "frame " << t;
        } else {
            EXPECT_EQ(shown, std::clamp(256 - 16 * (t - 130), 0, 255)) << "the same fade-out, frame " << t;
        }
        EXPECT_EQ(context.moves.empty(), t < 161) << "as long as without, frame " << t;
    }
}

TEST_F(SceneLoadingTest, FirstFrameIsInvisibleAndCirclesTurnApart) {
    backend->ClearScreen();
    scene.Draw();
    std::vector<DrawCall> circles;
    for (const DrawCall& call : backend->Draws()) {
        EXPECT_EQ(call.blendParam, 0);
        if (call.kind == DrawCall::Kind::ImageRotated) {
            circles.push_back(call);
        }
    }
    ASSERT_EQ(circles.size(), 2U);
    EXPECT_EQ(circles[0].image, context.data.imgLoadCircle[0]);
    EXPECT_DOUBLE_EQ(circles[0].angle, 0.0);
    EXPECT_DOUBLE_EQ(circles[1].angle, PI * 0.5);
    EXPECT_EQ(circles[0].x, 40);
    EXPECT_EQ(circles[0].y, 450);
    EXPECT_EQ(circles[0].scale, 0.8);

    // Half a turn in 256 updates is PI / 256 each; the second circle goes from PI / 2 down to -PI
    // / 2, the opposite way.
    for (int i = 0; i < 256; ++i) {
        scene.Update();
    }
    backend->ClearScreen();
    scene.Draw();
    circles = menus::DrawsOf(backend->Draws(), DrawCall::Kind::ImageRotated);
    ASSERT_EQ(circles.size(), 2U);
    EXPECT_NEAR(circles[0].angle, PI, 1e-9) << "half a turn in 256 frames";
    EXPECT_NEAR(circles[1].angle, -PI * 0.5, 1e-9);
}

} // namespace
