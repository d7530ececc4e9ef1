/*
 * Loads a small chart through LoadChart and checks the notes it makes, then asks for charts that
 * cannot be had. Each failed load must empty the notes and show one message box.
 */
#include "SongFolderTest.h"

#include <string>

namespace {

const std::string chartFailure = "譜面データの読み取りに失敗しました。From:Load";

class LoadChart : public SongFolderTest {
protected:
    void SetUp() override {
        AddInfo("Song", Info("Song", "60", "10"));
        folder.WriteFile("dat/music/Song/Song/score/normal.csv",
                         "// worked example\r\n600,2,0,0,4\r\n0,1,1,90,8");
        data.LoadSongList();
        ASSERT_EQ(data.songs.size(), 1u);
    }
};

TEST_F(LoadChart, ConvertsRowsForTheSongAndTheSpeedFactor) {
    // The last column times the factor gives the speed: 4 * 1.5 = 6 and 8 * 1.5 = 12. The comment
    // row makes no note.
    data.LoadChart(0, DifficultyNormal, 1.5);

    ASSERT_EQ(data.notes.size(), 2u);
    EXPECT_EQ(data.notes[0].spawnFrame, 557); // 600 + 10 - trunc(320 / 6)
    EXPECT_EQ(data.notes[0].lane, 2);
    EXPECT_EQ(data.notes[0].kind, 0);
    EXPECT_DOUBLE_EQ(data.notes[0].speed, 6.0);
    EXPECT_EQ(data.notes[1].spawnFrame, -16); // 0 + 10 - trunc(320 / 12), the last row without a line feed
    EXPECT_EQ(data.notes[1].holdLength, 90);
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

TEST_F(LoadChart, AChartThatCannotBeOpenedLeavesNoNotesAndWarns) {
    data.LoadChart(0, DifficultyNormal, 1.0);
    ASSERT_FALSE(data.notes.empty());

    // SetUp writes only normal.csv, so the hard chart has no file to open.
    data.LoadChart(0, DifficultyHard, 1.0);

    EXPECT_TRUE(data.notes.empty());
    ASSERT_EQ(backend->MessageBoxes().size(), 1u);
    EXPECT_EQ(backend->MessageBoxes()[0].text, chartFailure);
    EXPECT_EQ(backend->MessageBoxes()[0].caption, "caution");
}

TEST_F(LoadChart, ASongOrDifficultyThatDoesNotExistLeavesNoNotes) {
    const int requests[][2] = {{1, 0}, {-1, 0}, {0, 4}, {0, -1}};
    for (const auto& request : requests) {
        // Loads a good chart first, so the empty list proves that the failed request cleared it.
        data.LoadChart(0, DifficultyNormal, 1.0);
        data.LoadChart(request[0], request[1], 1.0);
        EXPECT_TRUE(data.notes.empty()) << "song " << request[0] << " difficulty " << request[1];
    }
    EXPECT_EQ(backend->MessageBoxes().size(), 4u);
}

} // namespace
