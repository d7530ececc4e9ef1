/*
 * Feeds the bytes of a song's info text to an InfoReader one at a time and checks the SongInfo it
 * fills. Fields count by position, not by label: a colon throws away what came before it in the
 * field, a semicolon ends the field and stores it, and 0xFF ends the text. Each table case starts
 * from a record that is already filled, so it also shows which members the reader leaves
 * untouched. The reader's own counters are checked after the end has been fed.
 */
#include "data/songs/InfoReader.h"

#include <gtest/gtest.h>

#include "TestName.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The record left by the song read before: whatever a file does not reach keeps these values.
SongInfo PreviousSong() {
    // Each number differs from the others and from zero, so a value stored in the wrong member, or
    // one cleared by mistake, is seen.
    SongInfo song{};
    std::strcpy(song.title, "Prev");
    std::strcpy(song.extraText, "prevExtra");
    std::strcpy(song.composer, "prevComposer");
    song.bpm = 1;
    song.lengthSeconds = 2.5;
    song.offsetFrames = 3;
    song.level[0] = 4;
    song.level[1] = 5;
    song.level[2] = 6;
    song.level[3] = 7;
    std::strcpy(song.message, "prevMessage");
    return song;
}

// One "label:value;" line per field, with CR LF line ends.
std::string Lines(std::initializer_list<std::string> values) {
    // There are twelve labels, so a list may hold at most twelve values: the index is not checked.
    static const char* const labels[] = {"Title", "Extra",  "Composer", "BPM",    "Length",  "Offset",
                                         "Easy",  "Normal", "Hard",     "Expert", "Message", "More"};
    std::string text;
    int index = 0;
    for (const std::string& value : values) {
        // The CR LF after a semicolon belongs to the next field and goes when its colon drops the
        // label. After the last field it remains alone, and the reader does not count it as an
        // unterminated field.
        text += std::string(labels[index++]) + ":" + value + ";\r\n";
    }
    return text;
}

// These globals are initialized in the order they stand in, and AllFields and the table below are
// built from this one, so it has to come first.
const std::string TenFields = Lines({"Song", "x", "Someone", "140", "95.5", "10", "3", "5", "8", "100"});
const std::string AllFields = TenFields + "Message:Hello;\r\n";

// fieldsEnded counts each semicolon, also those past the eleven fields that are stored: two extra
// fields make 13. cutFields concerns the value only: 70 letters cut to 63 give 1, while 80 letters
// dropped by a later colon do not count.
struct InfoCase {
    const char* name;
    std::string bytes;
    std::string title;
    std::string extraText;
    std::string composer;
    int bpm;
    double lengthSeconds;
    int offsetFrames;
    std::array<int, 4> level;
    std::string message;
    int fieldsEnded;
    bool lastFieldUnterminated;
    unsigned cutFields;
};

// Some cases worked out: "Time: 3:00" leaves "00", as each colon drops what stands before it. As a
// level, "1e3" reads as 1 because an integer stops at the e, "x" and an empty field read as 0, and
// "1e999" as a length becomes infinity. In the 0xFF case the literal is split before the B, which
// would otherwise be read as another digit of the hexadecimal escape.
const InfoCase infoCases[] = {
    {"eleven labelled fields",
     AllFields,
     "Song",
     "x",
     "Someone",
     140,
     95.5,
     10,
     {3, 5, 8, 100},
     "Hello",
     11,
     false,
     0},
    {"tab after the label is dropped, a space stays",
     "Title:\tTab Song;Extra: spaced;",
     "Tab Song",
     " spaced",
     "prevComposer",
     1,
     2.5,
     3,
     {4, 5, 6, 7},
     "prevMessage",
     2,
     false,
     0},
    {"tabs inside a value are dropped",
     "A\tB\t;",
     "AB",
     "prevExtra",
     "prevComposer",
     1,
     2.5,
     3,
     {4, 5, 6, 7},
     "prevMessage",
     1,
     false,
     0},
    {"only what follows the last colon stays",
     TenFields + "Message:Time: 3:00;",
     "Song",
     "x",
     "Someone",
     140,
     95.5,
     10,
     {3, 5, 8, 100},
     "00",
     11,
     false,
     0},
    {"ten fields keep the previous message",
     TenFields,
     "Song",
     "x",
     "Someone",
     140,
     95.5,
     10,
     {3, 5, 8, 100},
     "prevMessage",
     10,
     false,
     0},
    {"a last field without ';' is dropped",
     TenFields + "Message:unfinished",
     "Song",
     "x",
     "Someone",
     140,
     95.5,
     10,
     {3, 5, 8, 100},
     "prevMessage",
     10,
     true,
     0},
    {"a label without a value at the end is a dropped field",
     TenFields + "Message:",
     "Song",
     "x",
     "Someone",
     140,
     95.5,
     10,
     {3, 5, 8, 100},
     "prevMessage",
     10,
     true,
     0},
    {"fields from 11 on are ignored",
     AllFields + "More:ignored;Even:more;",
     "Song",
     "x",
     "Someone",
     140,
     95.5,
     10,
     {3, 5, 8, 100},
     "Hello",
     13,
     false,
     0},
    {"0xFF ends the file",
     "Title:A;Extra:\xff"
     "B;Composer:C;",
     "A",
     "prevExtra",
     "prevComposer",
     1,
     2.5,
     3,
     {4, 5, 6, 7},
     "prevMessage",
     1,
     true,
     0},
    {"numbers read like atoi and atof",
     Lines({"S", "", "", " 150bpm", "  95.5s", "-12", "x", "+7", "", "1e3"}),
     "S",
     "",
     "",
     150,
     95.5,
     -12,
     {0, 7, 0, 1},
     "prevMessage",
     10,
     false,
     0},
    {"numbers beyond 32 bits read as the nearest 32-bit value",
     Lines({"S", "", "", "99999999999", "1e999", "-99999999999"}),
     "S",
     "",
     "",
     INT_MAX,
     HUGE_VAL,
     INT_MIN,
     {4, 5, 6, 7},
     "prevMessage",
     6,
     false,
     0},
    {"an empty field empties the text",
     "Title:;",
     "",
     "prevExtra",
     "prevComposer",
     1,
     2.5,
     3,
     {4, 5, 6, 7},
     "prevMessage",
     1,
     false,
     0},
    {"a field keeps 63 bytes after its last colon",
     "Title:" + std::string(70, 'a') + ";Extra:" + std::string(80, 'b') + ":" + std::string(63, 'c') + ";",
     std::string(63, 'a'),
     std::string(63, 'c'),
     "prevComposer",
     1,
     2.5,
     3,
     {4, 5, 6, 7},
     "prevMessage",
     2,
     false,
     1u},
};

class InfoReaderCases : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoReaderCases, FillsTheRecordByTheByteRules) {
    const InfoCase& c = GetParam();
    SongInfo song = PreviousSong();
    InfoReader reader(song);
    std::size_t fed = 0;
    // Stops at the first byte the reader refuses. The cast matters where char is signed: 0xFF
    // would otherwise be the value -1.
    while (fed < c.bytes.size() && reader.Feed(static_cast<unsigned char>(c.bytes[fed]))) {
        ++fed;
    }
    // Tells the reader that the text is over, which LastFieldUnterminated needs to judge the last
    // field. In the case that holds 0xFF itself, the reader has already ended and must refuse
    // again.
    EXPECT_FALSE(reader.Feed(0xFF));
    EXPECT_EQ(song.title, c.title);
    EXPECT_EQ(song.extraText, c.extraText);
    EXPECT_EQ(song.composer, c.composer);
    EXPECT_EQ(song.bpm, c.bpm);
    EXPECT_DOUBLE_EQ(song.lengthSeconds, c.lengthSeconds);
    EXPECT_EQ(song.offsetFrames, c.offsetFrames);
    EXPECT_EQ((std::array<int, 4>{song.level[0], song.level[1], song.level[2], song.level[3]}), c.level);
    EXPECT_EQ(song.message, c.message);
    EXPECT_EQ(reader.FieldsEnded(), c.fieldsEnded);
    EXPECT_EQ(reader.LastFieldUnterminated(), c.lastFieldUnterminated);
    EXPECT_EQ(reader.CutFields(), c.cutFields);
}

INSTANTIATE_TEST_SUITE_P(InfoFiles, InfoReaderCases, testing::ValuesIn(infoCases),
                         [](const testing::TestParamInfo<InfoCase>& info) {
                             // Test names may hold only letters, digits and underscores, while the
                             // case names have spaces and quotes.
                             return TestName(info.param.name);
                         });

TEST(InfoReader, NothingIsTakenAfterTheEnd) {
    SongInfo song = PreviousSong();
    InfoReader reader(song);
    EXPECT_TRUE(reader.Feed('A'));
    EXPECT_FALSE(reader.Feed(0xFF));
    // This semicolon would have stored "A" as the title if the end had not come first.
    EXPECT_FALSE(reader.Feed(';'));
    EXPECT_STREQ(song.title, "Prev");
    EXPECT_EQ(reader.FieldsEnded(), 0);
}

TEST(InfoReader, NoticesAZeroByteInTheTitle) {
    SongInfo song{};
    InfoReader reader(song);
    // The length of 20 is given because the text has zero bytes, at which the literal would
    // otherwise end. The second field has a zero byte too, and the finding about the title must
    // outlast it.
    for (const char c : std::string("Title:ab\0cd;Extra:\0;", 20)) {
        reader.Feed(static_cast<unsigned char>(c));
    }
    EXPECT_STREQ(song.title, "ab");
    EXPECT_TRUE(reader.TitleHadZeroByte());

    SongInfo labelOnly{};
    InfoReader second(labelOnly);
    for (const char c : std::string("\0:ab;", 5)) {
        second.Feed(static_cast<unsigned char>(c));
    }
    EXPECT_FALSE(second.TitleHadZeroByte()); // the zero byte went with the label
}

} // namespace
