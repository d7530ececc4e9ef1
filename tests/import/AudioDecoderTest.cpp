/*
 * Encodes short Oggs at several rates and checks that the frame count claimed from their bytes
 * equals the number of sample callbacks a full decode makes; bytes of other kinds must give -1.
 */
#include "import/media/AudioDecoder.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AudioDecoderTest, AnOggTellsTheFramesItDecodesToAndOtherMusicNothing) {
    TempGameFolder folder;
    struct Case {
        int milliseconds, rate, channels;
    };
    // 44.1 kHz is handed on as it is; the others are resampled, the last to a fraction of a frame.
    for (const Case& c :
         {Case{1500, 44100, 2}, Case{1234, 48000, 1}, Case{2001, 22050, 2}, Case{777, 32000, 2}}) {
        ASSERT_TRUE(WriteTestOgg(folder.Path() + "/a.ogg", c.milliseconds, c.rate, c.channels));
        const std::string bytes = folder.ReadFile("a.ogg");
        long long decoded = 0;
        std::string problem;
        ASSERT_TRUE(DecodeMusic(
            bytes, [&decoded](float, float) { ++decoded; }, problem))
            << problem;
        EXPECT_EQ(ClaimedMusicFrames(bytes), decoded) << c.rate << " Hz, " << c.milliseconds << " ms";
        // Decoded frames come at 44.1 per millisecond: 777 ms gives 34265.7, which no whole count
        // can match, so two frames either way are allowed.
        EXPECT_NEAR(static_cast<double>(decoded), c.milliseconds * 44.1, 2.0);
    }
    EXPECT_EQ(ClaimedMusicFrames("RIFF....WAVE"), -1);
    EXPECT_EQ(ClaimedMusicFrames(std::string(5000, 'x')), -1) << "an MP3 or anything else: decoding tells";
    EXPECT_EQ(ClaimedMusicFrames("OggS but not a stream"), -1);
}

} // namespace
