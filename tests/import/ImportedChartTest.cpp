#include "import/formats/ImportedChart.h"

#include <gtest/gtest.h>

namespace {

SourceChart ChartOf(std::vector<SourceNote> notes, int slot = 0) {
    SourceChart chart;
    chart.slot = slot;
    chart.notes = std::move(notes);
    return chart;
}

TEST(ImportedChartTest, NotesBecomeRowsOnRoundedFramesInTheirLanes) {
    const SourceChart chart = ChartOf(
        {
            {1.0, 1.0, 0, false, false},              // frame 60, lane 2
            {1.0 + 0.49 / 60, 0, 1, false, true},     // rounds down to frame 60, lane 0, second colour
            {1.2583, 2.0 + 0.6 / 60, 2, true, false}, // head 75.498 -> 75, tail 120.6 -> 121
            {2.0, 2.0 + 0.4 / 60, 3, true, false},    // shorter than a frame: a tap
        },
        2);
    const std::vector<ChartLine> lines = BuildChartLines(chart);
    struct Want {
        int hitFrame, lane, kind, holdLength;
    };
    const Want want[] = {{60, 0, 2, 0}, {60, 2, 0, 0}, {75, 1, 1, 46}, {120, 3, 0, 0}};
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].hitFrame, want[i].hitFrame) << i;
        EXPECT_EQ(lines[i].lane, want[i].lane) << i;
        EXPECT_EQ(lines[i].kind, want[i].kind) << i;
        EXPECT_EQ(lines[i].holdLength, want[i].holdLength) << i;
        EXPECT_DOUBLE_EQ(lines[i].speed, SlotSpeed[2]);
    }
}

TEST(ImportedChartTest, NotesNobodyCouldPlayInOneLaneAreDropped) {
    const SourceChart chart = ChartOf({
        {1.0, 1.0, 1, false, false},
        {1.004, 1.004, 1, false, false}, // the same frame in the same lane
        {2.0, 3.0, 2, true, false},
        {2.5, 2.5, 2, false, false}, // inside the hold
        {3.0, 3.0, 2, false, false}, // on its tail
        {3.1, 3.1, 2, false, false},
    });
    const std::vector<ChartLine> lines = BuildChartLines(chart);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].hitFrame, 60);
    EXPECT_EQ(lines[1].hitFrame, 120);
    EXPECT_EQ(lines[2].hitFrame, 186);
}

TEST(ImportedChartTest, TheLengthLetsTheLastTailBeJudgedAtTheSlowestScroll) {
    // EASY: 4 px a frame, at x0.75 a note travels trunc(320 / 3) = 106 frames; a first note at frame 30
    // spawns at -76, so the play's lead-in is 106 frames.
    const std::vector<ChartLine> easy = {{30, 0, 0, 0, 4.0}, {600, 1, 1, 60, 4.0}};
    const double length = SongLength({easy}, 5.0);
    EXPECT_DOUBLE_EQ(length, 14.8); // (660 + 106 + 120) / 60 = 14.77, up to a tenth
    EXPECT_DOUBLE_EQ(SongLength({easy}, 20.01), 20.1) << "never shorter than the music";
    EXPECT_DOUBLE_EQ(SongLength({{}, easy}, 0.0), 14.8);
}

TEST(ImportedChartTest, TheMainTempoIsTheOneThatLastsLongest) {
    const std::vector<TempoSpan> tempo = {{-1e9, 120.0}, {10.0, 180.2}, {70.0, 90.0}, {75.0, 180.0}};
    EXPECT_EQ(MainTempo(tempo, 100.0), 180); // 60 + 25 s at 180 against 10 at 120
    EXPECT_EQ(MainTempo(tempo, 12.0), 120);
}

TEST(ImportedChartTest, ChartTextIsReadableByTheGame) {
    EXPECT_EQ(ChartText({{60, 2, 1, 30, 4.0}, {75, 3, 2, 0, 6.0}}, "song.sm"),
              "// imported from song.sm\n60,2,1,30,4\n75,3,2,0,6\n");
}

} // namespace
