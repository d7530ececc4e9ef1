/*
 * Builds StepMania .sm and .ssc texts and checks the notes, song fields and slots read from them.
 * ParseSmFile turns rows into seconds and gives unusable charts a skip reason; AssignSmSlots must
 * run after it, as it settles which of the remaining charts gets each difficulty. The flag passed
 * to the parser is true for .ssc text, where a chart can carry timing of its own. Small helpers
 * write the measures and the chart headers.
 */
#include "import/formats/SmFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A measure of `rows` rows, all empty but `row`, which holds `notes`.
std::string Measure(int rows, int row, const std::string& notes) {
    // A row of -1 matches nothing and gives an empty measure. No separator is written, so callers
    // put "," between measures themselves.
    std::string text;
    for (int r = 0; r < rows; ++r) {
        text += (r == row ? notes : "0000") + "\n";
    }
    return text;
}

std::string SmChart(const std::string& type, const std::string& difficulty, int meter,
                    const std::string& notes) {
    // The order of these fields is fixed by the .sm format: chart type, author, difficulty, meter,
    // radar values, then the notes.
    return "#NOTES:\n     " + type + ":\n     someone:\n     " + difficulty + ":\n     " +
           std::to_string(meter) + ":\n     0,0,0,0,0:\n" + notes + ";\n";
}

// Finds a chart by its name, the first if several share it, or null. The pointer leads into the
// song's own list, so it holds only while that list is unchanged.
const SourceChart* Chart(const SourceSong& song, const std::string& name) {
    for (const SourceChart& chart : song.charts) {
        if (chart.name == name) {
            return &chart;
        }
    }
    return nullptr;
}

TEST(SmFileTest, RowsFromFourthsTo192ndsLandOnTheirBeats) {
    struct Case {
        int rows;
        int row;
        double beat;
    };
    // A measure is four beats however many rows it has, so a row's beat is row * 4 / rows: row 5
    // of 12 is 20 / 12 = 1.67. The list runs from whole beats to 192nds to show that fine rows are
    // not rounded to a coarser grid.
    const Case cases[] = {{4, 1, 1.0},       {8, 3, 1.5},         {12, 5, 5.0 / 3},   {16, 15, 3.75},
                          {48, 1, 1.0 / 12}, {64, 63, 63.0 / 16}, {192, 1, 1.0 / 48}, {192, 191, 191.0 / 48}};
    for (const Case& c : cases) {
        // 60 bpm: one beat a second; the note is in the second measure
        const std::string text =
            "#TITLE:Rows;\n#OFFSET:0;\n#BPMS:0=60;\n" +
            SmChart("dance-single", "Hard", 5, Measure(4, -1, "") + "," + Measure(c.rows, c.row, "0010"));
        const SourceSong song = ParseSmFile(text, false, "rows.sm");
        ASSERT_EQ(song.charts.size(), 1u);
        ASSERT_EQ(song.charts[0].skip, "") << c.rows;
        ASSERT_EQ(song.charts[0].notes.size(), 1u) << c.rows;
        // The empty first measure lasts 4 beats, which at 60 BPM is 4 s, hence the 4.0.
        EXPECT_NEAR(song.charts[0].notes[0].start, 4.0 + c.beat, 1e-9) << c.rows << " rows, row " << c.row;
        EXPECT_EQ(song.charts[0].notes[0].column, 2);
    }
}

TEST(SmFileTest, HoldsAndRollsRunToTheirTailsAndOnlyNotesCount) {
    // Rows here are a beat apart, 0.5 s at 120 BPM, and the offset of -0.5 puts beat 0 at 0.5 s.
    // The hold in column 1 starts on beat 1 and ends on beat 4, in the next measure: 1.0 to 2.5 s.
    // The roll in column 2 runs from beat 2 to 5. Mine, lift and fake give no note, but the
    // keysound K does, as a tap.
    const std::string notes = "1000\n0200\n0040\nM00L\n" // tap, hold head, roll head, mine, lift
                              ",\n"
                              "F300\n0030\nK001\n0000\n"; // fake, tails, keysound, tap
    const std::string text =
        "#TITLE:Holds;\n#OFFSET:-0.5;\n#BPMS:0.000=120.000;\n" + SmChart("dance-single", "Medium", 4, notes);
    const SourceSong song = ParseSmFile(text, false, "holds.sm");
    ASSERT_EQ(song.charts.size(), 1u);
    const std::vector<SourceNote>& got = song.charts[0].notes;
    ASSERT_EQ(got.size(), 4u);
    struct Want {
        double start, end;
        int column;
        bool hold;
    };
    const Want want[] = {
        {0.5, 0.5, 0, false}, {1.0, 2.5, 1, true}, {1.5, 3.0, 2, true}, {3.5, 3.5, 3, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].start, want[i].start, 1e-9) << i;
        EXPECT_NEAR(got[i].end, want[i].end, 1e-9) << i;
        EXPECT_EQ(got[i].column, want[i].column) << i;
        EXPECT_EQ(got[i].hold, want[i].hold) << i;
    }
}

TEST(SmFileTest, DifficultiesFillTheirSlotsAndTheRestIsSkippedWithAReason) {
    const std::string tap = "1000\n0000\n0000\n0000\n";
    const std::string text =
        "#TITLE:Slots;\n#ARTIST:Band;\n#MUSIC:song.ogg;\n#BPMS:0=120;\n" +
        SmChart("dance-single", "Beginner", 1, tap) + SmChart("dance-single", "Easy", 2, tap) +
        SmChart("dance-single", "Challenge", 120, tap) + SmChart("dance-double", "Hard", 7, tap) +
        SmChart("dance-single", "Edit", 9, tap) + SmChart("dance-single", "Hard", 8, tap) +
        SmChart("dance-single", "Hard", 9, tap);
    SourceSong song = ParseSmFile(text, false, "slots.sm");
    AssignSmSlots(song);
    EXPECT_EQ(song.title, "Slots");
    EXPECT_EQ(song.artist, "Band");
    EXPECT_EQ(song.music, "song.ogg");
    struct Want {
        std::size_t index;
        std::string name;
        int slot;
        int level;
        std::string skip;
    };
    // Easy is preferred to Beginner for the first slot, though Beginner comes first in the file. A
    // meter of 120 is held at 99. Skipped charts stay in the list with slot -1, so the indexes
    // still follow the file.
    const Want want[] = {{0, "Beginner", -1, 1, "EASY is filled by the Easy chart"},
                         {1, "Easy", 0, 2, ""},
                         {2, "Challenge", 3, 99, ""},
                         {3, "dance-double Hard", -1, 7, "not dance-single"},
                         {4, "Edit", -1, 9, "edit chart"},
                         {5, "Hard", 2, 8, ""},
                         {6, "Hard", -1, 9, "a chart of this difficulty came first"}};
    ASSERT_EQ(song.charts.size(), 7u);
    for (const Want& w : want) {
        const SourceChart& chart = song.charts[w.index];
        EXPECT_EQ(chart.name, w.name);
        EXPECT_EQ(chart.slot, w.slot) << w.name;
        EXPECT_EQ(chart.level, w.level) << w.name;
        EXPECT_EQ(chart.skip, w.skip) << w.name;
    }
}

TEST(SmFileTest, BeginnerFillsEasyWhenThereIsNoEasy) {
    // The counterpart of the case above: with no Easy chart to claim slot 0, Beginner is not
    // skipped but moves into it.
    const std::string text = "#TITLE:B;\n#BPMS:0=120;\n" + SmChart("dance-single", "Beginner", 1, "0001\n");
    SourceSong song = ParseSmFile(text, false, "b.sm");
    AssignSmSlots(song);
    ASSERT_EQ(song.charts.size(), 1u);
    EXPECT_EQ(song.charts[0].slot, 0);
}

TEST(SmFileTest, SscChartsKeepTheirOwnTimingAndDelays) {
    // Three charts share one header at 60 BPM. Easy adds no timing and must use the header's, Hard
    // brings its own, and Challenge has a warp, which is refused. The title also holds a comment
    // and a line break, neither of which may end up in it.
    const std::string text = "#VERSION:0.83;\n#TITLE:Ssc // comment\n;\n#OFFSET:0;\n#BPMS:0=60;\n"
                             "#SAMPLESTART:12.5;\n#SAMPLELENGTH:15;\n#BANNER:bn.png;\n#BACKGROUND:bg.jpg;\n"
                             "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Easy;\n#METER:3;\n"
                             "#NOTES:\n1000\n0100\n0010\n0001\n;\n"
                             "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Hard;\n#METER:8;\n"
                             "#BPMS:0=120;\n#DELAYS:1=0.25;\n#OFFSET:-1;\n"
                             "#NOTES:\n1000\n0100\n0010\n0001\n;\n"
                             "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Challenge;\n#METER:10;\n"
                             "#WARPS:2=1;\n#NOTES:\n1000\n;\n";
    SourceSong song = ParseSmFile(text, true, "song.ssc");
    AssignSmSlots(song);
    EXPECT_EQ(song.title, "Ssc");
    EXPECT_DOUBLE_EQ(song.previewStart, 12.5);
    EXPECT_DOUBLE_EQ(song.previewLength, 15.0);
    // Both a banner and a background are given; the background is the one used.
    EXPECT_EQ(song.picture, "bg.jpg");
    const SourceChart* easy = Chart(song, "Easy");
    const SourceChart* hard = Chart(song, "Hard");
    const SourceChart* challenge = Chart(song, "Challenge");
    // Stops the test on a missing chart, before the pointers are followed.
    ASSERT_TRUE(easy && hard && challenge);
    ASSERT_EQ(easy->notes.size(), 4u);
    EXPECT_NEAR(easy->notes[3].start, 3.0, 1e-9);
    ASSERT_EQ(hard->notes.size(), 4u);
    // Beat 1 is heard at 1.0 + 0.5 + 0.25 = 1.75 s, as a delay comes before the note on its beat;
    // the later notes keep the shift.
    const double hardTimes[] = {1.0, 1.75, 2.25, 2.75}; // offset -1, 120 bpm, 0.25 s delay on beat 1
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(hard->notes[static_cast<std::size_t>(i)].start, hardTimes[i], 1e-9) << i;
    }
    EXPECT_EQ(challenge->skip, "warps");
}

TEST(SmFileTest, OffBeatTapsAreMarkedForTheSecondColour) {
    const std::string text =
        "#TITLE:C;\n#BPMS:0=120;\n" + SmChart("dance-single", "Easy", 1, Measure(8, 1, "1000"));
    // Row 1 of 8 is beat 0.5, halfway between two beats.
    const SourceSong song = ParseSmFile(text, false, "c.sm");
    ASSERT_EQ(song.charts[0].notes.size(), 1u);
    EXPECT_TRUE(song.charts[0].notes[0].offBeat);
}

} // namespace
