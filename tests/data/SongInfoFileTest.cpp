/*
 * Checks that the writer and the reader of song info text agree. A round trip fills a SongInfo,
 * writes it with SongInfoText, feeds the text to InfoReader and compares the fields. Further tests
 * pin the rounding of the length, the exact line layout and the cutting of long texts.
 */
#include "data/songs/SongInfoFile.h"

#include "data/songs/InfoReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Parses the text one byte at a time and then passes -1 for the end. The cast keeps a UTF-8 byte
// such as 0xe6 at 230, where a signed char would turn it negative. The checks afterwards demand
// that all fields were closed and none was cut.
SongInfo ReadBack(const std::string& text) {
    SongInfo song{};
    InfoReader reader(song);
    for (const char byte : text) {
        EXPECT_TRUE(reader.Feed(static_cast<unsigned char>(byte)));
    }
    reader.Feed(-1);
    EXPECT_EQ(reader.FieldsEnded(), InfoReader::FieldCount);
    EXPECT_FALSE(reader.LastFieldUnterminated());
    EXPECT_EQ(reader.CutFields(), 0u);
    return song;
}

struct SongCase {
    const char* what;
    const char* title;
    const char* extra;
    const char* composer;
    int bpm;
    double length;
    int offset;
    int levels[DifficultyCount];
    const char* message;
};

SongInfo SongOf(const SongCase& c) {
    SongInfo song{};
    SetSongText(song.title, c.title);
    SetSongText(song.extraText, c.extra);
    SetSongText(song.composer, c.composer);
    song.bpm = c.bpm;
    song.lengthSeconds = c.length;
    song.offsetFrames = c.offset;
    // Copies as many bytes as song.level holds, so the levels of a case must match it in element
    // type and count.
    std::memcpy(song.level, c.levels, sizeof song.level);
    SetSongText(song.message, c.message);
    return song;
}

const std::string Longest(63, 'x'); // the most a text field keeps

// What the importer, the server's re-judging folder and the content generator write reads back whole.
TEST(SongInfoFile, WhatIsWrittenReadsBackToTheSameSong) {
    // 0.1 + 0.2 is 0.30000000000000004, which takes 17 significant digits to write; with fewer it
    // would read back as 0.3 and fail the exact comparison.
    const SongCase cases[] = {
        {"ordinary", "T", "sub", "Someone", 140, 95.5, 0, {2, 5, 8, 100}, "Have fun"},
        {"empty texts", "Only", "", "", 120, 30.0, 0, {100, 100, 1, 100}, ""},
        {"longest texts",
         Longest.c_str(),
         Longest.c_str(),
         Longest.c_str(),
         1,
         1.0,
         0,
         {1, 1, 1, 1},
         Longest.c_str()},
        {"spaces and UTF-8 kept",
         " Hoshi no Uta ",
         "\xe6\x98\x9f",
         "A & B",
         90,
         12.25,
         0,
         {1, 2, 3, 4},
         "a b"},
        {"negative offset", "Late", "", "", 300, 600.0, -36000, {99, 100, 100, 100}, "m"},
        {"digits a decimal cannot hold", "Third", "", "", 128, 0.1 + 0.2, 7, {1, 100, 100, 100}, ""},
        {"tiny length", "Tiny", "", "", 60, 1e-5, 0, {1, 100, 100, 100}, ""},
        {"longest song", "Long", "", "", 200, 1800.0 - 1.0 / 3.0, 36000, {3, 6, 9, 12}, ""},
    };
    for (const SongCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SongInfo written = SongOf(c);
        const SongInfo read = ReadBack(SongInfoText(written));
        EXPECT_STREQ(read.title, written.title);
        EXPECT_STREQ(read.extraText, written.extraText);
        EXPECT_STREQ(read.composer, written.composer);
        EXPECT_EQ(read.bpm, written.bpm);
        EXPECT_EQ(read.lengthSeconds, written.lengthSeconds); // exactly: the chart's digest covers it
        EXPECT_EQ(read.offsetFrames, written.offsetFrames);
        for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
            EXPECT_EQ(read.level[difficulty], written.level[difficulty]) << difficulty;
        }
        EXPECT_STREQ(read.message, written.message);
    }
}

// With a fixed number of digits the length read is the rounded one: 95.54 comes back as 95.5.
// 0.125 is held exactly in binary and lies midway between 0.12 and 0.13, and the tie goes to the
// even digit, 0.12.
TEST(SongInfoFile, FixedDigitsRoundTheLengthAsTheyWriteIt) {
    struct LengthCase {
        double length;
        int digits;
        const char* field;
        double read;
    } cases[] = {
        {10.0, 1, "Length:10.0;", 10.0},  {95.54, 1, "Length:95.5;", 95.5}, {95.56, 1, "Length:95.6;", 95.6},
        {98.5, 2, "Length:98.50;", 98.5}, {0.125, 2, "Length:0.12;", 0.12},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.field);
        SongInfo song{};
        SetSongText(song.title, "T");
        song.lengthSeconds = c.length;
        const std::string text = SongInfoText(song, c.digits);
        EXPECT_NE(text.find(std::string("\n") + c.field + "\n"), std::string::npos) << text;
        EXPECT_EQ(ReadBack(text).lengthSeconds, c.read);
    }
}

// Compares the text as a whole, which pins the labels, their order, the semicolons and the last
// newline. An empty text and a level of 100 still get their line.
TEST(SongInfoFile, WritesTheElevenLabelledLinesOfTheGameFolder) {
    const SongInfo song = SongOf({"", "T", "", "Someone", 140, 95.5, 0, {2, 5, 8, 100}, "Have fun"});
    EXPECT_EQ(SongInfoText(song, 1),
              "Title:T;\nExtra:;\nComposer:Someone;\nBPM:140;\nLength:95.5;\nOffset:0;\n"
              "Easy:2;\nNormal:5;\nHard:8;\nExpert:100;\nMessage:Have fun;\n");
}

// 70 bytes are cut to 63. The shorter text set afterwards must end after its own two bytes, with
// none of the old y's showing behind it.
TEST(SongInfoFile, SetSongTextKeepsWhatTheReaderKeeps) {
    SongInfo song{};
    SetSongText(song.title, std::string(70, 'y'));
    EXPECT_EQ(std::string(song.title), std::string(63, 'y'));
    SetSongText(song.title, "ab");
    EXPECT_STREQ(song.title, "ab");
}

} // namespace
