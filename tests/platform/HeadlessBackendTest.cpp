/*
 * Exercises the headless platform through the same calls the game makes, then checks the results
 * against the backend's own records. Time is simulated: sound positions move with AdvanceMs or
 * Sleep, which lets the tests compare exact milliseconds. Each test begins with a game folder
 * holding a 1000 ms sound and a 64 by 32 picture, and with the sound already loaded. Calls that
 * fail return -1 and must leave no trace in the recorded events or draws.
 */
#include "platform/platform.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

namespace {

class HeadlessBackendTest : public ::testing::Test {
protected:
    // The files go into the folder owned by `game`, so they must exist before LoadSound looks for
    // them there.
    void SetUp() override {
        ASSERT_TRUE(WriteTestOgg(game.Folder().Path() + "/dat/se/one.ogg", 1000));
        ASSERT_TRUE(WriteTestPng(game.Folder().Path() + "/dat/img/grid.png", 64, 32));
        sound = LoadSound("dat\\se\\one.ogg", 3, -1);
        ASSERT_GT(sound, 0);
    }

    TestGame game;
    // Refers into `game`, so it has to be declared after it: members are initialised in
    // declaration order.
    HeadlessBackend& backend = game.Backend();
    int sound = -1;
};

TEST_F(HeadlessBackendTest, PositionFollowsTheClockAndStopsAtTheEnd) {
    EXPECT_EQ(SoundPositionMs(sound), 0);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    StartSound(sound, PlayBackground, 1);
    backend.AdvanceMs(400);
    EXPECT_EQ(SoundPositionMs(sound), 400);
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    // Sleep moves the same clock: 400 + 700 is 1100, past the end, so the position stops at 1000.
    Sleep(700);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(SoundPositionMs(sound), 1000);
    StartSound(sound, PlayBackground, 0); // played out: starts again from the top
    backend.AdvanceMs(10);
    EXPECT_EQ(SoundPositionMs(sound), 10);
}

// A loop wraps at 1000, so 2300 gives 300. Time spent halted does not count: a last argument of 0
// resumes at 300 and reaches 400 after 100 more, while 1 goes back to 0.
TEST_F(HeadlessBackendTest, LoopWrapsAndHaltResumes) {
    StartSound(sound, PlayLoop, 1);
    backend.AdvanceMs(2300);
    EXPECT_EQ(SoundPositionMs(sound), 300);
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    HaltSound(sound);
    backend.AdvanceMs(500);
    EXPECT_EQ(SoundPositionMs(sound), 300);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    StartSound(sound, PlayLoop, 0);
    backend.AdvanceMs(100);
    EXPECT_EQ(SoundPositionMs(sound), 400);
    StartSound(sound, PlayLoop, 1);
    EXPECT_EQ(SoundPositionMs(sound), 0);
}

TEST_F(HeadlessBackendTest, BadHandlesAndDeletedSoundsFail) {
    EXPECT_EQ(IsSoundPlaying(sound + 100), -1);
    EXPECT_EQ(LoadSound("dat/se/missing.ogg", 3, -1), -1);
    EXPECT_EQ(backend.LiveSoundCount(), 1);
    EXPECT_EQ(DeleteSound(sound), 0);
    EXPECT_EQ(backend.LiveSoundCount(), 0);
    EXPECT_EQ(StartSound(sound, PlayBackground, 1), -1);
    EXPECT_EQ(DeleteSound(sound), -1);
    EXPECT_EQ(backend.SoundPath(sound), "");
}

TEST_F(HeadlessBackendTest, OnlyWhatTheMixerAcceptsIsRecorded) {
    const std::size_t before = backend.SoundEvents().size();
    EXPECT_EQ(StartSound(sound, 2, 1), -1) << "no such play type";
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(HaltSound(sound + 1), -1);
    EXPECT_EQ(SetSoundVolume(sound + 1, 100), -1);
    EXPECT_EQ(backend.SoundEvents().size(), before);
}

// The handles are real ones, so the failures come from a check of their kind and not merely of
// their existence.
TEST_F(HeadlessBackendTest, HandlesOfOneKindFailInCallsOfAnother) {
    const int buffer = LoadSampleBuffer("dat/se/one.ogg");
    const int image = LoadImageFile("dat/img/grid.png", 0);
    ASSERT_GT(buffer, 0);
    ASSERT_GT(image, 0);
    EXPECT_EQ(StartSound(buffer, PlayBackground, 1), -1);
    EXPECT_EQ(StartSound(image, PlayBackground, 1), -1);
    EXPECT_EQ(SampleRate(sound), -1);
    EXPECT_EQ(DeleteSampleBuffer(image), -1);
}

// The sound's state holds the clamped 0, while the event keeps the -9 that was asked for.
TEST_F(HeadlessBackendTest, VolumeIsRecordedAndClamped) {
    SetSoundVolume(sound, -9);
    EXPECT_EQ(backend.SoundVolume(sound), 0);
    EXPECT_EQ(backend.SoundEvents().back().kind, SoundEvent::Kind::Volume);
    EXPECT_EQ(backend.SoundEvents().back().volume, -9);
}

TEST_F(HeadlessBackendTest, SampleBufferHoldsTheDecodedFrames) {
    const int buffer = LoadSampleBuffer("dat/se/one.ogg");
    ASSERT_GT(buffer, 0);
    EXPECT_EQ(SampleRate(buffer), 22050);
    int left = 0;
    int right = 0;
    // One second at 22050 frames per second makes 22049 the last valid index.
    EXPECT_EQ(ReadSample(buffer, 22049, &left, &right), 0);
    EXPECT_EQ(left, right) << "mono reads the same on both channels";
    EXPECT_EQ(ReadSample(buffer, 22050, &left, &right), -1);
    EXPECT_EQ(ReadSample(buffer, -1, &left, &right), -1);
    EXPECT_EQ(DeleteSampleBuffer(buffer), 0);
    EXPECT_EQ(SampleRate(buffer), -1);
}

TEST_F(HeadlessBackendTest, GridCellsHaveTheCellSizeAndTooSmallPicturesFail) {
    int cells[4] = {};
    ASSERT_EQ(LoadImageGrid("dat/img/grid.png", 4, 4, 2, 16, 16, cells, 0), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(GetImageSize(cells[3], &width, &height), 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    // Two cells of 64 side by side would need a width of 128, but the picture has 64. On failure
    // the output handles are set to -1.
    int tooBig[2] = {};
    EXPECT_EQ(LoadImageGrid("dat/img/grid.png", 2, 2, 1, 64, 32, tooBig, 0), -1);
    EXPECT_EQ(tooBig[0], -1);
    EXPECT_EQ(LoadImageFile("dat/img/none.png", 0), -1);
}

TEST_F(HeadlessBackendTest, DrawsCarryTheDrawingStateAndFailedDrawsAreNotRecorded) {
    const int image = LoadImageFile("dat/img/grid.png", 0);
    SetBlendMode(BlendAdd, 300);
    SetDrawBrightness(10, 20, 30);
    SetFilterMode(FilterBilinear);
    DrawImageRotated(100, 100, 2.0, 0.0, image, 1, 0);
    EXPECT_EQ(DrawImage(0, 0, image + 1000, 1), -1);
    ASSERT_EQ(backend.Draws().size(), 1u);
    const DrawCall& call = backend.Draws()[0];
    EXPECT_EQ(call.blendMode, BlendAdd);
    EXPECT_EQ(call.blendParam, 255);
    EXPECT_EQ(call.brightG, 20);
    EXPECT_EQ(call.filterMode, FilterBilinear);
    // Scaled by 2 around (100, 100), the 64 by 32 picture reaches 64 to each side and 32 up and
    // down: x from 36 to 164, y from 68 to 132.
    EXPECT_FLOAT_EQ(call.cornerX[0], 36);
    EXPECT_FLOAT_EQ(call.cornerY[0], 68);
    EXPECT_FLOAT_EQ(call.cornerX[2], 164);
    EXPECT_FLOAT_EQ(call.cornerY[2], 132);
    PresentFrame();
    ClearScreen();
    EXPECT_TRUE(backend.Draws().empty());
    EXPECT_EQ(backend.PresentedDraws().size(), 1u);
}

TEST_F(HeadlessBackendTest, ShutdownReleasesEveryHandle) {
    const int image = LoadImageFile("dat/img/grid.png", 0);
    ShutdownPlatform();
    EXPECT_EQ(DeleteSound(sound), -1);
    int width = 0;
    int height = 0;
    EXPECT_EQ(GetImageSize(image, &width, &height), -1);
}

// Two separate backends with the same seed must agree at each step, and the upper bound is
// inclusive.
TEST_F(HeadlessBackendTest, RandomIsReproducibleForASeed) {
    HeadlessBackend first(7);
    HeadlessBackend second(7);
    for (int i = 0; i < 20; ++i) {
        const int value = first.RandomUpTo(9);
        EXPECT_EQ(value, second.RandomUpTo(9));
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 9);
    }
}

} // namespace
