#include "app/AppMain.h"
#include "gamedata/Data.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

namespace {

struct LeadInCase {
    int firstSpawnFrame;
    int leadIn;
};

class ChartLeadInTest : public ::testing::TestWithParam<LeadInCase> {};

TEST_P(ChartLeadInTest, ComesFromTheFirstRowOfTheChart) {
    TestGame game;
    std::vector<ChartNote>& notes = game.App().GetData()->notes;
    notes.assign(3, ChartNote{});
    // Set after assign, which resets all three notes.
    notes[0].spawnFrame = GetParam().firstSpawnFrame;
    notes[1].spawnFrame = -500; // not the first row: ignored
    EXPECT_EQ(game.App().GetChartLeadIn(1.0), GetParam().leadIn);
}

// From frame 30 on no lead-in is needed. Frames 0 and 29 both get 30, and a negative frame adds
// its distance from 0: -40 gives 30 + 40 = 70.
INSTANTIATE_TEST_SUITE_P(FirstRows, ChartLeadInTest,
                         ::testing::Values(LeadInCase{40, 0}, LeadInCase{30, 0}, LeadInCase{29, 30},
                                           LeadInCase{0, 30}, LeadInCase{-1, 31}, LeadInCase{-40, 70}));

// With no first note to read a spawn frame from, the result must be 0.
TEST(ContextTest, EmptyChartNeedsNoLeadIn) {
    TestGame game;
    game.App().GetData()->ClearChart();
    EXPECT_EQ(game.App().GetChartLeadIn(1.0), 0);
}

TEST(ContextTest, SharedObjectsAreHandedOut) {
    TestGame game;
    AppMain& app = game.App();
    EXPECT_NE(app.GetData(), nullptr);
    // The cast converts to the base class first, so the check is that both getters hand out the
    // same object.
    EXPECT_EQ(static_cast<DataLoader*>(app.GetData()), app.GetDataLoader());
    EXPECT_NE(app.GetSceneSelectAccesser(), nullptr);
    EXPECT_NE(app.GetSceneGameAccesser(), nullptr);
    EXPECT_NE(app.GetEffectRegister(), nullptr);
    EXPECT_EQ(app.GetData()->notes.size(), 1024u) << "room for the first chart";
    EXPECT_EQ(app.GetData()->songs.size(), 32u);
}

TEST(ContextTest, FontTextDrawsOneTintedCellPerByte) {
    TestGame game;
    ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
    game.Start();
    game.Backend().ClearScreen();
    Data* data = game.App().GetData();
    // The byte 0xFF checks that characters above 0x7F select pictures up to index 255 instead of a
    // negative one.
    ASSERT_EQ(game.App().DrawFontText(10, 20, "A\xff", 255, 0, 64), 0);
    const std::vector<DrawCall>& draws = game.Backend().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, data->imgFonts['A']);
    EXPECT_EQ(draws[1].image, data->imgFonts[0xFF]);
    EXPECT_EQ(draws[0].x, 10);
    // The second cell starts 16 pixels to the right of the first, 10 + 16 = 26.
    EXPECT_EQ(draws[1].x, 26);
    EXPECT_EQ(draws[1].y, 20);
    EXPECT_EQ(draws[0].brightG, 0);
    EXPECT_EQ(draws[0].brightB, 64);
    EXPECT_EQ(draws[0].transparent, 1);
    // The tint is undone after each cell.
    DrawRectangle(0, 0, 1, 1, 0, 1);
    EXPECT_EQ(game.Backend().Draws().back().brightG, 255);
}

TEST(ContextTest, FontTextFailsWithoutTheFontPicture) {
    TestGame game;
    game.Start();
    EXPECT_EQ(game.App().DrawFontText(0, 0, "A", 255, 255, 255), -1);
    EXPECT_EQ(game.App().DrawFontText(0, 0, "", 255, 255, 255), 0);
}

} // namespace
