#include "platform/sdl/audio/BackgroundSounds.h"

#include <gtest/gtest.h>

namespace {

const std::string Tone = ZELVONIA_FIXTURES "/tone.ogg"; // 0.5 s of 440 Hz, mono, 22050 Hz

std::vector<BackgroundSounds::Ready> AllReady(BackgroundSounds& sounds) {
    sounds.WaitIdle();
    return sounds.TakeReady();
}

} // namespace

TEST(BackgroundSoundsTest, HandlesOfOneFileShareADecodeMadeForTheirDeviceRate) {
    BackgroundSounds sounds;
    const int forSound = sounds.DecodeFor(Tone, 44100);
    ASSERT_GT(forSound, 0);
    EXPECT_EQ(sounds.DecodeFor(Tone, 0), forSound); // a buffer takes any decode of its file
    EXPECT_EQ(sounds.DecodeFor(Tone, 44100), forSound);
    const int otherRate = sounds.DecodeFor(Tone, 48000);
    EXPECT_NE(otherRate, forSound);
    EXPECT_EQ(sounds.DecodeFor(Tone + ".missing", 44100), -1);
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
    EXPECT_NE(sounds.DecodeFor(Tone, 0), forSound);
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
        const int decode = sounds.DecodeFor(Tone, 44100, i + 1); // eight songs passed in a row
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
