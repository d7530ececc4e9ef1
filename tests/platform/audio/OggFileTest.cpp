/*
 * Checks that decoding with a limit in seconds yields an exact prefix of the full decode, and that
 * the limit is also capped in bytes. The input is a tone encoded in memory, so no file on disk is
 * needed.
 */
#include "platform/audio/OggFile.h"
#include "import/media/VorbisEncoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// `seconds` of a quiet stereo tone at `rate`, as an Ogg Vorbis file in memory.
std::vector<std::uint8_t> ToneFile(int rate, int seconds) {
    std::string bytes;
    const VorbisSettings settings{rate, 0.1f, 7, "test"};
    const bool encoded = EncodeVorbis(
        settings, static_cast<long>(rate) * seconds,
        [&](long first, long count, float* left, float* right) {
            for (long i = 0; i < count; ++i) {
                // The phase runs on from first, so the tone stays continuous however the encoder
                // splits its requests.
                left[i] = right[i] =
                    0.2f * static_cast<float>(std::sin(0.05 * static_cast<double>(first + i)));
            }
        },
        bytes);
    EXPECT_TRUE(encoded);
    return {bytes.begin(), bytes.end()};
}

} // namespace

TEST(OggFileTest, APartialLoadKeepsOnlyTheStartBoundedInSecondsAndBytes) {
    const std::vector<std::uint8_t> file = ToneFile(8000, 5);
    OggPcm whole;
    ASSERT_TRUE(DecodeOgg(file, whole));
    EXPECT_EQ(whole.info.frames, 5 * 8000);
    OggPcm start;
    ASSERT_TRUE(DecodeOgg(file, start, nullptr, 2));
    EXPECT_EQ(start.info.frames, 2 * 8000);
    EXPECT_EQ(start.samples.size(), 2u * 2 * 8000);
    EXPECT_TRUE(std::equal(start.samples.begin(), start.samples.end(), whole.samples.begin()));
    OggPcm longer;
    // A limit beyond the five seconds present returns the whole sound.
    ASSERT_TRUE(DecodeOgg(file, longer, nullptr, 60));
    EXPECT_EQ(longer.samples, whole.samples);

    // The largest stream the game accepts keeps a few seconds, not a minute.
    struct Case {
        OggInfo info;
        std::int64_t frames;
    };
    // A frame takes two bytes per channel, hence the divisors 4 and 16. A minute of 44.1 kHz
    // stereo is 2646000 frames, or 10584000 bytes, and stays under the cap; the 192 kHz streams
    // are cut by it.
    for (const Case& c : {Case{{44100, 2, 0}, 60 * 44100}, Case{{192000, 2, 0}, PartialLoadBytes / 4},
                          Case{{192000, 8, 0}, PartialLoadBytes / 16}}) {
        EXPECT_EQ(PartialLoadFrames(c.info, 60), c.frames) << c.info.sampleRate << " Hz, " << c.info.channels;
        EXPECT_LE(PartialLoadFrames(c.info, 60) * 2 * c.info.channels, PartialLoadBytes);
    }
}
