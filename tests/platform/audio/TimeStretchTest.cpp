// Practice music: stretched to the length the chart was scaled to, with its pitch kept.
#include "platform/audio/TimeStretch.h"
#include "spectrum/fft1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int ToneRate = 44100;

std::vector<std::int16_t> Tone(double hz, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * ToneRate);
    std::vector<std::int16_t> stereo(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value =
            static_cast<std::int16_t>(12000.0 * std::sin(2.0 * std::numbers::pi * hz * i / ToneRate));
        stereo[2 * i] = value;
        stereo[2 * i + 1] = value;
    }
    return stereo;
}

// The strongest frequency of the left channel's middle, by FFT (Hann window, the peak refined between
// its neighbouring bins).
double DominantHz(const std::vector<std::int16_t>& stereo) {
    constexpr int N = 65536;
    const std::size_t frames = stereo.size() / 2;
    EXPECT_GE(frames, static_cast<std::size_t>(N));
    const std::size_t start = (frames - N) / 2;
    std::vector<double> re(N), im(N, 0.0);
    for (int i = 0; i < N; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (N - 1));
        re[i] = stereo[2 * (start + i)] * window;
    }
    fft1(N, re.data(), im.data());
    int peak = 1;
    for (int k = 1; k < N / 2 - 1; ++k) {
        if (std::hypot(re[k], im[k]) > std::hypot(re[peak], im[peak])) {
            peak = k;
        }
    }
    const double a = std::log(std::hypot(re[peak - 1], im[peak - 1]));
    const double b = std::log(std::hypot(re[peak], im[peak]));
    const double c = std::log(std::hypot(re[peak + 1], im[peak + 1]));
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (peak + shift) * ToneRate / N;
}

TEST(TimeStretchTest, LastsTheLengthOverTheRateAndKeepsThePitch) {
    const std::vector<std::int16_t> tone = Tone(440.0, 4.0);
    for (const double rate : {0.5, 0.75, 1.5, 2.0}) {
        std::atomic<int> progress{0};
        const std::vector<std::int16_t> out =
            StretchStereo(tone, ToneRate, StretchPart{rate, 0, -1}, &progress);
        const double seconds = static_cast<double>(out.size() / 2) / ToneRate;
        EXPECT_NEAR(seconds, 4.0 / rate, 0.010) << "rate " << rate;
        EXPECT_NEAR(DominantHz(out), 440.0, 2.0) << "rate " << rate;
        EXPECT_EQ(progress.load(), 1000) << "the loading screen sees the work end";
    }
    EXPECT_NEAR(DominantHz(tone), 440.0, 0.5) << "the measure itself";
}

TEST(TimeStretchTest, APartOfTheSoundIsCutBeforeItIsStretched) {
    // One second of 440 Hz, then three of 660 Hz: the part from 1.5 s for 2 s is 660 Hz alone.
    std::vector<std::int16_t> sound = Tone(440.0, 1.0);
    const std::vector<std::int16_t> high = Tone(660.0, 3.0);
    sound.insert(sound.end(), high.begin(), high.end());
    const std::vector<std::int16_t> out = StretchStereo(sound, ToneRate, StretchPart{0.5, 1500, 2000});
    EXPECT_EQ(out.size() / 2, static_cast<std::size_t>(4 * ToneRate));
    EXPECT_NEAR(DominantHz(out), 660.0, 2.0);

    struct Case {
        StretchPart part;
        std::size_t frames;
    };
    const Case cases[] = {
        {{1.0, 3000, -1}, 1 * ToneRate},     // to the end
        {{2.0, 3000, 5000}, ToneRate / 2},   // a length past the end stops there
        {{1.0, 9000, 1000}, 0},              // a start past the end is nothing
        {{1.25, 0, 1000}, ToneRate * 4 / 5}, // 44100 / 1.25
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StretchedLength(sound.size() / 2, ToneRate, c.part), c.frames) << c.part.fromMs;
    }
}

} // namespace
