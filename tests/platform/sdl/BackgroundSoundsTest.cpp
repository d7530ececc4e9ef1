#include "platform/sdl/audio/BackgroundSounds.h"

#include "ToneFixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<BackgroundSounds::Ready> AllReady(BackgroundSounds& sounds) {
    sounds.WaitIdle();
    return sounds.TakeReady();
}

} // namespace

TEST(BackgroundSoundsTest, HandlesOfOneFileShareADecodeMadeForTheirDeviceRate) {
    BackgroundSounds sounds;
    const int forSound = sounds.DecodeFor(ToneFixture, 44100);
    ASSERT_GT(forSound, 0);
    EXPECT_EQ(sounds.DecodeFor(ToneFixture, 0), forSound); // a buffer takes any decode of its file
    EXPECT_EQ(sounds.DecodeFor(ToneFixture, 44100), forSound);
    const int otherRate = sounds.DecodeFor(ToneFixture, 48000);
    EXPECT_NE(otherRate, forSound);
    EXPECT_EQ(sounds.DecodeFor(ToneFixture + ".missing", 44100), -1);
    EXPECT_EQ(sounds.Pending(), 2);
    sounds.AddSound(forSound, 11);
    sounds.AddBuffer(forSound, 21);
    sounds.AddSound(otherRate, 12);

    std::vector<BackgroundSounds::Ready> ready = AllReady(sounds);
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(sounds.Pending(), 0);
    EXPECT_EQ(ready[0].sounds, std::vector<int>{11});
    EXPECT_EQ(ready[0].buffers, std::vector<int>{21});
    ASSERT_NE(ready[0].pcm, nullptr);
    EXPECT_EQ(ready[0].pcm->info.sampleRate, 22050);
    ASSERT_NE(ready[0].device, nullptr);
    EXPECT_EQ(ready[0].device->size(), 2u * 22050); // half a second of stereo at 44100
    EXPECT_EQ(ready[1].device->size(), 2u * 24000);

    // Once delivered, a new load decodes afresh.
    EXPECT_NE(sounds.DecodeFor(ToneFixture, 0), forSound);
    ready = AllReady(sounds);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_NE(ready[0].pcm, nullptr);
    EXPECT_EQ(ready[0].device, nullptr); // samples only were asked for
}

// The wheel left the song: its decode is dropped, whether it had started or not, and nothing of it
// is delivered or counted as pending.
TEST(BackgroundSoundsTest, ADecodeNoHandleWaitsOnIsDroppedAndNeverDelivered) {
    BackgroundSounds sounds;
    std::vector<int> decodes;
    for (int i = 0; i < 8; ++i) {
        const int decode = sounds.DecodeFor(ToneFixture, 44100, i + 1); // eight songs passed in a row
        ASSERT_GT(decode, 0);
        sounds.AddSound(decode, 100 + i);
        sounds.AddBuffer(decode, 200 + i);
        decodes.push_back(decode);
    }
    for (int i = 0; i < 7; ++i) {
        sounds.DropSound(100 + i);
        EXPECT_EQ(sounds.Pending(), 8 - i) << "the buffer still waits";
        sounds.DropBuffer(200 + i);
        EXPECT_EQ(sounds.Pending(), 8 - i - 1);
    }
    const std::vector<BackgroundSounds::Ready> ready = AllReady(sounds);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].sounds, std::vector<int>{107});
    EXPECT_EQ(ready[0].buffers, std::vector<int>{207});
    EXPECT_EQ(sounds.Pending(), 0);
}

// Practice music is stretched by the worker: a part of the file at another rate is a decode of its own,
// and the progress the loading screen shows reaches the end once it is delivered.
TEST(BackgroundSoundsTest, AStretchedPartIsADecodeOfItsOwnMadeOnTheWorker) {
    BackgroundSounds sounds;
    EXPECT_EQ(sounds.Progress(), 1000) << "nothing pending";
    const int whole = sounds.DecodeFor(ToneFixture, 44100);
    const int slowed = sounds.DecodeFor(ToneFixture, 44100, 0, StretchPart{0.5, 100, 200});
    EXPECT_NE(slowed, whole);
    EXPECT_EQ(sounds.DecodeFor(ToneFixture, 44100, 0, StretchPart{0.5, 100, 200}), slowed);
    EXPECT_NE(sounds.DecodeFor(ToneFixture, 44100, 0, StretchPart{0.75, 100, 200}), slowed);
    EXPECT_LE(sounds.Progress(), 1000);
    sounds.AddSound(whole, 11);
    sounds.AddSound(slowed, 12);

    const std::vector<BackgroundSounds::Ready> ready = AllReady(sounds);
    ASSERT_EQ(ready.size(), 3u);
    EXPECT_EQ(sounds.Progress(), 1000);
    ASSERT_NE(ready[1].device, nullptr);
    EXPECT_EQ(ready[1].sounds, std::vector<int>{12});
    EXPECT_EQ(ready[1].device->size(), 2u * 44100 * 2 / 5) << "0.2 s of the tone lasting 0.4 s";
    EXPECT_EQ(ready[0].device->size(), 2u * 22050) << "the whole sound is not stretched";
}
