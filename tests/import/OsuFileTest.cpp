/*
 * Feeds small .osu texts to the parser and checks the chart that comes out, then checks how the
 * charts of one set are shared among the four difficulties. Parsing gives each beatmap a single
 * chart whose skip text is empty when it can be used. Slots are a separate step over the whole
 * set: by the words in the chart names if these can be read, otherwise by note count. The density
 * level is tested on its own, from bare note times.
 */
#include "import/formats/OsuFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The text starts with a UTF-8 byte order mark and has CRLF line ends, so each test that uses it
// also covers both. The first timing point sets 500 ms a beat from 1000 ms on, which is 120 BPM.
// The second has a negative beat length, which in this format changes scroll speed and not tempo,
// so it must add no tempo span.
std::string OsuFileText(const std::string& version, int mode, int keys, const std::string& objects,
                        const std::string& header = "osu file format v14") {
    return "\xEF\xBB\xBF" + header +
           "\r\n\r\n[General]\r\nAudioFilename: audio.mp3\r\nPreviewTime: 41000\r\nMode: " +
           std::to_string(mode) +
           "\r\n\r\n[Metadata]\r\nTitle:Romaji\r\nTitleUnicode:Unicode\r\nArtist:Band\r\n"
           "Version:" +
           version + "\r\n\r\n[Difficulty]\r\nCircleSize:" + std::to_string(keys) +
           "\r\n\r\n[Events]\r\n//Background and Video events\r\n0,0,\"bg.jpg\",0,0\r\n\r\n"
           "[TimingPoints]\r\n1000,500,4,2,0,50,1,0\r\n3000,-100,4,2,0,50,0,0\r\n\r\n[HitObjects]\r\n" +
           objects;
}

TEST(OsuFileTest, ColumnsTimesAndHoldsAreReadAsWritten) {
    // A column is x * keys / 512 rounded down: 192 * 4 / 512 = 1.5 gives column 1, and 511 still
    // gives 3. Type 128 is a hold whose end time is the first number of the last field; 5 is a tap
    // with the new-combo bit set. Beats fall at 1000, 1500 and 2000 ms, so the notes at 1250 and
    // 2100 are off the beat.
    const std::string objects = "64,192,1000,1,0,0:0:0:0:\r\n"
                                "192,192,1250,1,0,0:0:0:0:\r\n"
                                "320,192,1500,128,0,2750:0:0:0:0:\r\n"
                                "448,192,2000,5,0,0:0:0:0:\r\n"
                                "511,192,2100,128,0,2100:0:0:0:0:\r\n"; // a hold that ends where it starts
    const OsuBeatmap map = ParseOsuFile(OsuFileText("Normal", 3, 4, objects));
    EXPECT_EQ(map.title, "Romaji") << "the Latin title goes on the wheel";
    EXPECT_EQ(map.extra, "Unicode");
    EXPECT_EQ(map.artist, "Band");
    EXPECT_EQ(map.picture, "bg.jpg");
    EXPECT_DOUBLE_EQ(map.previewStart, 41.0);
    EXPECT_EQ(map.chart.music, "audio.mp3");
    EXPECT_EQ(map.chart.name, "Normal");
    ASSERT_EQ(map.chart.skip, "");
    // An ASSERT, because the loop below indexes five notes and must not run on fewer.
    ASSERT_EQ(map.chart.notes.size(), 5u);
    struct Want {
        double start, end;
        int column;
        bool hold, offBeat;
    };
    const Want want[] = {{1.0, 1.0, 0, false, false},
                         {1.25, 1.25, 1, false, true},
                         {1.5, 2.75, 2, true, false},
                         {2.0, 2.0, 3, false, false},
                         {2.1, 2.1, 3, false, true}};
    for (std::size_t i = 0; i < 5; ++i) {
        const SourceNote& note = map.chart.notes[i];
        EXPECT_DOUBLE_EQ(note.start, want[i].start) << i;
        EXPECT_DOUBLE_EQ(note.end, want[i].end) << i;
        EXPECT_EQ(note.column, want[i].column) << i;
        EXPECT_EQ(note.hold, want[i].hold) << i;
        EXPECT_EQ(note.offBeat, want[i].offBeat) << i;
    }
    ASSERT_EQ(map.chart.tempo.size(), 1u);
    EXPECT_DOUBLE_EQ(map.chart.tempo[0].bpm, 120.0);
}

TEST(OsuFileTest, OtherModesKeyCountsAndVersionsAreSkippedWithTheirReason) {
    const std::string note = "64,192,1000,1,0,0:0:0:0:\r\n";
    struct Case {
        std::string text;
        std::string skip;
    };
    // Versions 5 and 14 are read, 3 and 15 are refused. An empty reason means the chart can be
    // used, which is what the last row expects.
    const Case cases[] = {
        {OsuFileText("7K", 3, 7, note), "7 keys"},
        {OsuFileText("Std", 0, 4, note), "not osu!mania (mode 0)"},
        {OsuFileText("Old", 3, 4, note, "osu file format v3"), "file format v3"},
        {OsuFileText("New", 3, 4, note, "osu file format v15"), "file format v15"},
        {OsuFileText("Empty", 3, 4, ""), "no notes"},
        {"just text", "not an .osu file"},
        {OsuFileText("Oldest", 3, 4, note, "osu file format v5"), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseOsuFile(c.text).chart.skip, c.skip) << c.text.substr(0, 40);
    }
}

TEST(OsuFileTest, ASetFillsTheDifficultiesByNoteCountKeepingEndsAndEvenSteps) {
    struct Case {
        std::vector<int> noteCounts;
        std::vector<int> slots; // per chart, in the given order; -1 skipped
    };
    // Charts are ranked by note count, whatever their order in the set. With six, the ranks kept
    // are 0, 5 * 1 / 3 = 1.67 -> 2, 5 * 2 / 3 = 3.33 -> 3 and 5, so 10, 30, 40 and 60 notes fill
    // slots 0 to 3 while 20 and 50 are skipped.
    const Case cases[] = {
        {{30, 10, 20}, {2, 0, 1}},
        {{40, 10, 30, 20}, {3, 0, 2, 1}},
        {{10, 20, 30, 40, 50, 60, 70}, {0, -1, 1, -1, 2, -1, 3}},
        {{60, 50, 40, 30, 20, 10}, {3, -1, 2, 1, -1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<SourceChart> charts(c.noteCounts.size());
        for (std::size_t i = 0; i < charts.size(); ++i) {
            // Only the number of notes matters here. The names stay empty, which says no
            // difficulty, so the charts are placed by count.
            charts[i].notes.resize(static_cast<std::size_t>(c.noteCounts[i]));
        }
        AssignOsuSlots(charts);
        for (std::size_t i = 0; i < charts.size(); ++i) {
            EXPECT_EQ(charts[i].slot, c.slots[i]) << i;
            EXPECT_EQ(charts[i].skip, c.slots[i] < 0 ? "more than four difficulties" : "") << i;
        }
    }
}

TEST(OsuFileTest, VersionNamesSayTheirDifficultyByTheirUsualWords) {
    // Case and punctuation around a word don't matter, but the word must stand whole: "Hardcore"
    // is not Hard and gives -1. Where two words match, as in "Normal-Hard", the result here is the
    // first of them, which is also the lower.
    const std::pair<const char*, int> cases[] = {
        {"Easy", 0},        {"BEGINNER", 0},     {"Kite's Normal", 1}, {"4K Hard", 2},
        {"hard (7.2*)", 2}, {"Light Insane", 3}, {"Expert+", 3},       {"[EZ]", 0},
        {"Another", 3},     {"Hardcore", -1},    {"Easygoing", -1},    {"Lv.12", -1},
        {"", -1},           {"Normal-Hard", 1},
    };
    for (const auto& [version, slot] : cases) {
        EXPECT_EQ(NamedSlot(version), slot) << version;
    }
}

TEST(OsuFileTest, ASetWhoseNamesSayTheirDifficultiesFillsThoseByName) {
    struct Chart {
        const char* name;
        int notes;
        int slot; // -1 skipped
    };
    struct Case {
        const char* what;
        std::vector<Chart> charts;
    };
    // Names win over counts only if each chart in the set has a known one: the single "Mapper's"
    // sends the whole set back to note counts, so even "Hard" with 30 notes becomes slot 0. Insane
    // and Expert both mean slot 3, so in the set of five one of them has to go, although slots are
    // matched by name.
    const Case cases[] = {
        {"a Hard with fewer notes than its Normal", {{"Hard", 30, 2}, {"Normal", 40, 1}}},
        {"gaps stay empty", {{"Hard", 30, 2}, {"Insane", 50, 3}}},
        {"five usual names",
         {{"Easy", 10, 0}, {"Normal", 20, 1}, {"Hard", 30, 2}, {"Insane", 40, -1}, {"Expert", 50, 3}}},
        {"Easy over Beginner", {{"Beginner", 5, -1}, {"Easy", 10, 0}}},
        {"one name unknown: by note count", {{"Hard", 30, 0}, {"Normal", 40, 1}, {"Mapper's", 50, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<SourceChart> charts(c.charts.size());
        for (std::size_t i = 0; i < charts.size(); ++i) {
            charts[i].name = c.charts[i].name;
            charts[i].notes.resize(static_cast<std::size_t>(c.charts[i].notes));
        }
        AssignOsuSlots(charts);
        for (std::size_t i = 0; i < charts.size(); ++i) {
            EXPECT_EQ(charts[i].slot, c.charts[i].slot) << c.what << ": " << c.charts[i].name;
            EXPECT_EQ(charts[i].skip.empty(), c.charts[i].slot >= 0) << c.what << ": " << c.charts[i].name;
        }
    }
    // Two names for the same slot: the chart that loses it is told which one took it, by name in
    // brackets.
    std::vector<SourceChart> clash(2);
    clash[0].name = "Insane";
    clash[0].notes.resize(40);
    clash[1].name = "Expert";
    clash[1].notes.resize(50);
    AssignOsuSlots(clash);
    EXPECT_EQ(clash[0].skip, "its difficulty goes to [Expert]");
}

TEST(OsuFileTest, LevelsGrowWithNoteDensity) {
    const auto Level = [](int notes, double seconds) {
        std::vector<SourceNote> list;
        for (int i = 0; i < notes; ++i) {
            // Spreads the notes evenly from 0 to the given length. The max keeps a single note
            // from dividing by zero.
            list.push_back({seconds * i / std::max(1, notes - 1), 0, 0, false, false});
        }
        return DensityLevel(list);
    };
    // One note spans no time and so has no density; it must still get the lowest level, 1.
    EXPECT_EQ(Level(1, 0.0), 1);
    EXPECT_EQ(Level(101, 50.0), 2);  // 2 a second
    EXPECT_EQ(Level(501, 50.0), 12); // 10 a second
    // About 10000 notes a second would go far beyond the scale, so the level stops at 99.
    EXPECT_EQ(Level(100001, 10.0), 99);
}

} // namespace
