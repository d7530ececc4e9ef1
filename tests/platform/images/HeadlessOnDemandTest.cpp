// Pictures loaded on demand on the headless backend, which keeps them by the same account as the
// SDL backend and can hold a decode back for some frames, as a decoding thread would.
#include "TestAssets.h"
#include "TestGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/images/OnDemandImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HeadlessOnDemandTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<HeadlessBackend>();
        // The raw pointer is taken before the move, which empties owned. The installed backend
        // belongs to the platform from then on, and the tests use the pointer only to set the
        // latency and read the counters.
        backend = owned.get();
        InstallBackend(std::move(owned));
        backend->InitPlatform();
    }

    // Writes a PNG 8 pixels high under a name made from index and returns its on-demand handle.
    // Different indexes give different files, so pictures do not stand in for each other.
    int Load(int index, int width = 16) {
        const std::string path = "dat/p" + std::to_string(index) + ".png";
        EXPECT_TRUE(WriteTestPng(path, width, 8));
        return LoadImageFile(path.c_str(), ImageOnDemand);
    }

    TempGameFolder folder;
    HeadlessBackend* backend = nullptr;
};

TEST_F(HeadlessOnDemandTest, AMissingFileFailsAtLoadingAndABrokenOneDrawsNothing) {
    EXPECT_EQ(LoadImageFile("dat/none.png", ImageOnDemand), -1);
    folder.WriteFile("dat/broken.png", "not a picture");
    const int broken = LoadImageFile("dat/broken.png", ImageOnDemand);
    // Loading notices only a missing file. Broken contents still get a handle, and the failure
    // shows up later as a draw that records nothing.
    ASSERT_NE(broken, -1);
    EXPECT_EQ(PrefetchImage(broken), 0);
    DrawImage(0, 0, broken, 1);
    EXPECT_TRUE(backend->Draws().empty());
    // A handle that was never given out yields -1, unlike the broken picture above, which yields
    // 0.
    EXPECT_EQ(PrefetchImage(12345), -1);
}

TEST_F(HeadlessOnDemandTest, APictureIsDrawnOnceItsDecodeHasHadItsFrames) {
    // With a latency of 2, the first draw makes the request and the draw after one PumpMessages
    // still misses. After the second PumpMessages the picture is there, so the third draw is
    // recorded and the missed count stays at 2.
    backend->SetDecodeLatency(2);
    const int image = Load(0);
    DrawImage(0, 0, image, 1); // asks for it, draws nothing
    EXPECT_EQ(backend->MissedDraws(), 1);
    PumpMessages();
    DrawImage(0, 0, image, 1);
    EXPECT_EQ(backend->MissedDraws(), 2);
    EXPECT_TRUE(backend->Draws().empty());
    PumpMessages();
    DrawImage(5, 6, image, 1);
    EXPECT_EQ(backend->MissedDraws(), 2);
    ASSERT_EQ(backend->Draws().size(), 1u);
    EXPECT_EQ(backend->Draws()[0].cornerX[1], 5 + 16);
}

TEST_F(HeadlessOnDemandTest, TheSizeIsKnownAtOnceWhenAskedFor) {
    backend->SetDecodeLatency(5);
    const int image = Load(0, 40);
    int width = 0;
    int height = 0;
    // No frame passes between loading and this call, so the size must not depend on the five
    // frames of latency.
    EXPECT_EQ(GetImageSize(image, &width, &height), 0);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 8);
}

TEST_F(HeadlessOnDemandTest, ScrollingThroughManyPicturesKeepsTheBound) {
    // Twice the capacity, so the second half can only be held by dropping earlier pictures.
    const int count = OnDemandImages::Capacity * 2;
    std::vector<int> images;
    for (int i = 0; i < count; ++i) {
        images.push_back(Load(i));
    }
    for (int i = 0; i < count; ++i) {
        // Gives each picture a frame of its own. Pictures wanted in the current frame are not
        // dropped, so asking for all of them in one frame could exceed the bound.
        PumpMessages();
        PrefetchImage(images[static_cast<std::size_t>(i)]);
        EXPECT_LE(backend->DecodedOnDemand(), OnDemandImages::Capacity);
    }
    // The latest are still decoded: drawing them needs no decode.
    PumpMessages();
    for (int i = count - 5; i < count; ++i) {
        DrawImage(0, 0, images[static_cast<std::size_t>(i)], 1);
    }
    EXPECT_EQ(backend->Draws().size(), 5u);
    EXPECT_EQ(backend->MissedDraws(), 0);
}

} // namespace
