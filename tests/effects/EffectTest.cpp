/*
 * Steps timed image effects and the manager that owns them on a headless backend, then compares
 * the recorded draw calls with worked numbers. The fixture installs a new backend for each test
 * and loads the pictures. Tests hand the manager effects made with new and usually drive it
 * through Frame, which updates before it draws. An effect registered ahead of a frame is therefore
 * already one step into its life when first seen, so the expected values count from step 1.
 */
#include "effects/Effect.h"
#include "effects/EffectAnim.h"
#include "effects/EffectMgr.h"
#include "platform/backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Fixtures = std::string(ZELVONIA_FIXTURES) + "/play/";

class EffectTest : public testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<HeadlessBackend>();
        // Taken before the move, because InstallBackend receives the ownership and the tests still
        // need to read what was drawn.
        backend = owned.get();
        InstallBackend(std::move(owned));
        image64 = LoadImageFile((Fixtures + "effect64.png").c_str(), 0);
        image96 = LoadImageFile((Fixtures + "wide96.png").c_str(), 0);
        ASSERT_NE(image64, -1);
        ASSERT_NE(image96, -1);
        ASSERT_EQ(LoadImageGrid((Fixtures + "twocells.png").c_str(), 2, 2, 1, 32, 32, twoCells, 0), 0);
    }

    // One main-loop frame of the manager: update after the scene, then draw; returns the frame's draws.
    std::vector<DrawCall> Frame(EffectMgr& manager) {
        ClearScreen();
        manager.UpdateEffects();
        manager.DrawEffects();
        PresentFrame();
        // Returned by value, so a test can keep one frame's draws while later frames are
        // presented.
        return backend->PresentedDraws();
    }

    HeadlessBackend* backend = nullptr;
    int image64 = -1;
    int image96 = -1;
    int twoCells[2] = {-1, -1};
};

// An effect that reports how it is driven, to check the manager's bookkeeping.
struct ProbeEffect : Effect {
    ProbeEffect(int life, int* deleted) : life(life), deleted(deleted) {}
    // Counts through a pointer to the test's own variable, so the count can still be read after
    // the effect is gone.
    ~ProbeEffect() override { *deleted += 1; }
    // A result of 1 tells the manager that the effect has ended. With life 0 the first call
    // reaches -1 and ends it; with life 100 the first 100 calls return 0.
    int Update() override { return --life < 0 ? 1 : 0; }
    void Draw() override {}
    int life;
    int* deleted;
};

TEST_F(EffectTest, TwentyFrameEffectFadesByTwelveAndIsGoneOnTheTwentyFirstFrame) {
    EffectMgr manager;
    // The scale runs from 1.0 to 1.4 over 20 frames, a step of 0.4 / 20 = 0.02.
    manager.RegisterEffect(new EffectAnim(320.0, 240.0, 20, &image64, 1, 1.0, 1.0, 1.4, 1.4));
    for (int frame = 1; frame <= 20; ++frame) {
        const std::vector<DrawCall> draws = Frame(manager);
        ASSERT_EQ(draws.size(), 1u) << "frame " << frame;
        const DrawCall& quad = draws[0];
        EXPECT_EQ(quad.kind, DrawCall::Kind::Quad);
        EXPECT_EQ(quad.blendMode, BlendAlpha);
        // The fade step is the whole-number quotient 255 / 20 = 12, so the last drawn frame still
        // has 15 left instead of reaching 0.
        EXPECT_EQ(quad.blendParam, 255 - 12 * frame) << "frame " << frame; // 243, 231, ... 15
        EXPECT_EQ(quad.filterMode, FilterBilinear);
        // Scale 1 + 0.02 * frame on a 64 px image; truncation may cost the last pixel either side.
        const double width = quad.cornerX[1] - quad.cornerX[0];
        EXPECT_NEAR(width, 64 * (1.0 + 0.02 * frame), 2.0) << "frame " << frame;
    }
    // The 21st update ends the effect before the draw pass, so nothing of it is recorded.
    EXPECT_TRUE(Frame(manager).empty());
}

TEST_F(EffectTest, ScaleGrowsLinearlyAndCornersAreCentred) {
    EffectMgr manager;
    // Steps of 1/16 are exact, so every corner is a whole number: half width 32 + 2k.
    manager.RegisterEffect(new EffectAnim(100.0, 50.0, 16, &image64, 1, 1.0, 1.0, 2.0, 2.0));
    for (int k = 1; k <= 16; ++k) {
        const std::vector<DrawCall> draws = Frame(manager);
        ASSERT_EQ(draws.size(), 1u);
        const float half = 32.0f + 2.0f * k;
        // Corners run top left, top right, bottom right, bottom left. For k = 1 the half width is
        // 34, so x spans 66 to 134 and y spans 16 to 84.
        const float expectedX[4] = {100 - half, 100 + half, 100 + half, 100 - half};
        const float expectedY[4] = {50 - half, 50 - half, 50 + half, 50 + half};
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(draws[0].cornerX[corner], expectedX[corner]) << "frame " << k << " corner " << corner;
            EXPECT_EQ(draws[0].cornerY[corner], expectedY[corner]) << "frame " << k << " corner " << corner;
        }
        EXPECT_EQ(draws[0].blendParam, 255 - 15 * k); // 255 / 16 = 15
    }
}

TEST_F(EffectTest, CornersAreTruncatedTowardZero) {
    struct Case {
        double x;
        float left;
        float right;
    };
    // 96 px at scale 1.00625: half width 48.3.
    const Case cases[] = {{480.0, 431.0f, 528.0f}, {10.0, -38.0f, 58.0f}};
    for (const Case& c : cases) {
        EffectAnim effect(c.x, 100.0, 20, &image96, 1, 1.00625, 1.00625, 1.0, 1.0);
        ClearScreen();
        // Drawn without any update, so the starting scale and the full 255 apply; the calls are
        // read from the frame still being drawn.
        effect.Draw();
        ASSERT_EQ(backend->Draws().size(), 1u);
        EXPECT_EQ(backend->Draws()[0].cornerX[0], c.left) << "centre " << c.x;
        EXPECT_EQ(backend->Draws()[0].cornerX[1], c.right) << "centre " << c.x;
        EXPECT_EQ(backend->Draws()[0].blendMode, BlendAlpha);
        EXPECT_EQ(backend->Draws()[0].blendParam, 255);
    }
}

TEST_F(EffectTest, TwoCellEffectAlternatesStartingWithTheSecondCell) {
    EffectMgr manager;
    manager.RegisterEffect(new EffectAnim(0.0, 0.0, 30, twoCells, 2, 1.0, 1.0, 1.2, 1.2));
    for (int frame = 1; frame <= 6; ++frame) {
        const std::vector<DrawCall> draws = Frame(manager);
        ASSERT_EQ(draws.size(), 1u);
        // The update moves to the next cell before the first draw, so frame 1 shows index 1 and
        // frame 2 index 0.
        EXPECT_EQ(draws[0].image, twoCells[frame % 2]) << "frame " << frame;
    }
}

TEST_F(EffectTest, EffectRegisteredDuringDrawIsDrawnOnceUntouchedAndLivesOneFrameLonger) {
    EffectMgr manager;
    // The frame is written out by hand because Frame would leave no room to register between
    // update and draw.
    ClearScreen();
    manager.UpdateEffects();
    // Registered as a scene's Draw would: after this frame's update, before the effects draw.
    manager.RegisterEffect(new EffectAnim(320.0, 240.0, 20, &image64, 1, 1.0, 1.0, 1.2, 1.2));
    manager.DrawEffects();
    PresentFrame();
    ASSERT_EQ(backend->PresentedDraws().size(), 1u);
    EXPECT_EQ(backend->PresentedDraws()[0].blendParam, 255);
    // Still at scale 1: 320 - 32 = 288 and 320 + 32 = 352.
    EXPECT_EQ(backend->PresentedDraws()[0].cornerX[0], 288.0f);
    EXPECT_EQ(backend->PresentedDraws()[0].cornerX[1], 352.0f);
    int drawnFrames = 1;
    while (!Frame(manager).empty()) {
        ++drawnFrames;
    }
    // One draw before any update plus the 20 updated frames.
    EXPECT_EQ(drawnFrames, 21);
}

TEST_F(EffectTest, FreedSlotIsReusedSoTheNewEffectDrawsBeforeLaterSlots) {
    EffectMgr manager;
    int handles[4];
    for (int& handle : handles) {
        // Each effect gets a handle from its own load of the same picture, so the image in a draw
        // call tells which effect made it.
        handle = LoadImageFile((Fixtures + "cell32.png").c_str(), 0);
    }
    manager.RegisterEffect(new EffectAnim(0.0, 0.0, 10, &handles[0], 1, 1.0, 1.0, 1.0, 1.0)); // A
    manager.RegisterEffect(new EffectAnim(0.0, 0.0, 1, &handles[1], 1, 1.0, 1.0, 1.0, 1.0)); // B, short-lived
    manager.RegisterEffect(new EffectAnim(0.0, 0.0, 10, &handles[2], 1, 1.0, 1.0, 1.0, 1.0)); // C
    ASSERT_EQ(Frame(manager).size(), 3u);
    ASSERT_EQ(Frame(manager).size(), 2u); // B has ended: slots [A, empty, C]
    manager.RegisterEffect(new EffectAnim(0.0, 0.0, 10, &handles[3], 1, 1.0, 1.0, 1.0, 1.0)); // D
    const std::vector<DrawCall> draws = Frame(manager);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].image, handles[0]);
    // D was registered last but took B's slot, and drawing follows slot order, so it comes between
    // A and C.
    EXPECT_EQ(draws[1].image, handles[3]);
    EXPECT_EQ(draws[2].image, handles[2]);
}

TEST_F(EffectTest, ManagerDeletesFinishedEffectsAtOnceAndTheRestWhenDestroyed) {
    int deleted = 0;
    {
        EffectMgr manager;
        manager.RegisterEffect(new ProbeEffect(0, &deleted));
        manager.RegisterEffect(new ProbeEffect(100, &deleted));
        manager.UpdateEffects();
        EXPECT_EQ(deleted, 1);
        manager.UpdateEffects();
        // The ended effect's slot was cleared, so a second update must not delete it again.
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

TEST_F(EffectTest, DrawingLeavesBlendingOffAndNearestFiltering) {
    EffectMgr manager;
    manager.RegisterEffect(new EffectAnim(0.0, 0.0, 5, &image64, 1, 1.0, 1.0, 1.0, 1.0));
    Frame(manager);
    ClearScreen();
    // A plain rectangle records whatever blend and filter state the effects left behind.
    DrawRectangle(0, 0, 1, 1, 0, 1);
    ASSERT_EQ(backend->Draws().size(), 1u);
    EXPECT_EQ(backend->Draws()[0].blendMode, BlendNone);
    EXPECT_EQ(backend->Draws()[0].filterMode, FilterNearest);
}

} // namespace
