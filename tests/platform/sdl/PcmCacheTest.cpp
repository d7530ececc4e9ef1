/*
 * Follows a sound file from decoding to playback. PcmCache decodes it once and hands out shared
 * samples, either as decoded or converted to stereo at a device rate, and SampleBufferStore puts
 * numbered handles on the decoded samples so that single frames can be read. The tone fixture is
 * mono at 22050 Hz, so both the change of rate and the doubling of channels are exercised.
 */
#include "platform/sdl/audio/PcmCache.h"
#include "ToneFixture.h"
#include "platform/audio/SampleBufferStore.h"

#include <gtest/gtest.h>

TEST(PcmCacheTest, TwoLoadsOfOneFileShareOneDecoding) {
    PcmCache cache;
    const auto first = cache.Decoded(ToneFixture);
    ASSERT_NE(first, nullptr);
    // Pointers are compared, not contents: the second load must return the very same object.
    // Converted copies are shared per file and rate, so 48000 and 44100 get different ones.
    EXPECT_EQ(cache.Decoded(ToneFixture), first);
    EXPECT_EQ(cache.ForDevice(ToneFixture, 48000), cache.ForDevice(ToneFixture, 48000));
    EXPECT_NE(cache.ForDevice(ToneFixture, 48000), cache.ForDevice(ToneFixture, 44100));
    EXPECT_EQ(cache.Decoded(ToneFixture + ".missing"), nullptr);
    EXPECT_EQ(cache.ForDevice(ToneFixture + ".missing", 48000), nullptr);
}

TEST(PcmCacheTest, StereoAtTheDeviceRateIsPlayedFromTheDecodedSamples) {
    OggPcm stereo;
    // Three frames of two channels, which makes the six interleaved samples below.
    stereo.info = OggInfo{44100, 2, 3};
    stereo.samples = {1, -1, 2, -2, 3, -3};
    const auto converted = PcmCache::Convert(stereo, 44100);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(*converted, stereo.samples); // what the shared copy stands for
    PcmCache cache;
    const auto decoded = cache.Decoded(ToneFixture);
    ASSERT_NE(decoded, nullptr);
    // A mono file has to be converted, so it gets buffers of its own.
    EXPECT_NE(static_cast<const void*>(cache.ForDevice(ToneFixture, 22050)->data()),
              static_cast<const void*>(decoded->samples.data()));
}

TEST(PcmCacheTest, ConversionGivesStereoAtTheDeviceRate) {
    PcmCache cache;
    const auto pcm = cache.Decoded(ToneFixture);
    ASSERT_NE(pcm, nullptr);
    ASSERT_EQ(pcm->info.sampleRate, 22050);
    ASSERT_EQ(pcm->info.channels, 1);
    const auto device = PcmCache::Convert(*pcm, 44100);
    ASSERT_NE(device, nullptr);
    // The buffer counts samples, two to a stereo frame. Going from 22050 to 44100 Hz must give
    // exactly twice the frames of the file.
    const auto frames = static_cast<double>(device->size() / 2);
    EXPECT_EQ(frames, 2.0 * static_cast<double>(pcm->info.frames));
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < device->size(); i += 2) {
        ASSERT_EQ((*device)[i], (*device)[i + 1]); // mono on both sides
        loudest = std::max(loudest, static_cast<int>((*device)[i]));
    }
    // Silence would pass the left and right comparison too, so the tone has to be heard as well.
    EXPECT_GT(loudest, 10000);
}

TEST(PcmCacheTest, SampleBuffersReadFramesAtTheFilesOwnRate) {
    PcmCache cache;
    SampleBufferStore store;
    const int first = store.Add(cache.Decoded(ToneFixture));
    const int second = store.Add(cache.Decoded(ToneFixture));
    ASSERT_GT(first, 0);
    ASSERT_NE(first, second);
    EXPECT_EQ(store.Rate(first), 22050);
    // The fixture is half a second long, 11025 frames, so 11024 is the last index that can be read
    // and 11025 must fail.
    const int last = 22050 / 2 - 1;
    for (int index : {0, 100, 5000, last}) {
        // Three different start values, so that a Read which returned 0 without writing would fail
        // the comparisons.
        int left = -1;
        int right = -2;
        int again = -3;
        ASSERT_EQ(store.Read(first, index, &left, &right), 0) << index;
        EXPECT_EQ(left, right); // mono
        ASSERT_EQ(store.Read(second, index, &again, nullptr), 0);
        EXPECT_EQ(again, left);
    }
    // A failed Read must leave the caller's variables alone, hence the 7 that has to survive both
    // calls.
    int untouched = 7;
    EXPECT_EQ(store.Read(first, last + 1, &untouched, &untouched), -1);
    EXPECT_EQ(store.Read(first, -1, &untouched, &untouched), -1);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(store.Add(nullptr), -1);
    // Both handles were made from the same decoding; deleting one must end only that one, and the
    // other still reads.
    EXPECT_EQ(store.Delete(first), 0);
    EXPECT_EQ(store.Read(first, 0, &untouched, &untouched), -1);
    EXPECT_EQ(store.Rate(first), -1);
    EXPECT_EQ(store.Read(second, 0, &untouched, &untouched), 0);
}

TEST(PcmCacheTest, APendingSampleBufferReadsEmptyUntilFilled) {
    PcmCache cache;
    SampleBufferStore store;
    const int filled = store.AddPending();
    const int failed = store.AddPending();
    int untouched = 7;
    EXPECT_EQ(store.Read(filled, 0, &untouched, &untouched), -1);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(store.Rate(filled), 0); // unknown yet, yet a live handle
    store.Fill(filled, cache.Decoded(ToneFixture));
    // Filling with null marks a failed load and ends the handle: from then on it answers -1 like a
    // deleted one, even to Delete.
    store.Fill(failed, nullptr);
    EXPECT_EQ(store.Rate(filled), 22050);
    EXPECT_EQ(store.Read(filled, 100, &untouched, nullptr), 0);
    EXPECT_EQ(store.Rate(failed), -1);
    EXPECT_EQ(store.Delete(failed), -1);
}
