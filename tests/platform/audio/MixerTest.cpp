#include "platform/audio/Mixer.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One frame per millisecond makes frames and positions read alike.
constexpr int Rate = 1000;
constexpr int Latency = 10;

std::shared_ptr<const std::vector<std::int16_t>> Constant(int frames, float level) {
    return std::make_shared<const std::vector<std::int16_t>>(2 * frames,
                                                             static_cast<std::int16_t>(level * 32768));
}

// Frame i holds i / 1000 of full scale on both channels, so a mixed level tells the position it came
// from; Level(i) is that level as the mixer puts it out.
std::shared_ptr<const std::vector<std::int16_t>> Ramp(int frames) {
    auto pcm = std::make_shared<std::vector<std::int16_t>>();
    for (int i = 0; i < frames; ++i) {
        pcm->push_back(static_cast<std::int16_t>(i * 32768 / 1000));
        pcm->push_back(static_cast<std::int16_t>(i * 32768 / 1000));
    }
    return pcm;
}

float Level(int frame) {
    return static_cast<float>(frame * 32768 / 1000) / 32768.0f;
}

class MixerTest : public ::testing::Test {
protected:
    // The left channel of `frames` mixed frames.
    std::vector<float> Mix(int frames, double now = 0) {
        std::vector<float> out(2 * frames);
        mixer.Mix(out.data(), frames, now);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            left.push_back(out[2 * i]);
        }
        return left;
    }

    Mixer mixer{Rate, Latency};
};

} // namespace

TEST_F(MixerTest, OneSoundPlaysOnAtMostItsVoices) {
    struct Case {
        int voices;
        int starts;
        float expected;
    };
    const Case cases[] = {{3, 1, 0.2f}, {3, 2, 0.4f}, {3, 3, 0.6f}, {3, 4, 0.6f}, {1, 2, 0.2f}, {5, 5, 0.6f}};
    for (const Case& c : cases) {
        Mixer fresh{Rate, Latency};
        const int sound = fresh.Add(Constant(100, 0.2f), c.voices);
        for (int i = 0; i < c.starts; ++i) {
            ASSERT_EQ(fresh.Start(sound, PlayBackground, 1, 0), 0);
        }
        float out[2];
        fresh.Mix(out, 1, 0);
        EXPECT_NEAR(out[0], c.expected, 1e-4) << c.voices << " voices, " << c.starts << " starts";
    }
}

TEST_F(MixerTest, AFourthStartTakesOverTheOldestVoice) {
    const int sound = mixer.Add(Ramp(100), 3);
    mixer.Start(sound, PlayBackground, 1, 0);
    Mix(20);
    mixer.Start(sound, PlayBackground, 1, 0);
    Mix(10);
    mixer.Start(sound, PlayBackground, 1, 0);
    Mix(10);
    mixer.Start(sound, PlayBackground, 1, 0); // the first voice (at 40) starts again
    // Voices at 0, 20 and 10.
    EXPECT_NEAR(Mix(1)[0], Level(0) + Level(20) + Level(10), 1e-6);
}

TEST_F(MixerTest, VolumeScalesTheOutputAndZeroOrBelowIsSilent) {
    struct Case {
        int volume;
        float gain;
    };
    const Case cases[] = {{255, 1.0f}, {300, 1.0f}, {0, 0.0f}, {-20, 0.0f}, {1, 0.001f}};
    for (const Case& c : cases) {
        Mixer fresh{Rate, Latency};
        const int sound = fresh.Add(Constant(1000, 0.5f), 1);
        fresh.SetVolume(sound, c.volume);
        fresh.Start(sound, PlayLoop, 1, 0);
        float out[2 * 10];
        fresh.Mix(out, 10, 0); // the gain glides to its new value within one buffer
        fresh.Mix(out, 10, 0);
        EXPECT_NEAR(out[0], 0.5f * c.gain, 0.5f * c.gain * 0.01f + 1e-6) << c.volume;
    }
}

TEST_F(MixerTest, VolumeChangesGlideWhilePlayingButAStartBeginsAtItsVolume) {
    const int sound = mixer.Add(Constant(1000, 0.5f), 1);
    mixer.Start(sound, PlayLoop, 1, 0);
    Mix(10);
    mixer.Halt(sound, 0);
    mixer.SetVolume(sound, 0);
    mixer.Start(sound, PlayLoop, 1, 0);
    EXPECT_FLOAT_EQ(Mix(10)[0], 0.0f); // no click of the old volume
    mixer.SetVolume(sound, 255);
    const std::vector<float> glide = Mix(10);
    EXPECT_FLOAT_EQ(glide[0], 0.0f);
    EXPECT_GT(glide[5], 0.1f);
    EXPECT_LT(glide[5], 0.4f);
    EXPECT_NEAR(Mix(10)[0], 0.5f, 1e-4);
}

TEST_F(MixerTest, EqualVolumeStepsAreEqualStepsInLoudness) {
    EXPECT_FLOAT_EQ(Mixer::GainOf(255), 1.0f);
    EXPECT_GT(Mixer::GainOf(1), 0.0f);
    const double firstRatio = Mixer::GainOf(255) / Mixer::GainOf(247);
    for (int volume = 247; volume >= 15; volume -= 8) {
        EXPECT_LT(Mixer::GainOf(volume - 8), Mixer::GainOf(volume));
        EXPECT_NEAR(Mixer::GainOf(volume) / Mixer::GainOf(volume - 8), firstRatio, 1e-3) << volume;
    }
}

TEST_F(MixerTest, HaltKeepsThePositionHeardAndResumeGoesOnFromIt) {
    const int sound = mixer.Add(Ramp(100), 3);
    mixer.Start(sound, PlayBackground, 1, 0.0);
    Mix(30, 0.0);
    // 25 ms after that buffer began, the ear is 25 - 10 frames into it.
    ASSERT_EQ(mixer.Halt(sound, 0.025), 0);
    EXPECT_EQ(mixer.IsPlaying(sound), 0);
    EXPECT_EQ(mixer.PositionMs(sound, 0.5), 15);
    EXPECT_FLOAT_EQ(Mix(1, 0.5)[0], 0.0f);
    ASSERT_EQ(mixer.Start(sound, PlayBackground, 0, 0.5), 0);
    EXPECT_NEAR(Mix(1, 0.6)[0], Level(15), 1e-6);
    EXPECT_EQ(mixer.IsPlaying(sound), 1);
}

TEST_F(MixerTest, ResumingAPlayingSoundChangesNothing) {
    const int sound = mixer.Add(Ramp(100), 3);
    mixer.Start(sound, PlayBackground, 1, 0.0);
    Mix(30, 0.0);
    EXPECT_EQ(mixer.Start(sound, PlayBackground, 0, 0.0), 0);
    EXPECT_NEAR(Mix(1, 0.03)[0], Level(30), 1e-6);
}

TEST_F(MixerTest, BackgroundSoundsEndAndLoopsWrapAround) {
    const int once = mixer.Add(Ramp(100), 1);
    const int loop = mixer.Add(Ramp(100), 1);
    mixer.Start(once, PlayBackground, 1, 0);
    mixer.Start(loop, PlayLoop, 1, 0);
    const std::vector<float> left = Mix(250, 0.0);
    EXPECT_NEAR(left[50], 2 * Level(50), 1e-6);
    EXPECT_NEAR(left[120], Level(20), 1e-6); // only the loop, back at its frame 20
    EXPECT_NEAR(left[230], Level(30), 1e-6);
    EXPECT_EQ(mixer.IsPlaying(once), 0);
    EXPECT_EQ(mixer.IsPlaying(loop), 1);
    // 250 ms after the buffer began the ear is 10 frames behind its end: frame 40 of the loop.
    EXPECT_EQ(mixer.PositionMs(loop, 0.25), 40);
    EXPECT_EQ(mixer.PositionMs(once, 1.0), 100);
}

TEST_F(MixerTest, PositionIsWhatTheEarHearsAndNeverGoesBack) {
    const int sound = mixer.Add(Ramp(1000), 1);
    EXPECT_EQ(mixer.PositionMs(sound, 0.0), 0); // never played
    mixer.Start(sound, PlayBackground, 1, 0.0);
    struct Step {
        double mixAt; // < 0: no mix, only the query
        double askAt;
        int expected;
    };
    const Step steps[] = {
        {-1, 0.005, 0},    // not mixed yet
        {1.0, 1.0, 0},     // mixed, still in the device
        {-1, 1.012, 2},    // 12 ms after the buffer began: 12 - 10
        {1.009, 1.009, 2}, // the next buffer came early: 10 - 10 + 0 would go back, the position holds
        {-1, 1.015, 6},    // 10 - 10 + 6
        {-1, 1.5, 20},     // callbacks stalled: no further than what was mixed
    };
    for (const Step& step : steps) {
        if (step.mixAt >= 0) {
            Mix(10, step.mixAt);
        }
        EXPECT_EQ(mixer.PositionMs(sound, step.askAt), step.expected) << step.askAt;
    }
}

TEST_F(MixerTest, BetweenRequestsThePositionMovesAtTheDevicesOwnPace) {
    struct Case {
        double interval; // seconds between requests for 100 frames (nominal: 0.1)
        double askAfter;
        int expected; // frames heard since the last request
    };
    const Case cases[] = {
        {0.1, 0.05, 50},   // on time
        {0.095, 0.05, 53}, // 5.3 % fast
        {0.08, 0.05, 55},  // 25 % fast: believed 10 % at most
        {0.105, 0.05, 48}, // 4.8 % slow
    };
    for (const Case& c : cases) {
        Mixer paced{Rate, 0};
        const int sound = paced.Add(Constant(100000, 0.1f), 1);
        paced.Start(sound, PlayLoop, 1, 0);
        std::vector<float> out(200);
        double now = 1.0;
        for (int i = 0; i < 300; ++i, now += c.interval) {
            paced.Mix(out.data(), 100, now);
        }
        const double last = now - c.interval;
        EXPECT_EQ(paced.PositionMs(sound, last + c.askAfter), 29900 + c.expected) << c.interval;
    }
}

TEST_F(MixerTest, BadHandlesAndPlayTypesAreRefused) {
    const int sound = mixer.Add(Ramp(100), 1);
    EXPECT_EQ(mixer.Add(Constant(0, 0.0f), 1), -1);
    EXPECT_EQ(mixer.Add(nullptr, 1), -1);
    EXPECT_EQ(mixer.Start(sound, 2, 1, 0), -1);
    EXPECT_EQ(mixer.Start(sound + 1, PlayBackground, 1, 0), -1);
    EXPECT_EQ(mixer.Halt(sound + 1, 0), -1);
    EXPECT_EQ(mixer.IsPlaying(sound + 1), -1);
    EXPECT_EQ(mixer.SetVolume(sound + 1, 255), -1);
    EXPECT_EQ(mixer.PositionMs(sound + 1, 0), -1);
    EXPECT_EQ(mixer.Delete(sound), 0);
    EXPECT_EQ(mixer.Delete(sound), -1);
    EXPECT_EQ(mixer.IsPlaying(sound), -1);
}

TEST_F(MixerTest, AdvancingKeepsTheTimeMixingKeeps) {
    struct Case {
        int playType;
        int voices;
        int block; // frames per request; 7 crosses the end of the sound inside a request
        int requests;
    };
    const Case cases[] = {
        {PlayBackground, 1, 7, 10}, {PlayBackground, 1, 7, 20}, {PlayBackground, 3, 10, 12},
        {PlayLoop, 1, 7, 33},       {PlayLoop, 3, 100, 5},      {PlayLoop, 1, 250, 1},
    };
    for (const Case& c : cases) {
        // The same script on a mixed sound with samples and on an advanced sound without.
        Mixer heard{Rate, 0};
        Mixer unheard{Rate, 0};
        const int a = heard.Add(Ramp(100), c.voices);
        const int b = unheard.AddUnheard(100, c.voices);
        std::vector<float> out(2 * static_cast<std::size_t>(c.block));
        double now = 1.0;
        for (int i = 0; i < c.requests; ++i, now += c.block / double(Rate)) {
            if (i == 0 || i == 3) {
                heard.Start(a, c.playType, 1, now);
                unheard.Start(b, c.playType, 1, now);
            }
            if (i == 5) {
                heard.Halt(a, now);
                unheard.Halt(b, now);
            }
            if (i == 6) {
                heard.Start(a, c.playType, 0, now);
                unheard.Start(b, c.playType, 0, now);
            }
            heard.Mix(out.data(), c.block, now);
            unheard.Advance(c.block, now);
            const double ask = now + c.block / (2.0 * Rate);
            ASSERT_EQ(unheard.PositionMs(b, ask), heard.PositionMs(a, ask)) << c.block << " after " << i;
            ASSERT_EQ(unheard.IsPlaying(b), heard.IsPlaying(a)) << c.block << " after " << i;
        }
    }
}

TEST_F(MixerTest, AnUnheardSoundKeepsTimeButAddsNothing) {
    const int heard = mixer.Add(Ramp(100), 1);
    const int unheard = mixer.AddUnheard(100, 1);
    EXPECT_EQ(mixer.AddUnheard(0, 1), -1);
    mixer.Start(heard, PlayBackground, 1, 0);
    mixer.Start(unheard, PlayLoop, 1, 0);
    const std::vector<float> left = Mix(150, 0.0);
    EXPECT_NEAR(left[40], Level(40), 1e-6);
    EXPECT_FLOAT_EQ(left[120], 0.0f);
    EXPECT_EQ(mixer.IsPlaying(heard), 0);
    EXPECT_EQ(mixer.IsPlaying(unheard), 1);
    EXPECT_EQ(mixer.PositionMs(unheard, 0.15), 40); // 150 frames mixed, 10 still in the device
}

TEST_F(MixerTest, AdvancingInUnevenStepsKeepsExactTime) {
    Mixer clocked{Rate, 0};
    const int sound = clocked.AddUnheard(100000, 1);
    clocked.Start(sound, PlayBackground, 1, 1.0);
    const int steps[] = {17, 16, 17, 1, 500, 3, 2000, 16};
    int elapsed = 0;
    for (int step : steps) {
        clocked.Advance(step, 1.0 + elapsed / double(Rate));
        elapsed += step;
        EXPECT_EQ(clocked.PositionMs(sound, 1.0 + elapsed / double(Rate)), elapsed) << "after " << step;
    }
}

TEST_F(MixerTest, APendingSoundTakesEveryCallAndIsHeardFromItsBeginningOnceFilled) {
    const int waiting = mixer.AddPending(1);
    const int never = mixer.AddPending(1);
    const int halted = mixer.AddPending(1);
    ASSERT_GT(waiting, 0);
    EXPECT_EQ(mixer.IsPlaying(waiting), 0);
    EXPECT_EQ(mixer.SetVolume(waiting, 255), 0);
    EXPECT_EQ(mixer.Start(waiting, PlayLoop, 1, 0), 0);
    EXPECT_EQ(mixer.Start(halted, PlayBackground, 1, 0), 0);
    EXPECT_EQ(mixer.Halt(halted, 0), 0);
    EXPECT_EQ(mixer.IsPlaying(waiting), 1); // the game sees it playing from when it asked
    EXPECT_EQ(mixer.IsPlaying(halted), 0);
    EXPECT_EQ(mixer.PositionMs(waiting, 0.05), 0);
    EXPECT_EQ(Mix(50, 0.0), std::vector<float>(50, 0.0f)); // nothing to hear yet

    mixer.Fill(waiting, Ramp(100), 0.05);
    mixer.Fill(halted, Ramp(100), 0.05);
    mixer.Fill(never, nullptr, 0.05); // did not decode: gone, as a failed load
    const std::vector<float> left = Mix(150, 0.05);
    EXPECT_NEAR(left[0], Level(0), 1e-6);
    EXPECT_NEAR(left[40], Level(40), 1e-6);
    EXPECT_NEAR(left[120], Level(20), 1e-6); // looping, as it was asked to
    EXPECT_EQ(mixer.IsPlaying(halted), 0);
    EXPECT_EQ(mixer.IsPlaying(never), -1);
    EXPECT_EQ(mixer.Start(never, PlayBackground, 1, 0), -1);

    // A second fill, or one for a sound deleted meanwhile, changes nothing.
    mixer.Fill(waiting, Constant(10, 0.5f), 0.2);
    const int deleted = mixer.AddPending(1);
    mixer.Delete(deleted);
    mixer.Fill(deleted, Ramp(100), 0.2);
    EXPECT_EQ(mixer.IsPlaying(deleted), -1);
    EXPECT_NEAR(Mix(1, 0.2)[0], Level(50), 1e-6);
}
