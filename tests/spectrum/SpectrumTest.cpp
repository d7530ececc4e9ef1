/*
 * Checks the Fourier transform fft1 on its own, then the Spectrum bar display built on spectra of
 * a song preview. The suite writes three short tones once; before each test a fresh headless
 * backend is installed and the images are loaded. Tests then either put values straight into bins
 * and peaks and draw, or call LoadPreview and Analyse and look at the resulting bins. Draw
 * replaces raw bin values with logarithmic levels, so raw values have to be checked before the
 * first DrawBars. DrawBars turns the recorded draw calls into one list of block heights per bar.
 */
#include "spectrum/Spectrum.h"

#include "FakeContext.h"
#include "MenuFixture.h"
#include "StandInFolderTest.h"
#include "core/Pi.h"
#include "spectrum/fft1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

// The forward transform by its definition: X[k] = sum x[t] e^(-2 pi i k t / n).
std::vector<std::complex<double>> DirectDft(const std::vector<double>& re, const std::vector<double>& im) {
    // The size of re sets n, so im must hold at least as many values. The double loop takes n * n
    // steps, which is affordable at the 2048 points used here.
    const int n = static_cast<int>(re.size());
    std::vector<std::complex<double>> out(n);
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (int t = 0; t < n; ++t) {
            const double angle = -2.0 * PI * k * t / n;
            sum += std::complex<double>(re[t], im[t]) * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

TEST(Fft1, MatchesTheDirectTransformInNaturalOrder) {
    // The fixed seed gives the same input on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-32768.0, 32767.0);
    for (int n : {2, 4, 8, 64, 1024, 2048}) {
        std::vector<double> re(n);
        std::vector<double> im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = value(random);
            // Small sizes get random imaginary parts too, so the full complex transform is tested;
            // larger ones have real input only.
            im[i] = n <= 64 ? value(random) : 0.0;
        }
        // Must be computed before fft1, which overwrites re and im with its result.
        const std::vector<std::complex<double>> expected = DirectDft(re, im);
        fft1(n, re.data(), im.data());
        double worst = 0;
        for (int k = 0; k < n; ++k) {
            worst = std::max(worst, std::abs(std::complex<double>(re[k], im[k]) - expected[k]));
        }
        // The allowed error grows with the largest sum a bin can reach for real input, n * 32768:
        // about 0.066 for n = 2 and 67 for n = 2048.
        EXPECT_LT(worst, 1e-6 * n * 32768.0) << "n = " << n;
    }
}

TEST(Fft1, SizeThatIsNotAPowerOfTwoIsReportedAndLeftAlone) {
    // 1 is expected to be refused as well, although it is 2^0.
    for (int n : {1000, 0, 1, 3, 1023}) {
        // For n = 0 the arrays still get one element, so a stray write to the first value would
        // show.
        const int size = std::max(n, 1);
        std::vector<double> re(size, 1.5);
        std::vector<double> im(size, -2.5);
        testing::internal::CaptureStderr();
        fft1(n, re.data(), im.data());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error : n != 2 ^ k  in fft1()\n") << n;
        EXPECT_EQ(re, std::vector<double>(size, 1.5));
        EXPECT_EQ(im, std::vector<double>(size, -2.5));
    }
}

class SpectrumTest : public StandInFolderTest {
protected:
    static void SetUpTestSuite() {
        // This static method hides the one in the base class, so the shared folder is made only if
        // it is called here. It has to come first, because the paths below are relative to that
        // folder.
        StandInFolderTest::SetUpTestSuite();
        // 1378.125 Hz is exactly bin 32 of a 1024-point window at 44.1 kHz; at 22.05 kHz it is bin 64.
        WriteTestOgg("dat/intro/Tone.ogg", 1000, 44100, 2, 1378.125, 0.5);
        WriteTestOgg("dat/intro/Half.ogg", 2000, 22050, 2, 1378.125, 0.5);
        WriteTestOgg("dat/intro/Short.ogg", 10, 44100, 2, 1378.125, 0.5);
    }
    void SetUp() override {
        // The backend comes before the images, whose handles DrawBars later compares with the
        // recorded calls.
        backend = &menus::InstallHeadless();
        context.data.LoadImages();
    }
    // Blocks drawn for each bar by one Draw.
    std::vector<std::vector<int>> DrawBars() {
        backend->ClearScreen();
        spectrum.Draw();
        std::vector<std::vector<int>> bars(Spectrum::BarCount);
        for (const DrawCall& call : backend->Draws()) {
            EXPECT_EQ(call.image, context.data.imgPress);
            EXPECT_EQ(call.blendMode, BlendAdd);
            EXPECT_EQ(call.blendParam, 255);
            // Bars stand 10 pixels apart, so x from 50 to 59 belongs to bar 5.
            bars[static_cast<int>(call.x) / 10].push_back(static_cast<int>(call.y));
        }
        return bars;
    }

    HeadlessBackend* backend = nullptr;
    menus::FakeContext context;
    // Declared after context, so the context is constructed before it and destroyed after it.
    Spectrum spectrum{&context};
};

// A non-zero bin becomes the level 10 * ln(bin^2), and the peak, starting from 0, becomes the
// larger of level and 0, less 3.5. With n = peak / 5 rounded down, n - 35 blocks are drawn upwards
// from y = 480. For 10000 the level is 184.2 and the peak 180.7, so n = 36 and there is one block.
TEST_F(SpectrumTest, LevelsPeaksAndBlocksOfSingleValues) {
    const struct {
        double bin;
        double level;
        std::vector<int> blocks;
    } table[] = {
        {0.0, 0.0, {}},                        // silence: no logarithm
        {1.0, 0.0, {}},                        // level 0
        {-1.0, 0.0, {}},                       //
        {10000.0, 10 * std::log(1e8), {480}},  // n = 36: only the block below the screen
        {-10000.0, 10 * std::log(1e8), {480}}, //
        {9e6, 10 * std::log(8.1e13), {}},      // filled below
    };
    for (const auto& row : table) {
        // Draw changes both arrays, so each row has to start from zeros.
        std::fill(std::begin(spectrum.bins), std::end(spectrum.bins), 0.0);
        std::fill(std::begin(spectrum.peaks), std::end(spectrum.peaks), 0.0);
        spectrum.bins[5] = row.bin;
        const std::vector<std::vector<int>> bars = DrawBars();
        EXPECT_NEAR(spectrum.bins[5], row.level, 1e-9) << row.bin;
        EXPECT_NEAR(spectrum.peaks[5], std::max(row.level, 0.0) - 3.5, 1e-9) << row.bin;
        if (row.bin == 9e6) {
            const int n = static_cast<int>((row.level - 3.5) / 5);
            // For 9e6 the level is 320.3 and the peak 316.8, so n = 63: 28 blocks from y = 480 up
            // to y = 210. An assertion that ends the test keeps front and back from being called
            // on an empty list.
            ASSERT_EQ(static_cast<int>(bars[5].size()), n - 35);
            EXPECT_EQ(bars[5].front(), 480);
            EXPECT_EQ(bars[5].back(), 480 - 10 * (n - 36));
        } else {
            EXPECT_EQ(bars[5], row.blocks) << row.bin;
        }
        for (int i = 0; i < Spectrum::BarCount; ++i) {
            if (i != 5) {
                EXPECT_TRUE(bars[i].empty());
            }
        }
    }
}

TEST_F(SpectrumTest, WithoutAnalysisBarsSinkAndLevelsSettleNear90) {
    spectrum.bins[0] = 9e6;
    spectrum.bins[1] = 1.0;
    std::vector<int> heights;
    // Each Draw takes the logarithm of the previous level again: 9e6 gives 320.3, then 115.4,
    // 95.0, 91.1, closing in on the solution of x = 20 * ln(x) near 90. That is far below the 180
    // a first block needs, so the bar ends up empty.
    for (int frame = 0; frame < 200; ++frame) {
        heights.push_back(static_cast<int>(DrawBars()[0].size()));
    }
    EXPECT_GT(heights.front(), 20);
    EXPECT_EQ(heights.back(), 0);
    for (std::size_t i = 1; i < heights.size(); ++i) {
        EXPECT_LE(heights[i], heights[i - 1]);
    }
    EXPECT_NEAR(spectrum.bins[0], 90.0, 0.5);
    EXPECT_EQ(spectrum.bins[1], 0.0) << "one stays zero";
}

TEST_F(SpectrumTest, ToneShowsInItsBinAndThePreviewLoops) {
    spectrum.LoadPreview("Tone");
    ASSERT_GT(spectrum.sampleBuffer, 0);
    EXPECT_EQ(backend->SoundVolume(spectrum.previewSound), 255);
    EXPECT_EQ(backend->IsSoundPlaying(spectrum.previewSound), 0) << "the first analysis starts it";
    spectrum.Analyse();
    EXPECT_EQ(backend->IsSoundPlaying(spectrum.previewSound), 1);
    const SoundEvent& start = backend->SoundEvents().back();
    EXPECT_EQ(start.kind, SoundEvent::Kind::Start);
    EXPECT_EQ(start.playType, PlayLoop);
    EXPECT_EQ(start.fromTop, 1);
    // Only real parts are kept, so a sine shows around its bin rather than exactly in it.
    int loudest = 0;
    for (int i = 1; i < Spectrum::BarCount; ++i) {
        // Real parts can be negative, so sizes are compared.
        if (std::abs(spectrum.bins[i]) > std::abs(spectrum.bins[loudest])) {
            loudest = i;
        }
    }
    EXPECT_GE(loudest, 31);
    EXPECT_LE(loudest, 33);
    EXPECT_GT(std::abs(spectrum.bins[loudest]), 1e5);
    EXPECT_LT(std::abs(spectrum.bins[10]), std::abs(spectrum.bins[loudest]) / 100);
    // From here on bins holds levels. A raw value of 1e5 gives level 230.3 and n = 45, thus 10
    // blocks, while bar 10 stays empty as long as its raw value is below about 9650.
    const std::vector<std::vector<int>> bars = DrawBars();
    EXPECT_GT(bars[loudest].size(), 5U);
    EXPECT_TRUE(bars[10].empty());
}

TEST_F(SpectrumTest, WindowFollowsThePlayPositionInTheFilesOwnRate) {
    const struct {
        const char* title;
        int rate;
    } table[] = {{"Tone", 44100}, {"Half", 22050}};
    for (const auto& row : table) {
        spectrum.LoadPreview(row.title);
        spectrum.Analyse();
        // The first Analyse started the sound, so the second finds it 500 ms in: frame 22050 for
        // Tone and 11025 for Half.
        backend->AdvanceMs(500);
        spectrum.Analyse();
        EXPECT_EQ(spectrum.samplePos, 500 * row.rate / 1000) << row.title;
    }
}

TEST_F(SpectrumTest, MissingPreviewLeavesSilenceAndNeverPlays) {
    // Values other than zero, so that the checks below can tell clearing from never having been
    // set.
    spectrum.bins[3] = 5.0;
    spectrum.peaks[3] = 200.0;
    spectrum.LoadPreview("Nothing");
    EXPECT_EQ(spectrum.previewSound, -1);
    EXPECT_EQ(spectrum.sampleBuffer, -1);
    EXPECT_EQ(spectrum.peaks[3], 0.0) << "a new preview clears the bars at once";
    spectrum.Analyse();
    for (double bin : spectrum.bins) {
        EXPECT_EQ(bin, 0.0);
    }
    EXPECT_EQ(spectrum.samplePos, -44);
    for (const SoundEvent& event : backend->SoundEvents()) {
        EXPECT_NE(event.kind, SoundEvent::Kind::Start);
    }
}

TEST_F(SpectrumTest, PreviewShorterThanTheWindowRepeatsItsLastSample) {
    spectrum.LoadPreview("Short"); // 441 frames
    spectrum.Analyse();
    // A constant tail shows mostly in bin 0; the transform must still be finite everywhere.
    for (double bin : spectrum.bins) {
        EXPECT_TRUE(std::isfinite(bin));
    }
    int ch1 = 0;
    int ch2 = 0;
    ASSERT_EQ(ReadSample(spectrum.sampleBuffer, 440, &ch1, &ch2), 0);
    EXPECT_EQ(ReadSample(spectrum.sampleBuffer, 441, &ch1, &ch2), -1);
    // Reference: the same window built by hand from the buffer, with the last sample repeated.
    std::vector<double> re(1024);
    std::vector<double> im(1024, 0.0);
    int last = 0;
    for (int i = 0; i < 1024; ++i) {
        int left = 0;
        int right = 0;
        // Past frame 440 the read fails and last keeps its value. Only the left channel enters the
        // window.
        if (ReadSample(spectrum.sampleBuffer, i, &left, &right) == 0) {
            last = left;
        }
        // A Hamming window: the weight is 0.08 at both ends and close to 1 in the middle.
        re[i] = last * (0.54 - 0.46 * std::cos(2.0 * PI * i / 1023.0));
    }
    const std::vector<std::complex<double>> expected = DirectDft(re, im);
    for (int k = 0; k < Spectrum::BarCount; ++k) {
        EXPECT_NEAR(spectrum.bins[k], expected[k].real(), 1e-3) << k;
    }
}

} // namespace
