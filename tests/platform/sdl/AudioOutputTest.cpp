/*
 * Checks that sounds keep real time when no device plays them, both without the audio subsystem
 * and on SDL's dummy driver. Every access to the Mixer goes through WithMixer, which hands over
 * the mixer and the current time. The tests start a tone, sample its position for a while and
 * compare it with the time that has passed.
 */
#include "platform/sdl/audio/AudioOutput.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Interleaved stereo, hence two samples per frame, all at the constant value 3000.
std::shared_ptr<const std::vector<std::int16_t>> Tone(int frames) {
    return std::make_shared<const std::vector<std::int16_t>>(2 * frames, 3000);
}

// Position of `sound` sampled every 2 ms for `ms` milliseconds.
std::vector<int> Positions(AudioOutput& output, int sound, int ms) {
    std::vector<int> positions;
    // Callers read the last position afterwards, so ms must be long enough for at least one
    // sample.
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
    while (SDL_GetTicks() < end) {
        positions.push_back(
            output.WithMixer([&](Mixer& mixer, double now) { return mixer.PositionMs(sound, now); }));
        SDL_Delay(2);
    }
    return positions;
}

void ExpectNeverBackwards(const std::vector<int>& positions) {
    for (std::size_t i = 1; i < positions.size(); ++i) {
        ASSERT_GE(positions[i], positions[i - 1]) << "at sample " << i;
    }
}

} // namespace

TEST(AudioOutputTest, WithoutADeviceSoundsStillRunInRealTimeAndEnd) {
    // The test depends on the audio subsystem being down, because that is what makes Open fail
    // here.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    AudioOutput output;
    ASSERT_FALSE(output.Open());
    // 44100 * 3 / 10 is 13230 frames, which last 300 ms.
    const int sound =
        output.WithMixer([](Mixer& mixer, double) { return mixer.Add(Tone(44100 * 3 / 10), 1); });
    output.WithMixer([&](Mixer& mixer, double now) { return mixer.Start(sound, PlayBackground, 1, now); });
    const std::vector<int> positions = Positions(output, sound, 150);
    ExpectNeverBackwards(positions);
    // Generous bounds: this only shows that the clock runs, not how evenly.
    EXPECT_GT(positions.back(), 60);
    EXPECT_LT(positions.back(), 300);
    // About 150 ms have been sampled already, so another 300 ms take the clock well past the end.
    // The position then rests at the tone's length instead of running on.
    SDL_Delay(300);
    EXPECT_EQ(output.WithMixer([&](Mixer& mixer, double) { return mixer.IsPlaying(sound); }), 0);
    EXPECT_EQ(output.WithMixer([&](Mixer& mixer, double now) { return mixer.PositionMs(sound, now); }), 300);
}

// SDL's dummy driver asks for sound several percent faster than real time; the game keeps its
// music on the real clock there instead.
TEST(AudioOutputTest, OnTheDummyDriverALoopKeepsMovingForwardInRealTime) {
    // The last argument of 0 keeps a driver that the environment already names.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        AudioOutput output;
        EXPECT_FALSE(output.Open());
        // The loop lasts 2 seconds and is sampled for 1.5, so it does not wrap, and a position
        // that falls is a real error.
        const int sound =
            output.WithMixer([](Mixer& mixer, double) { return mixer.Add(Tone(2 * 44100), 3); });
        output.WithMixer([&](Mixer& mixer, double now) { return mixer.Start(sound, PlayLoop, 1, now); });
        const double start = AudioOutput::Now();
        const std::vector<int> positions = Positions(output, sound, 1500);
        const double elapsedMs = (AudioOutput::Now() - start) * 1000.0;
        ExpectNeverBackwards(positions);
        EXPECT_NEAR(positions.back(), elapsedMs, 40.0);
        EXPECT_EQ(output.WithMixer([&](Mixer& mixer, double now) { return mixer.Halt(sound, now); }), 0);
        // Read right after the halt and compared 50 ms later: a halted sound must not follow the
        // clock.
        const int halted =
            output.WithMixer([&](Mixer& mixer, double now) { return mixer.PositionMs(sound, now); });
        SDL_Delay(50);
        EXPECT_EQ(output.WithMixer([&](Mixer& mixer, double now) { return mixer.PositionMs(sound, now); }),
                  halted);
    }
    // Comes after the inner block so that output is destroyed before the audio subsystem shuts
    // down.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
