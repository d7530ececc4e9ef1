/*
 * Checks that a scan of the music folder comes back as plain data: the readable songs, a pack name
 * for each and a line for each song left out. It also checks that one chart file becomes notes or
 * a reason for failing. The tests write real folders through the fixture, call the loader and
 * expect no message box.
 */
#include "SongFolderTest.h"

#include "data/chart/ChartFile.h"
#include "data/songs/SongCatalogue.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using SongCatalogueTest = SongFolderTest;

// The catalogue hands the lines of its message to the caller and shows nothing itself.
TEST_F(SongCatalogueTest, ReturnsTheSongsAndTheLinesOfTheSkippedOnes) {
    AddInfo("A", Info("A"));
    folder.WriteFile("dat/music/B/info.txt", Info("B")); // not in the inner folder
    AddInfo("C", Info("C", "0"));
    AddInfo("D", Info("D"));

    const SongCatalogue catalogue = LoadSongCatalogue(Language::English);

    ASSERT_EQ(catalogue.songs.size(), 2u);
    EXPECT_STREQ(catalogue.songs[0].title, "A");
    EXPECT_STREQ(catalogue.songs[1].title, "D");
    // Pack names run parallel to the songs, so the skipped B and C get no entry; an empty name
    // means the song has no pack file.
    EXPECT_EQ(catalogue.packs, (std::vector<std::string>{"", ""}));
    ASSERT_EQ(catalogue.skipped.size(), 2u);
    EXPECT_EQ(catalogue.skipped[0], "info.txt could not be read. From:Load [B]");
    EXPECT_TRUE(catalogue.skipped[1].ends_with("From:Load [C]")) << catalogue.skipped[1];
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

struct ChartFileCase {
    const char* name;
    const char* chart; // nullptr: no chart file
    ChartFileRead result;
    std::vector<int> spawnFrames;
};

// With the song's offset of 10 the first note falls on 610 and spawns 53 frames earlier, at 557.
// The second falls on 10 and, with 8 instead of 4 in its last column, spawns 26 frames earlier, at
// -16. Notes stay in file order, and a negative frame is allowed.
const ChartFileCase chartFileCases[] = {
    {"a readable chart", "600,2,0,0,4\r\n0,1,1,90,8", ChartFileRead::Read, {557, -16}},
    {"no chart file", nullptr, ChartFileRead::Unreadable, {}},
    {"a first note more than ten minutes before the music",
     "-40000,0,0,0,4\n600,1,0,0,4",
     ChartFileRead::FarLeadIn,
     {}},
};

TEST_F(SongCatalogueTest, AChartFileIsReadIntoNotesOrSaysWhyNot) {
    SongInfo song{};
    std::strcpy(song.title, "Song");
    song.offsetFrames = 10;
    for (const ChartFileCase& c : chartFileCases) {
        SCOPED_TRACE(c.name);
        // Without this the row with no chart would find the file the first row wrote.
        std::filesystem::remove_all("dat/music");
        if (c.chart != nullptr) {
            folder.WriteFile("dat/music/Song/Song/score/normal.csv", c.chart);
        }
        std::vector<ChartNote> notes(3); // what an earlier chart left

        EXPECT_EQ(ReadChartFile(song, DifficultyNormal, 1.5, notes), c.result);

        // The failing rows expect no frames, so a failed read must also empty the three notes put
        // in above.
        std::vector<int> spawnFrames;
        for (const ChartNote& note : notes) {
            spawnFrames.push_back(note.spawnFrame);
        }
        EXPECT_EQ(spawnFrames, c.spawnFrames);
    }
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

} // namespace
