/*
 * Tests the bookkeeping of on-demand pictures without decoding anything: the tests themselves
 * report each decode's end. A handle is added, Want says whether a decode must be started,
 * Finished reports its result and returns the handles to drop, and EndFrame separates one frame's
 * wishes from the next. Capacity bounds the ready pictures, except that those wanted in the
 * current frame are kept.
 */
#include "platform/images/OnDemandImages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using State = OnDemandImages::State;

// Handles 1..count, each wanted and decoded in a frame of its own.
OnDemandImages Decoded(int count) {
    OnDemandImages images;
    for (int handle = 1; handle <= count; ++handle) {
        images.Add(handle, "p" + std::to_string(handle));
    }
    for (int handle = 1; handle <= count; ++handle) {
        // Ending the frame after each picture makes handle 1 the least recently wanted and the
        // last handle the most recent. Nothing may be dropped on the way, so count must not exceed
        // Capacity.
        EXPECT_TRUE(images.Want(handle));
        EXPECT_TRUE(images.Finished(handle, true).empty());
        images.EndFrame();
    }
    return images;
}

TEST(OnDemandImagesTest, APictureIsQueuedOnceUntilItsDecodeEnds) {
    OnDemandImages images;
    images.Add(4, "dat/a.png");
    EXPECT_EQ(images.StateOf(4), State::Idle);
    EXPECT_TRUE(images.Want(4));
    // The answer is false while the decode is queued and again once it is ready, so a caller that
    // decodes on true does the work once.
    EXPECT_FALSE(images.Want(4));
    EXPECT_EQ(images.StateOf(4), State::Queued);
    images.Finished(4, true);
    EXPECT_EQ(images.StateOf(4), State::Ready);
    EXPECT_FALSE(images.Want(4));
    EXPECT_EQ(images.ReadyCount(), 1);
    EXPECT_EQ(images.Path(4), "dat/a.png");
}

TEST(OnDemandImagesTest, ABrokenPictureIsNotDecodedAgainNorCounted) {
    OnDemandImages images;
    images.Add(1, "broken.png");
    images.Want(1);
    EXPECT_TRUE(images.Finished(1, false).empty());
    EXPECT_EQ(images.StateOf(1), State::Failed);
    // A failed picture stays failed, so drawing it every frame does not decode it every frame.
    EXPECT_FALSE(images.Want(1));
    EXPECT_EQ(images.ReadyCount(), 0);
}

TEST(OnDemandImagesTest, TheLeastRecentlyWantedIsDroppedBeyondCapacity) {
    const int capacity = OnDemandImages::Capacity;
    OnDemandImages images = Decoded(capacity);
    images.Want(1); // wanted again: now the oldest is 2
    // Ends the frame in which 1 was wanted, so that 1 survives by being recent and not because the
    // current frame protects it.
    images.EndFrame();
    images.Add(capacity + 1, "new");
    images.Want(capacity + 1);
    const std::vector<int> dropped = images.Finished(capacity + 1, true);
    EXPECT_EQ(dropped, std::vector<int>{2});
    EXPECT_EQ(images.StateOf(2), State::Idle);
    EXPECT_EQ(images.StateOf(1), State::Ready);
    EXPECT_EQ(images.ReadyCount(), capacity);
    EXPECT_TRUE(images.Want(2)) << "a dropped picture is decoded again when wanted";
}

TEST(OnDemandImagesTest, NothingWantedInTheCurrentFrameIsDropped) {
    const int capacity = OnDemandImages::Capacity;
    OnDemandImages images = Decoded(capacity);
    // All ready pictures are wanted in the frame that is still open, so none of them may make room
    // for the next one.
    for (int handle = 1; handle <= capacity; ++handle) {
        images.Want(handle);
    }
    images.Add(capacity + 1, "new");
    images.Want(capacity + 1);
    EXPECT_TRUE(images.Finished(capacity + 1, true).empty());
    EXPECT_EQ(images.ReadyCount(), capacity + 1);
    images.EndFrame();
    images.Add(capacity + 2, "next");
    images.Want(capacity + 2);
    // Before dropping there are capacity + 2 ready pictures, and only the newest is wanted in this
    // frame. Two older ones must go at once, not just one per finished decode.
    EXPECT_EQ(images.Finished(capacity + 2, true).size(), 2u) << "back within the bound";
    EXPECT_EQ(images.ReadyCount(), capacity);
}

TEST(OnDemandImagesTest, AFinishAfterClearingIsIgnored) {
    OnDemandImages images;
    images.Add(1, "a");
    images.Want(1);
    // The decode is still under way when its handle is forgotten. Its late result must neither
    // bring the handle back nor raise the ready count.
    images.Clear();
    EXPECT_FALSE(images.Contains(1));
    EXPECT_TRUE(images.Finished(1, true).empty());
    EXPECT_EQ(images.ReadyCount(), 0);
}

} // namespace
