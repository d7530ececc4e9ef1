/*
 * Feeds chart files to ChartReader byte by byte, as the game's format is defined by how single
 * bytes are treated. The reader collects raw rows of five fields, and ToNote then turns each row
 * into a note for a given offset and speed factor or refuses it. Feeding must end with 0xFF, which
 * closes the last row, before the rows are read. The lead-in tests work on finished notes and need
 * no reader.
 */
#include "data/chart/ChartReader.h"
#include "TestName.h"
#include "data/chart/ChartLeadIn.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct ChartCase {
    const char* name;
    std::string bytes;
    // Added to the hit frame, so a positive offset makes the note spawn later.
    int offsetFrames;
    // Multiplies the row's speed, and the note carries the product: 4 at a factor of 1.5 becomes
    // 6.
    double speedFactor;
    std::vector<ChartNote> notes; // spawnFrame, lane, kind, holdLength, speed
    // Counts the fields of an unfinished row at the end of the file, such as 2 for "200,1".
    // Complete rows that ToNote refuses don't count.
    int droppedFields;
};

// A note spawns at hit frame + offset - 320 / speed, with the quotient cut to a whole number. In
// the first case 320 / 6 is 53.3, so 600 + 10 - 53 = 557; at speed 3 it is 106.7, so 600 - 106 =
// 494. Travel is limited to 36000 frames: speed 0.0088889 takes 35999 and stays, 0.00888 takes
// 36036 and is dropped.
const ChartCase chartCases[] = {
    {"worked example gives 557", "600,2,0,0,4\n", 10, 1.5, {{557, 2, 0, 0, 6.0}}, 0},
    {"first row 0 1 1 90 8 spawns at minus 40", "0,1,1,90,8\n", 0, 1.0, {{-40, 1, 1, 90, 8.0}}, 0},
    {"slow scroll truncates toward zero", "600,2,0,0,4\n", 0, 0.75, {{494, 2, 0, 0, 3.0}}, 0},
    {"comment first line and CR LF rows",
     "// hit,lane,kind,hold,speed\r\n100,0,0,0,4\r\n200,1,2,0,5\r\n",
     0,
     1.0,
     {{20, 0, 0, 0, 4.0}, {136, 1, 2, 0, 5.0}},
     0},
    {"trailing comma shifts the later columns",
     "100,0,0,0,4,\n1,0,0,4\n",
     0,
     1.0,
     {{20, 0, 0, 0, 4.0}, {-80, 1, 0, 0, 4.0}},
     0},
    {"five fields make a row across lines", "100\n0\n0\n0\n4\n", 0, 1.0, {{20, 0, 0, 0, 4.0}}, 0},
    {"a comment discards the field it interrupts", "100,0,9/ kind\n0,0,4\n", 0, 1.0, {{20, 0, 0, 0, 4.0}}, 0},
    {"a comment at the end without a line feed", "100,0,0,0,4\n// end", 0, 1.0, {{20, 0, 0, 0, 4.0}}, 0},
    {"no complete row", "100,0,0\n", 0, 1.0, {}, 3},
    {"last row without a line feed is kept",
     "100,0,0,0,4\n200,1,0,0,4",
     0,
     1.0,
     {{20, 0, 0, 0, 4.0}, {120, 1, 0, 0, 4.0}},
     0},
    {"last row ending in CR is kept", "200,1,0,0,4\r", 0, 1.0, {{120, 1, 0, 0, 4.0}}, 0},
    {"incomplete last row without a line feed is dropped",
     "100,0,0,0,4\n200,1",
     0,
     1.0,
     {{20, 0, 0, 0, 4.0}},
     2},
    {"0xFF inside the file ends it",
     "100,0,0,0,4\n\xff"
     "200,1,0,0,4\n",
     0,
     1.0,
     {{20, 0, 0, 0, 4.0}},
     0},
    {"0xFF inside a comment ends it", "100,0,0,0,4\n/ c\xff\n200,1,0,0,4\n", 0, 1.0, {{20, 0, 0, 0, 4.0}}, 0},
    {"rows without a playable lane or speed are dropped",
     "100,4,0,0,4\n100,-1,0,0,4\n100,0,0,0,0\n100,0,0,0,-2\n100,0,0,0,inf\n100,0,0,0,nan\n100,0,0,0,x\n",
     0,
     1.0,
     {},
     0},
    {"unknown kinds and empty holds stay",
     "100,3,7,0,4\n100,2,1,0,4\n100,1,1,-5,4\n",
     0,
     1.0,
     {{20, 3, 7, 0, 4.0}, {20, 2, 1, 0, 4.0}, {20, 1, 1, -5, 4.0}},
     0},
    {"the lane keeps the low 8 bits",
     "100,259,0,0,4\n100,256,0,0,4\n100,131,0,0,4\n",
     0,
     1.0,
     {{20, 3, 0, 0, 4.0}, {20, 0, 0, 0, 4.0}},
     0},
    {"numbers read like atoi and atof", " 100abc,\t2x, 0,  0 ,4.5e0px\n", 0, 1.0, {{29, 2, 0, 0, 4.5}}, 0},
    {"a field keeps 63 bytes", std::string(62, ' ') + "12,0,0,0,4\n", 0, 1.0, {{-79, 0, 0, 0, 4.0}}, 0},
    {"offset and hit frame beyond 32 bits are clamped",
     "2147483647,0,0,0,640\n",
     10,
     1.0,
     {{INT_MAX, 0, 0, 0, 640.0}},
     0},
    {"notes travelling longer than ten minutes are dropped",
     "0,0,0,0,1e-300\n0,1,0,0,0.00888\n36000,2,0,0,0.0088889\n",
     0,
     1.0,
     {{1, 2, 0, 0, 0.0088889}},
     0},
    {"the ten minutes count at the play's speed factor", "100,0,0,0,0.0115\n", 0, 0.75, {}, 0},
};

class ChartReaderCases : public testing::TestWithParam<ChartCase> {};

TEST_P(ChartReaderCases, LoadsTheNotesByTheByteRules) {
    const ChartCase& c = GetParam();
    ChartReader reader;
    std::size_t fed = 0;
    // Stops at the byte that ends the file, so what follows an inner 0xFF is never fed. The cast
    // keeps that byte at 255 where plain char is signed.
    while (fed < c.bytes.size() && reader.Feed(static_cast<unsigned char>(c.bytes[fed]))) {
        ++fed;
    }
    // Closes the file. Where the bytes held a 0xFF themselves this is a second end, which must
    // again return false and add no row.
    EXPECT_FALSE(reader.Feed(0xFF));
    std::vector<ChartNote> notes;
    ChartNote note;
    for (const ChartRow& row : reader.Rows()) {
        // Refused rows leave no gap in the list. The lane is cut to its low 8 bits before the
        // check: 259 becomes 3 and is kept, while 131 and -1 (255) are outside the four lanes.
        if (ChartReader::ToNote(row, c.offsetFrames, c.speedFactor, note)) {
            notes.push_back(note);
        }
    }
    // Ends the test on a different count, since the loop indexes both lists together.
    ASSERT_EQ(notes.size(), c.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_EQ(notes[i].spawnFrame, c.notes[i].spawnFrame);
        EXPECT_EQ(notes[i].lane, c.notes[i].lane);
        EXPECT_EQ(notes[i].kind, c.notes[i].kind);
        EXPECT_EQ(notes[i].holdLength, c.notes[i].holdLength);
        EXPECT_DOUBLE_EQ(notes[i].speed, c.notes[i].speed);
    }
    EXPECT_EQ(reader.DroppedFields(), c.droppedFields);
}

INSTANTIATE_TEST_SUITE_P(ChartFiles, ChartReaderCases, testing::ValuesIn(chartCases),
                         [](const testing::TestParamInfo<ChartCase>& info) {
                             // GoogleTest allows no blanks in the names of parameterised tests, so
                             // the sentence goes through TestName first.
                             return TestName(info.param.name);
                         });

// Lane 300 and speed 0 would never make a note, but the reader must hand them over unchanged:
// judging a row is left to ToNote.
TEST(ChartReader, KeepsTheRawColumnsOfEveryCompleteRow) {
    ChartReader reader;
    for (const char c : std::string("7,300,9,-3,0\n")) {
        reader.Feed(static_cast<unsigned char>(c));
    }
    reader.Feed(0xFF);
    ASSERT_EQ(reader.Rows().size(), 1u);
    const ChartRow& row = reader.Rows()[0];
    EXPECT_EQ(row.hitFrame, 7);
    EXPECT_EQ(row.lane, 300);
    EXPECT_EQ(row.kind, 9);
    EXPECT_EQ(row.holdLength, -3);
    EXPECT_EQ(row.speed, 0.0);
}

struct LeadInCase {
    int firstSpawn;
    int leadIn;
};

TEST(ChartLeadIn, FollowsTheFirstRowOfTheChart) {
    // A first spawn at frame 30 or later needs no lead-in, one from 0 to 29 gets 30 frames, and a
    // negative one gets 30 more than its distance from zero: -40 gives 70. For INT_MIN that sum
    // doesn't fit an int and is held at INT_MAX.
    const LeadInCase cases[] = {{-40, 70}, {-1, 31}, {0, 30},           {29, 30},
                                {30, 0},   {557, 0}, {INT_MIN, INT_MAX}};
    for (const LeadInCase& c : cases) {
        // The second note spawns far earlier, yet must not change the result: the first in the
        // list counts, not the smallest.
        const std::vector<ChartNote> notes = {{c.firstSpawn, 0, 0, 0, 4.0}, {-500, 1, 0, 0, 4.0}};
        EXPECT_EQ(ChartLeadIn(notes), c.leadIn) << "first spawn " << c.firstSpawn;
    }
    EXPECT_EQ(ChartLeadIn({}), 0);
}

} // namespace
