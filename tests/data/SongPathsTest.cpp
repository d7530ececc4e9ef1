/*
 * Compares the paths built for a song's files with their literal spelling. The paths are made
 * while the table is filled, and the loop reports a mismatch by its label. The title names both
 * the outer and the inner song folder, while music and preview lie apart from them in dat/bgm and
 * dat/intro.
 */
#include "data/songs/SongPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* what;
    std::string path;
    const char* expected;
};

// The game and the importer find a song's files here, so these bytes are the
// layout of every game folder already on disk.
TEST(SongPaths, SpellTheGameFoldersLayout) {
    // The title goes into the path unchanged, space included. SongFolderIn takes the music folder
    // as an argument, so the same layout can be built elsewhere: dat/.import-x/music with T gives
    // dat/.import-x/music/T/T.
    const PathCase cases[] = {
        {"title folder", SongTitleFolder("A B"), "dat/music/A B"},
        {"song folder", SongFolderIn(SongMusicFolder, "A B"), "dat/music/A B/A B"},
        {"song folder being built", SongFolderIn("dat/.import-x/music", "T"), "dat/.import-x/music/T/T"},
        {"info", SongInfoPath("A B"), "dat/music/A B/A B/info.txt"},
        {"pack", SongPackPath("A B"), "dat/music/A B/A B/pack.txt"},
        {"thumbnail", SongThumbnailPath("A B"), "dat/music/A B/A B/thum.png"},
        {"music", SongMusicPath("A B"), "dat/bgm/A B.ogg"},
        {"preview", SongPreviewPath("A B"), "dat/intro/A B.ogg"},
        {"easy chart", SongChartPath("T", DifficultyEasy), "dat/music/T/T/score/easy.csv"},
        {"normal chart", SongChartPath("T", DifficultyNormal), "dat/music/T/T/score/normal.csv"},
        {"hard chart", SongChartPath("T", DifficultyHard), "dat/music/T/T/score/hard.csv"},
        {"expert chart", SongChartPath("T", DifficultyExpert), "dat/music/T/T/score/expert.csv"},
        {"expert chart in its folder", SongChartFileName(DifficultyExpert), "score/expert.csv"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(c.path, c.expected) << c.what;
    }
}

} // namespace
