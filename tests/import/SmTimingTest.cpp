/*
 * Checks how StepMania timing turns beats into seconds. A helper parses "beat=value" lists into a
 * timing, and the tests then ask it for note times, for tempo spans or for the reason it can't be
 * used. Problem comes first in that order: note times are only checked on a timing that reports
 * none.
 */
#include "import/formats/SmTiming.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Lists left out are parsed from empty text, so a case names only what it is about.
SmTiming Timing(double offset, const std::string& bpms, const std::string& stops = "",
                const std::string& delays = "", const std::string& warps = "") {
    SmTiming timing;
    timing.offset = offset;
    timing.bpms = ParseBeatValues(bpms);
    timing.stops = ParseBeatValues(stops);
    timing.delays = ParseBeatValues(delays);
    timing.warps = ParseBeatValues(warps);
    return timing;
}

TEST(SmTimingTest, BeatsBecomeSecondsUnderOffsetsTempoChangesStopsAndDelays) {
    struct Case {
        const char* what;
        SmTiming timing;
        double beat;
        double seconds;
    };
    // A stop and a delay differ just for a note on the same beat: at beat 2 and 120 BPM, the stop
    // leaves it at 1.0 s, while a delay of 0.75 moves it to 1.75 s. The last case sums 8 beats of
    // 0.4 s, 4 of 0.2 s and 1.75 s of pauses, less the offset of 0.1, to 5.65 s.
    const Case cases[] = {
        {"beat 0 at -offset", Timing(-0.5, "0=120"), 0.0, 0.5},
        {"positive offset starts earlier", Timing(0.25, "0=120"), 4.0, 1.75},
        {"steady tempo", Timing(0.0, "0=120"), 8.0, 4.0},
        {"before beat 0 the first tempo holds", Timing(0.0, "0=120"), -2.0, -1.0},
        {"tempo change halfway", Timing(0.0, "0=120,4=60"), 6.0, 2.0 + 2.0},
        {"unsorted changes are sorted", Timing(0.0, "4=60,0=120"), 6.0, 4.0},
        {"a note on a stop's beat comes before the stop", Timing(0.0, "0=120", "2=1.5"), 2.0, 1.0},
        {"a note after a stop waits for it", Timing(0.0, "0=120", "2=1.5"), 3.0, 3.0},
        {"a note on a delay's beat comes after the delay", Timing(0.0, "0=120", "", "2=0.75"), 2.0, 1.75},
        {"stops and delays add up", Timing(0.1, "0=150,8=300", "1=0.5,9=0.25", "10=1"), 12.0,
         -0.1 + 8 * 0.4 + 4 * 0.2 + 0.5 + 0.25 + 1.0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.timing.Problem(), "") << c.what;
        EXPECT_NEAR(c.timing.NoteSeconds(c.beat), c.seconds, 1e-9) << c.what;
    }
}

TEST(SmTimingTest, WarpsAndTemposNotAboveZeroAreRefused) {
    struct Case {
        SmTiming timing;
        const char* problem;
    };
    // A tempo of zero is refused under the same words as a negative one, and a stop of negative
    // length counts as a warp, since both jump over beats. A warp of length 0 skips nothing and is
    // accepted. The parser lets "nan" and "inf" through as numbers, so Problem has to catch them.
    const Case cases[] = {
        {Timing(0.0, "0=120,8=-120"), "negative tempo"},
        {Timing(0.0, "0=0"), "negative tempo"},
        {Timing(0.0, "0=120", "", "", "4=2"), "warps"},
        {Timing(0.0, "0=120", "4=-0.5"), "warps"},
        {Timing(0.0, ""), "no tempo"},
        {Timing(0.0, "0=120", "", "", "4=0"), ""},
        {Timing(0.0, "0=120,4=nan"), "timing with a number that is not finite"},
        {Timing(0.0, "0=120", "inf=1"), "timing with a number that is not finite"},
        {Timing(0.0, "0=120", "", "2=-nan"), "timing with a number that is not finite"},
        {Timing(0.0, "0=100001"), "a tempo above 100000 BPM"},
        {Timing(std::numeric_limits<double>::infinity(), "0=120"), "the offset is not a finite number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.timing.Problem(), c.problem);
    }
}

TEST(SmTimingTest, TempoSpansStartWhereTheirBeatIsHeard) {
    // Beat 8 is heard at 7 s: 1 from the offset, 8 beats of 0.5 s and the 2 s stop on beat 4.
    const SmTiming timing = Timing(-1.0, "0=120,8=240", "4=2");
    const std::vector<TempoSpan> tempo = timing.Tempo();
    ASSERT_EQ(tempo.size(), 2u);
    EXPECT_DOUBLE_EQ(tempo[0].bpm, 120.0);
    EXPECT_NEAR(tempo[1].start, 1.0 + 4.0 + 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(tempo[1].bpm, 240.0);
}

TEST(SmTimingTest, MalformedPairsAreLeftOut) {
    // Spaces and line breaks around a pair are ignored. "junk" has no "=", "4=" no value and "=3"
    // no beat; each is dropped without losing the good pair after it.
    const std::vector<BeatValue> values = ParseBeatValues(" 0.000=120.000 ,\n junk, 4=,=3, 8.5=90 ");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(values[1].beat, 8.5);
    EXPECT_DOUBLE_EQ(values[1].value, 90.0);
}

} // namespace
