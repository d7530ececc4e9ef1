// The whole game driven by key presses only, on the headless platform.
#include "DrawnCalls.h"
#include "MenuFixture.h"
#include "SceneFrames.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "TestKeys.h"
#include "core/Scene.h"
#include "core/SceneGameAccesser.h"
#include "core/SceneSelectAccesser.h"
#include "gamedata/Data.h"
#include "input/Input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

// Three notes per lane of Bravo's NORMAL chart, hit frames 120 .. 340 at 4 px per frame.
std::string NormalChart() {
    std::ostringstream chart;
    // The perfect-play test expects exactly 12 notes, so it also fails if this heading line is
    // taken for a note.
    chart << "// hit,lane,kind,hold,speed\n";
    for (int i = 0; i < 12; ++i) {
        // The lane cycles 0 to 3 while the hit frame grows by 20, so i = 5 writes "220,1,0,0,4"
        // and notes in one lane are 80 frames apart.
        chart << 120 + 20 * i << "," << i % 4 << ",0,0,4\n";
    }
    return chart.str();
}

// Each test gets its own game over two songs, Alpha and Bravo. The usual path is ToSelect, then
// StartChosenPlay, which presses Z on whatever song and difficulty the wheel shows at that moment.
class PlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
        menus::SongToWrite alpha;
        alpha.title = "Alpha";
        alpha.levels = {1, 100, 100, 100};
        alpha.charts[0] = "100,0,0,0,4\n";
        menus::WriteSong(alpha);
        menus::SongToWrite bravo;
        bravo.title = "Bravo";
        // Levels and charts share an index: Bravo has charts at 0 and 1 only, and the two indexes
        // without a chart get level 100, as in Alpha.
        bravo.levels = {2, 5, 100, 100};
        bravo.lengthSeconds = 7.0;
        bravo.musicSeconds = 7.5;
        bravo.charts[0] = "100,0,0,0,4\n";
        bravo.charts[1] = NormalChart();
        menus::WriteSong(bravo);
        // Assets and songs are written before this call, so the game finds them in its folder from
        // its first frame.
        game.Start();
    }

    // Steps until the condition holds; false when it did not within `limit` frames.
    bool StepUntil(const std::function<bool()>& condition, int limit) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // a limit of 0 still tests it once through the last return.
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            // A Step that returns false ends the wait at once, without testing the condition
            // again.
            if (!game.Step()) {
                return false;
            }
        }
        return condition();
    }
    bool StepUntilTop(int sceneId, int limit) {
        return StepUntil([&] { return game.TopSceneId() == sceneId; }, limit);
    }
    void ToSelect() {
        // Z until the title takes it, each press released again before the next.
        ASSERT_TRUE(StepUntil(
            [&] {
                // The condition itself presses the key, so every test of it has an effect, and the
                // limit counts presses rather than frames.
                game.Press(KeyZ);
                return game.TopSceneId() == SceneIdSelect;
            },
            600));
        ASSERT_EQ(game.StackIds(), (std::vector<int>{0, 1}));
        game.Step(SelectIntroFrames + 2);
    }
    // Z, Z from the wheel: the speed menu, then the play through the loading screen.
    void StartChosenPlay() {
        game.Press(KeyZ);
        // This frame separates the two presses, so that the second Z counts as a new press and not
        // as the first one still held.
        game.Step();
        game.Press(KeyZ);
        ASSERT_TRUE(StepUntilTop(SceneIdLoading, 60));
        // Ids run from bottom to top: the play scene (2) is already on the stack beneath the
        // loading scene (3), and comes to the top when loading leaves.
        EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 3}));
        ASSERT_TRUE(StepUntilTop(SceneIdGame, 200));
    }
    bool Started(int sound) {
        // A matching Start anywhere in the recorded events is enough; the sound may have ended
        // since.
        for (const SoundEvent& event : game.Backend().SoundEvents()) {
            if (event.kind == SoundEvent::Kind::Start && event.handle == sound) {
                return true;
            }
        }
        return false;
    }
    // Digits of imgNum3 drawn on row y of the last frame, read right to left into a number.
    long NumberDrawnAt(int y) {
        const Data* data = game.App().GetData();
        // Keyed by x, so the digits come out in ascending x whatever order they were drawn in; a
        // second digit at the same x replaces the first.
        std::map<double, int> digits;
        for (const DrawCall& call : game.Backend().PresentedDraws()) {
            for (int digit = 0; digit < 10; ++digit) {
                if (call.image == data->imgNum3[digit] && call.y == y && call.x >= 300) {
                    digits[call.x] = digit;
                }
            }
        }
        long value = 0;
        for (const auto& [x, digit] : digits) {
            // For 18000 the value grows 1, 18, 180, 1800, 18000.
            value = value * 10 + digit;
        }
        // The -1 tells a row without digits from a drawn 0.
        return digits.empty() ? -1 : value;
    }
    bool TextShown(const std::string& text) {
        return menus::FindText(game.Backend().PresentedDraws(), text) != nullptr;
    }

    TestGame game;
};

TEST_F(PlayThroughTest, PerfectPlayIsRankedSavedAndShownAsTheNewBest) {
    ToSelect();
    game.Press(KeyDown);
    game.Step(20);
    game.Press(KeyRight);
    game.Step();
    SceneSelectAccesser* select = game.App().GetSceneSelectAccesser();
    EXPECT_EQ(select->GetMusicIndex(), 1);
    EXPECT_EQ(select->GetDifficulty(), 1);
    StartChosenPlay();

    // The play clock is 0 on the frame the music starts; then one step per frame.
    const int music = select->GetBgmHandle();
    // The wait returns before stepping again, so the clock is still 0 here and the loop below can
    // count from 1.
    ASSERT_TRUE(StepUntil([&] { return Started(music); }, 400));
    // This is a copy, so the schedule does not depend on what the play does to its own list.
    const std::vector<ChartNote> notes = game.App().GetData()->notes;
    ASSERT_EQ(notes.size(), 12U);
    std::map<int, std::vector<int>> pressesAtClock;
    for (const ChartNote& note : notes) {
        // Spawned and moved once at clock spawnFrame; at the edge after 320 / speed moves.
        const int hit = note.spawnFrame + static_cast<int>(320 / note.speed) - 1;
        // At speed 4 the offset is 320 / 4 - 1 = 79 frames after the spawn. Notes that share a
        // clock collect in one entry and are pressed together.
        pressesAtClock[hit].push_back(FolderLaneKeys[note.lane]);
    }
    // The last key of the map is the latest hit; reading it needs a map that is not empty, which
    // the check for 12 notes ensures.
    for (int clock = 1; clock <= pressesAtClock.rbegin()->first; ++clock) {
        const auto found = pressesAtClock.find(clock);
        if (found != pressesAtClock.end()) {
            // Keys go down before the step, so that the frame which brings the play to this clock
            // already sees them.
            for (int key : found->second) {
                game.Hold(key);
            }
        }
        game.Step();
        if (found != pressesAtClock.end()) {
            // Each key is held for a single frame, leaving the lane free for its next note.
            for (int key : found->second) {
                game.Release(key);
            }
        }
    }
    ASSERT_TRUE(StepUntilTop(SceneIdClear, 400));
    // The result scene (5) lies on top of the play scene (2), whose outcome is read next.
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 5}));
    SceneGameAccesser* play = game.App().GetSceneGameAccesser();
    EXPECT_EQ(play->GetOutcome().counts[PerfectIndex], 12);
    // Twelve perfect notes at 1000 points each.
    EXPECT_EQ(play->GetOutcome().score, 12000);

    // All perfect: 1.5 x 12000, rank 0, revealed by timer 150.
    game.Step(31 + 151);
    EXPECT_EQ(NumberDrawnAt(148), 18000);
    const Data* data = game.App().GetData();
    bool rankZero = false;
    for (const DrawCall& call : game.Backend().PresentedDraws()) {
        rankZero = rankZero || (call.image == data->imgResult[0] && call.x == 480 && call.y == 278);
    }
    EXPECT_TRUE(rankZero);
    EXPECT_TRUE(Started(data->seSa));

    std::ifstream record(game.Folder().Path() + "/dat/point/Bravo_N.sco", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(record)), {});
    // Three 32-bit integers, low byte first: 0x50 + 0x46 * 256 = 80 + 17920 = 18000.
    const unsigned char expected[12] = {0x50, 0x46, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}; // 18000, 0, 2
    // This must stop the test on a short or absent file, because memcmp reads 12 bytes.
    ASSERT_EQ(bytes.size(), 12U);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 12), 0);

    game.Press(KeyZ);
    ASSERT_TRUE(StepUntilTop(SceneIdLoading, 40));
    // Play and result are both gone, and loading now covers the select scene directly.
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 3}));
    ASSERT_TRUE(StepUntilTop(SceneIdSelect, 200));
    game.Step(SelectIntroFrames + 20);
    EXPECT_TRUE(TextShown("HIGH SCORE"));
    EXPECT_TRUE(TextShown("18000"));
    EXPECT_TRUE(TextShown("PERFECT!!"));
}

TEST_F(PlayThroughTest, IdleSelectStartsADemoThatXInterrupts) {
    ToSelect();
    SceneSelectAccesser* select = game.App().GetSceneSelectAccesser();
    // No key is pressed during this wait, since the demo starts only from an idle select screen.
    ASSERT_TRUE(StepUntilTop(SceneIdLoading, 1900));
    EXPECT_EQ(select->IsDemoPlay(), 1);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 3}));
    const Data* data = game.App().GetData();
    ASSERT_TRUE(StepUntilTop(SceneIdGame, 200));
    game.Step(200); // past the opening and the ready display: the demo is playing
    EXPECT_EQ(game.TopSceneId(), SceneIdGame);
    EXPECT_FALSE(data->notes.empty()) << "the demo song's chart is loaded";
    game.Press(KeyX);
    // The stack is checked without a further step, so X must end the demo within the press itself.
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 3}));
    ASSERT_TRUE(StepUntilTop(SceneIdSelect, 200));
    EXPECT_EQ(select->IsDemoPlay(), 0);
    EXPECT_EQ(Input::GetInstance().GetLaneKey(0), KeyF) << "the player's keys are back";
}

TEST_F(PlayThroughTest, PauseRestartPauseAndReturnToSelect) {
    ToSelect();
    StartChosenPlay();
    game.Step(40);
    game.Press(KeyEscape);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 4}));
    game.Press(KeyDown);
    game.Step();
    game.Press(KeyZ); // restart
    game.Step(30);
    // The choice takes effect late: the pause scene is still on top after 30 frames, and the next
    // step replaces it.
    EXPECT_EQ(game.TopSceneId(), SceneIdPause);
    game.Step();
    // A restart pushes a second play scene above the first, which stays on the stack.
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 2, 3}));
    ASSERT_TRUE(StepUntilTop(SceneIdGame, 200));
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 2}));
    game.Step(40);
    game.Press(KeyEscape);
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 2, 2, 4}));
    // Restart took one Down and the return to select takes two, with a frame between the presses.
    game.Press(KeyDown);
    game.Step();
    game.Press(KeyDown);
    game.Step();
    game.Press(KeyZ); // back to the music select
    game.Step(31);
    // Leaving removes both play scenes, the restarted one and the one beneath it.
    EXPECT_EQ(game.StackIds(), (std::vector<int>{0, 1, 3}));
    ASSERT_TRUE(StepUntilTop(SceneIdSelect, 200));
    EXPECT_EQ(game.Backend().MessageBoxes().size(), 0U);
}

} // namespace
