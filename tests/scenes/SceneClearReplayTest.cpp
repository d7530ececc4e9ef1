// The result screen keeps the play's replay beside its record, tells a replay it could not keep
// without losing the record, and keeps nothing of a replay watched.
#include "DrawnCalls.h"
#include "FakeContext.h"
#include "StandInFolderTest.h"
#include "data/replay/ReplayDesk.h"
#include "data/replay/ReplayStore.h"
#include "input/Input.h"
#include "scenes/result/SceneClear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Gives the scene a desk that the tests can fill before the play is shown and compare with
// afterwards.
class ReplayingContext : public menus::FakeContext {
public:
    ReplayDesk* GetReplayDesk() override { return &desk; }
    ReplayDesk desk;
};

class SceneClearReplayTest : public StandInFolderTest {
protected:
    void SetUp() override {
        backend = &menus::InstallHeadless();
        std::filesystem::remove_all("dat/point");
        // Removed and not created again, so a test can put a plain file in its place or check that
        // the scene made nothing there.
        std::filesystem::remove_all("dat/replay");
        std::filesystem::create_directories("dat/point");
        context = std::make_unique<ReplayingContext>();
        context->data.LoadImages();
        context->data.LoadSounds();
        SongInfo song{};
        std::strcpy(song.title, "Song");
        // A stored best of -1 means no record yet, so the score of 2600 counts as a new best.
        std::fill(std::begin(song.highScore), std::end(song.highScore), -1);
        context->data.songs.assign(1, song);
        context->select.difficulty = 1;
        context->data.notes.assign(4, ChartNote{});
        std::copy(std::begin(counts), std::end(counts), context->game.counts);
        context->game.score = 2600;
        context->desk.Recording().frames.assign(300, 0);
        // Entries are update, lane and grade, one for each of the 4 notes, at updates that lie
        // inside the 300 recorded frames.
        context->desk.Recording().judgements = {{250, 0, 0}, {260, 1, 0}, {270, 2, 4}, {280, 3, 8}};
        scene = std::make_unique<SceneClear>(context.get());
    }
    // From Initialize to the first shown update, then `more` updates, each drawn.
    void Show(int more) {
        scene->Initialize();
        // The first 32 updates cover the fade-in and the first shown update. Clearing between
        // Update and Draw leaves just the latest picture for Shown to search.
        for (int i = 0; i < 32 + more; ++i) {
            scene->Update();
            backend->ClearScreen();
            scene->Draw();
        }
    }
    bool Shown(const std::string& text) const { return menus::FindText(backend->Draws(), text) != nullptr; }

    static constexpr std::int32_t counts[5] = {2, 0, 1, 0, 1};
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<ReplayingContext> context;
    std::unique_ptr<SceneClear> scene;
};

TEST_F(SceneClearReplayTest, ANewBestKeepsItsReplayAsTheBestAndAsTheLastPlay) {
    Show(1);
    Replay best;
    std::string problem;
    ASSERT_EQ(ReadReplayFile(BestReplayPath("Song", 1), best, problem), ReplayStatus::Read) << problem;
    EXPECT_EQ(best.header.title, "Song");
    EXPECT_EQ(best.header.difficulty, 1);
    EXPECT_EQ(best.header.speed, 1.0);
    // The miss rules out a clear bonus, so the final score stays 2600. That is 65 percent of the
    // 4000 possible, which gives rank 2.
    EXPECT_EQ(best.header.result, (ReplayResult{{2, 0, 1, 0, 1}, 2600, 0, 0, 2600, 2}));
    EXPECT_EQ(best.frames.size(), 300U);
    // The desk's recording must still be whole after the save for this comparison to hold.
    EXPECT_EQ(best.judgements, context->desk.Recording().judgements);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("dat/replay")) {
        files += entry.path().extension() == ".zrp" ? 1 : 0;
    }
    // One file is the best replay, the other the last play.
    EXPECT_EQ(files, 2);
}

TEST_F(SceneClearReplayTest, AReplayThatCannotBeKeptIsToldAndTheRecordIsSavedAllTheSame) {
    // A regular file under the folder's name makes it impossible to create or write anything
    // inside dat/replay.
    std::ofstream("dat/replay") << "a file where the folder belongs";
    Show(160);
    EXPECT_TRUE(std::filesystem::is_regular_file("dat/point/Song_N.sco"));
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(backend->MessageBoxes().size(), 1U);
    EXPECT_TRUE(backend->MessageBoxes()[0].text.starts_with("リプレイを保存できませんでした。"))
        << backend->MessageBoxes()[0].text;
    EXPECT_TRUE(Shown("REPLAY NOT SAVED"));
    EXPECT_FALSE(Shown("RECORD NOT SAVED"));
}

TEST_F(SceneClearReplayTest, AReplayWatchedKeepsNothingAndIsMarked) {
    // The same play would be a new best if it had been recorded live, so the missing files below
    // come from watching alone.
    context->desk.Watch(context->desk.Recording());
    Show(160);
    EXPECT_FALSE(std::filesystem::exists("dat/point/Song_N.sco"));
    EXPECT_FALSE(std::filesystem::exists("dat/replay"));
    EXPECT_TRUE(Shown("REPLAY"));
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

// On the plot page the replay's mark stands in the title band and the keys in the plot's header row,
// both above the plot's frame.
TEST_F(SceneClearReplayTest, ThePlotPageKeepsTheMarksAboveItsFrame) {
    context->data.settings.extras = true;
    context->data.settings.language = Language::English;
    context->desk.Watch(context->desk.Recording());
    Show(160);
    // Tab is held for a single update, which turns the page once. The screen is then cleared so
    // that both searches see the plot page and not the result page before it.
    backend->SetKeyDown(KeyTab, true);
    scene->Update();
    backend->SetKeyDown(KeyTab, false);
    backend->ClearScreen();
    scene->Draw();
    const DrawCall* mark = menus::FindText(backend->Draws(), "REPLAY");
    const DrawCall* keys = menus::FindText(backend->Draws(), "R: REPLAY  TAB: RESULT");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(keys, nullptr);
    constexpr double PlotBackingTop = 82;
    constexpr double PlotFrameTop = 110;
    // Adding 16 to y compares the lower edge of the text, not its top, with the start of the plot.
    EXPECT_LT(mark->y + 16, PlotBackingTop);
    EXPECT_LT(keys->y + 16, PlotFrameTop);
}

} // namespace
