// Mastering keeps every sound file under its ceiling at a steady loudness, and loops fold their
// ring-out onto the start instead of cutting it off.
#include "MixBus.h"
#include "VorbisWriter.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <unistd.h>

namespace {

// Returns the largest absolute sample of both channels as a linear amplitude, 0 for an empty mix.
// Right is indexed by Left's length, so the two channels must be equally long.
double Peak(const MixBus& mix) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < mix.Left().size(); ++i) {
        peak = std::max({peak, std::abs(mix.Left()[i]), std::abs(mix.Right()[i])});
    }
    return peak;
}

// Averages the squares of both channels together, hence the division by twice the length. Ten
// times the logarithm of a mean square equals twenty times that of its root: a constant 0.1 in
// both channels gives 0.01 and so -20 dB. Silence gives minus infinity.
double RmsDb(const MixBus& mix) {
    double energy = 0.0;
    for (std::size_t i = 0; i < mix.Left().size(); ++i) {
        energy += mix.Left()[i] * mix.Left()[i] + mix.Right()[i] * mix.Right()[i];
    }
    return 10.0 * std::log10(energy / (2.0 * mix.Left().size()));
}

Samples Sine(double hz, double seconds, double amplitude) {
    Samples out(static_cast<std::size_t>(seconds * Synth::Rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / Synth::Rate));
    }
    return out;
}

TEST(MixBusTest, MasterReachesTheLoudnessAndLimitsPeaksBelowTheCeiling) {
    struct Case {
        double spike; // amplitude of short clicks on top of a steady tone
        double rmsDb;
        double ceilingDb;
    };
    // The first case mixes in clicks of amplitude zero, leaving the bare tone. The others put
    // clicks 80 and 400 times the tone's 0.1 on top of it, far over the ceiling.
    for (const Case& c : {Case{0.0, -15.0, -2.0}, Case{8.0, -15.0, -2.0}, Case{40.0, -12.0, -1.0}}) {
        MixBus mix(2.0);
        mix.Add(Sine(220.0, 2.0, 0.1), 0.0, 1.0, 0.0);
        for (double at = 0.1; at < 2.0; at += 0.25) {
            mix.Add(Samples(40, static_cast<float>(c.spike)), at, 1.0, 0.5);
        }
        mix.Master(c.rmsDb, c.ceilingDb);
        // A ceiling of -2 dB is an amplitude of about 0.794, and -1 dB about 0.891. The small
        // margin absorbs float rounding.
        EXPECT_LE(Peak(mix), std::pow(10.0, c.ceilingDb / 20.0) + 1e-6) << "spike " << c.spike;
        if (c.spike == 0.0) {
            EXPECT_NEAR(RmsDb(mix), c.rmsDb, 0.1);
        }
    }
}

TEST(MixBusTest, FoldLoopCarriesTheRingOutToTheStart) {
    MixBus mix(1.5);
    mix.Add(Samples(Synth::Rate / 2, 0.25f), 0.9, 1.0, 0.0); // sounds from 0.9 s to 1.4 s
    mix.FoldLoop(1.0);
    // Stops the test on a wrong length, because the last index read below is Rate - 1.
    ASSERT_EQ(mix.Left().size(), static_cast<std::size_t>(Synth::Rate));
    EXPECT_GT(mix.Left()[Synth::Rate / 10], 0.2f);      // 1.1 s folded to 0.1 s
    EXPECT_FLOAT_EQ(mix.Left()[Synth::Rate / 2], 0.0f); // nothing after the tail
    EXPECT_GT(mix.Left()[Synth::Rate - 1], 0.2f);       // the loop's end still sounds
}

TEST(VorbisWriterTest, WritesTheSameStereoFileEveryTime) {
    MixBus mix(1.0);
    mix.Add(Sine(440.0, 1.0, 0.5), 0.0, 1.0, -0.5);
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zelvonia_vorbis_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const VorbisWriter writer(0.3);
    writer.Write(mix, folder / "a.ogg");
    writer.Write(mix, folder / "b.ogg");
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(folder / "a.ogg"), bytes(folder / "b.ogg"));

    OggVorbis_File file;
    ASSERT_EQ(ov_fopen((folder / "a.ogg").c_str(), &file), 0);
    const vorbis_info* info = ov_info(&file, -1);
    EXPECT_EQ(info->rate, Synth::Rate);
    EXPECT_EQ(info->channels, 2);
    // Vorbis counts samples per channel, so the total matches one channel's length and not the sum
    // of both.
    EXPECT_EQ(ov_pcm_total(&file, -1), static_cast<ogg_int64_t>(mix.Left().size()));
    ov_clear(&file);
    std::filesystem::remove_all(folder);
}

} // namespace
