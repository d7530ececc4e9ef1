// Replays of real plays: a player who is early, late, misses, lets go of a hold too soon and pauses,
// driven through the real scenes; the replay kept in dat/replay re-judges to the same result headless,
// can be watched again in the game, and is refused once its chart changes.
#include "DrawnCalls.h"
#include "MenuFixture.h"
#include "SceneFrames.h"
#include "ScriptedSdl.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "TestKeys.h"
#include "app/AppMain.h"
#include "core/SafeDelete.h"
#include "core/Scene.h"
#include "data/replay/ReplayStore.h"
#include "gamedata/Data.h"
#include "input/Input.h"
#include "scenes/game/SceneGame.h"
#include "tools/Tools.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int HoldLane = 3;

// Taps round the four lanes and one long hold, 4 px a frame.
std::string ImperfectChart() {
    std::ostringstream chart;
    for (int i = 0; i < 14; ++i) {
        chart << 100 + 16 * i << "," << i % 3 << "," << (i % 2 == 0 ? 0 : 2) << ",0,4\n";
    }
    chart << 200 << "," << HoldLane << ",1,60,4\n";
    return chart.str();
}

// What a player does with the keys and the frames; the same script drives both backends.
struct Player {
    std::function<void(int, bool)> setKey;
    std::function<void()> step;
    AppMain* app;

    int Top() const { return app->SceneStack().empty() ? -1 : app->SceneStack().back()->GetSceneId(); }
    void Press(int key) {
        setKey(key, true);
        step();
        setKey(key, false);
        step();
    }
    bool StepUntilTop(int id, int limit) {
        for (int i = 0; i < limit && Top() != id; ++i) {
            step();
        }
        return Top() == id;
    }

    // From the title to the play of the first song's EASY at x1.
    void StartPlay() {
        for (int i = 0; i < 300 && Top() != SceneIdSelect; ++i) {
            Press(KeyZ);
        }
        ASSERT_EQ(Top(), SceneIdSelect);
        for (int i = 0; i < SelectIntroFrames + 5; ++i) {
            step();
        }
        Press(KeyZ);
        Press(KeyZ);
        ASSERT_TRUE(StepUntilTop(SceneIdGame, 400));
    }

    // Early, late, very early, a note left alone, the hold let go halfway, and a pause on the way.
    void PlayImperfectly() {
        auto& game = dynamic_cast<SceneGame&>(*app->GetSceneGameAccesser());
        std::multimap<int, std::pair<int, bool>> keys; // play clock -> key, down
        const std::vector<ChartNote> notes = app->GetData()->notes;
        static constexpr int Offsets[] = {0, -9, 4, -14, 99, -6, 7, 2, -11, 99, 1, -3, 5, -15, 0};
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const ChartNote& note = notes[i];
            const int edge = note.spawnFrame + static_cast<int>(320 / note.speed) - 1;
            const int key = FolderLaneKeys[note.lane];
            if (note.kind == 1) {
                keys.insert({edge, {key, true}});
                keys.insert({edge + note.holdLength / 2, {key, false}});
                continue;
            }
            const int offset = Offsets[i % std::size(Offsets)];
            if (offset != 99) {
                keys.insert({edge + offset, {key, true}});
                keys.insert({edge + offset + 2, {key, false}});
            }
        }
        const int pauseAt = (keys.begin()->first + keys.rbegin()->first) / 2;
        bool paused = false;
        for (int frame = 0; frame < 3000 && Top() == SceneIdGame; ++frame) {
            if (game.GetPhase() == Playing) {
                const int clock = game.GetClock();
                while (!keys.empty() && keys.begin()->first <= clock) {
                    setKey(keys.begin()->second.first, keys.begin()->second.second);
                    keys.erase(keys.begin());
                }
                if (!paused && clock >= pauseAt) {
                    paused = true;
                    Press(KeyEscape);
                    ASSERT_EQ(Top(), SceneIdPause);
                    for (int i = 0; i < 20; ++i) {
                        step();
                    }
                    Press(KeyX); // back to the play
                    continue;
                }
            }
            step();
        }
        EXPECT_TRUE(paused);
    }
};

std::vector<fs::path> ReplayFiles() {
    std::vector<fs::path> files;
    if (fs::exists("dat/replay")) {
        for (const auto& entry : fs::directory_iterator("dat/replay")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int RunReplayCapturing(const std::string& path, std::string& out) {
    testing::internal::CaptureStdout();
    const int code = RunReplay({path});
    out = testing::internal::GetCapturedStdout();
    return code;
}

// The judgement counts of the play the result screen shows, as --replay prints them.
std::string CountsJson(AppMain& app) {
    SceneGameAccesser* play = app.GetSceneGameAccesser();
    static constexpr const char* Names[] = {"perfect", "great", "good", "bad", "miss"};
    std::string json;
    for (int grade = 0; grade < 5; ++grade) {
        json += std::string(grade > 0 ? "," : "") + "\"" + Names[grade] +
                "\":" + std::to_string(play->GetOutcome().counts[grade]);
    }
    return json;
}

// Pixels of a screenshot's rectangle within a little of the colour.
int CountPixels(const fs::path& file, int left, int top, int right, int bottom, unsigned colour) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        return -1;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            const int channels[3] = {static_cast<int>(colour >> 16 & 0xFF),
                                     static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF)};
            bool near = true;
            for (int c = 0; c < 3; ++c) {
                near = near && std::abs(pixel[c] - channels[c]) < 48;
            }
            count += near ? 1 : 0;
        }
    }
    SDL_FreeSurface(rgba);
    return count;
}

// Pixels of the rectangle that differ between two screenshots.
int CountDifferent(const fs::path& a, const fs::path& b, int left, int top, int right, int bottom) {
    SDL_Surface* first = IMG_Load(a.string().c_str());
    SDL_Surface* second = IMG_Load(b.string().c_str());
    int count = -1;
    if (first != nullptr && second != nullptr) {
        SDL_Surface* one = SDL_ConvertSurfaceFormat(first, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* two = SDL_ConvertSurfaceFormat(second, SDL_PIXELFORMAT_RGBA32, 0);
        count = 0;
        for (int y = top; y < bottom; ++y) {
            const auto* row1 = static_cast<const Uint32*>(one->pixels) + y * one->pitch / 4;
            const auto* row2 = static_cast<const Uint32*>(two->pixels) + y * two->pitch / 4;
            for (int x = left; x < right; ++x) {
                count += row1[x] != row2[x] ? 1 : 0;
            }
        }
        SDL_FreeSurface(one);
        SDL_FreeSurface(two);
    }
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return count;
}

class ReplayPlayTest : public testing::Test {
protected:
    void SetUp() override {
        kept = fs::temp_directory_path() / ("zelvonia-replay-" + std::to_string(getpid()));
    }
    void TearDown() override { fs::remove_all(kept); }

    // The game folder with the song and AUDIO_OFFSET 40.
    static void WriteGame(TempGameFolder& folder) {
        ASSERT_TRUE(WriteStandInAssets(folder.Path()));
        folder.WriteFile("system.ini",
                         "[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=0\nKEY_0=33\nKEY_1=36\nKEY_2=32\n"
                         "KEY_3=37\nAUDIO_OFFSET=40\n");
        const fs::path generated = fs::path(ZELVONIA_BINARY_DIR) / "dat" / "img";
        if (fs::is_directory(generated)) {
            fs::copy(generated, folder.Path() + "/dat/img",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        menus::SongToWrite song;
        song.title = "Imperfect";
        song.lengthSeconds = 8.0;
        song.musicSeconds = 8.5;
        song.charts[0] = ImperfectChart();
        menus::WriteSong(song);
    }
    // Keeps the game folder's dat/ beyond the game that made it.
    void Keep() {
        fs::create_directories(kept);
        fs::copy("dat", kept / "dat", fs::copy_options::recursive);
    }
    // A fresh folder with what was kept, for the headless re-judging.
    void Restore(TempGameFolder& folder) {
        fs::remove_all(folder.Path() + "/dat");
        fs::copy(kept / "dat", folder.Path() + "/dat", fs::copy_options::recursive);
    }

    fs::path kept;
};

TEST_F(ReplayPlayTest, AnImperfectPlayReJudgesToItsResultAndCanBeWatchedAgain) {
    std::string counts;
    {
        TestGame game;
        WriteGame(game.Folder());
        game.Start();
        Player player{[&](int key, bool down) { down ? game.Hold(key) : game.Release(key); },
                      [&] { game.Step(); }, &game.App()};
        player.StartPlay();
        player.PlayImperfectly();
        ASSERT_EQ(player.Top(), SceneIdClear);
        SceneGameAccesser* play = game.App().GetSceneGameAccesser();
        counts = CountsJson(game.App());
        EXPECT_GT(play->GetOutcome().counts[1] + play->GetOutcome().counts[2], 0) << counts;
        EXPECT_GT(play->GetOutcome().counts[3], 0) << counts;
        EXPECT_GT(play->GetOutcome().counts[4], 0) << counts;
        const int score = play->GetOutcome().score;

        game.Step(31 + 152); // the result is shown and kept
        const std::vector<fs::path> files = ReplayFiles();
        ASSERT_EQ(files.size(), 2U) << "the new best and the last play";
        EXPECT_EQ(files[1].filename(), "Imperfect_E.best.zrp");
        const std::string record = game.Folder().ReadFile("dat/point/Imperfect_E.sco");
        Keep();

        // R watches it again: the real play scene, marked, and the same result, which keeps nothing.
        game.Press(KeyR);
        ASSERT_TRUE(player.StepUntilTop(SceneIdGame, 300));
        game.Step(60);
        EXPECT_NE(menus::FindText(game.Backend().PresentedDraws(), "REPLAY"), nullptr);
        ASSERT_TRUE(player.StepUntilTop(SceneIdClear, 3000));
        EXPECT_EQ(CountsJson(game.App()), counts);
        EXPECT_EQ(play->GetOutcome().score, score);
        game.Step(31 + 152);
        EXPECT_NE(menus::FindText(game.Backend().PresentedDraws(), "REPLAY"), nullptr);
        EXPECT_EQ(ReplayFiles(), files) << "a replay watched is not kept again";
        EXPECT_EQ(game.Folder().ReadFile("dat/point/Imperfect_E.sco"), record);

        // Tab turns to the hit errors and back.
        game.Press(KeyTab);
        EXPECT_NE(menus::FindText(game.Backend().PresentedDraws(), "AUDIO_OFFSET 40 ms"), nullptr);
        game.Step();
        game.Press(KeyTab);
        EXPECT_EQ(menus::FindText(game.Backend().PresentedDraws(), "AUDIO_OFFSET 40 ms"), nullptr);

        // R on the music select screen watches the best replay; Escape pauses it and X goes on.
        game.Press(KeyZ);
        ASSERT_TRUE(player.StepUntilTop(SceneIdSelect, 400));
        game.Step(SelectIntroFrames + 5);
        game.Press(KeyR);
        ASSERT_TRUE(player.StepUntilTop(SceneIdGame, 400));
        game.Step(31 + 161 + 100);
        game.Press(KeyEscape);
        EXPECT_EQ(player.Top(), SceneIdPause);
        game.Step(30);
        game.Press(KeyX);
        EXPECT_EQ(player.Top(), SceneIdGame);
        ASSERT_TRUE(player.StepUntilTop(SceneIdClear, 3000));
        EXPECT_EQ(CountsJson(game.App()), counts);
        EXPECT_EQ(play->GetOutcome().score, score);
        game.Step(31 + 152);
        EXPECT_EQ(ReplayFiles(), files);

        // Once the chart changes, the select screen says so instead of playing the replay.
        game.Press(KeyZ);
        ASSERT_TRUE(player.StepUntilTop(SceneIdSelect, 400));
        game.Step(SelectIntroFrames + 5);
        game.Folder().WriteFile("dat/music/Imperfect/Imperfect/score/easy.csv",
                                ImperfectChart() + "400,0,0,0,4\n");
        const std::size_t boxes = game.Backend().MessageBoxes().size();
        game.Press(KeyR);
        game.Step(60);
        EXPECT_EQ(player.Top(), SceneIdSelect);
        ASSERT_EQ(game.Backend().MessageBoxes().size(), boxes + 1);
        EXPECT_NE(game.Backend().MessageBoxes().back().text.find("the chart has changed"), std::string::npos)
            << game.Backend().MessageBoxes().back().text;
    }

    TempGameFolder folder;
    Restore(folder);
    const std::vector<fs::path> files = ReplayFiles();
    ASSERT_EQ(files.size(), 2U);
    std::string out;
    for (const fs::path& file : files) {
        EXPECT_EQ(RunReplayCapturing(file.string(), out), 0) << out;
        EXPECT_NE(out.find(counts), std::string::npos) << out << " should hold " << counts;
    }
    EXPECT_NE(out.find("\"title\":\"Imperfect\""), std::string::npos) << out;

    // One more note in the chart: the replay is not re-judged against it.
    folder.WriteFile("dat/music/Imperfect/Imperfect/score/easy.csv", ImperfectChart() + "400,0,0,0,4\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunReplayCapturing(files[0].string(), out), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("has changed"), std::string::npos);
}

// On the real backend the music's position comes from the sound device (SDL's dummy driver), so the
// clock's corrections are those of a real play; the journal carries them to the headless re-judging.
TEST_F(ReplayPlayTest, APlayOnTheSdlBackendReJudgesHeadlessToItsResult) {
    std::string counts;
    {
        TempGameFolder folder;
        WriteGame(folder);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto owned = std::make_unique<menus::ScriptedSdl>();
        menus::ScriptedSdl* backend = owned.get();
        InstallBackend(std::move(owned));
        Input::GetInstance() = Input();
        AppMain* app = new AppMain();
        app->Startup(0);
        Player player{[&](int key, bool down) { backend->SetKeyDown(key, down); }, [&] { app->RunFrame(); },
                      app};
        player.StartPlay();
        player.PlayImperfectly();
        EXPECT_EQ(player.Top(), SceneIdClear);
        counts = CountsJson(*app);
        for (int i = 0; i < 31 + 152; ++i) {
            app->RunFrame(); // the result is kept on its first shown frame
        }
        Keep();

        // What a player sees: the page of hit errors, and the replay marked as one; X leaves it.
        const fs::path shots = fs::path(ZELVONIA_BINARY_DIR) / "screenshots";
        fs::create_directories(shots);
        player.Press(KeyTab);
        ASSERT_TRUE(backend->SaveScreenshot((shots / "result-offsets.png").string()));
        player.Press(KeyTab);
        ASSERT_TRUE(backend->SaveScreenshot((shots / "result.png").string()));
        EXPECT_GT(CountDifferent(shots / "result-offsets.png", shots / "result.png", 62, 112, 598, 388),
                  50000)
            << "the bands cover the plot";
        player.Press(KeyR);
        ASSERT_TRUE(player.StepUntilTop(SceneIdGame, 400));
        for (int i = 0; i < 31 + 161 + 120; ++i) {
            app->RunFrame();
        }
        ASSERT_TRUE(backend->SaveScreenshot((shots / "replay-play.png").string()));
        EXPECT_GT(CountPixels(shots / "replay-play.png", 110, 226, 200, 252, 0xFF4040), 20) << "REPLAY";
        player.Press(KeyX);
        EXPECT_NE(player.Top(), SceneIdGame) << "X leaves the replay";
        app->ClearScenes();
        ShutdownPlatform();
        SafeDelete<AppMain>::GetInstance()(app);
        InstallBackend(nullptr);
    }
    TempGameFolder folder;
    Restore(folder);
    const std::string best = "dat/replay/Imperfect_E.best.zrp";
    Replay replay;
    std::string problem;
    ASSERT_EQ(ReadReplayFile(best, replay, problem), ReplayStatus::Read) << problem;
    EXPECT_EQ(replay.header.audioOffsetMs, 40);
    const auto corrected = std::count_if(replay.frames.begin(), replay.frames.end(), [](ReplayFrame frame) {
        return (frame & (CorrectionForward | CorrectionBack)) != 0;
    });
    EXPECT_GT(corrected, 0) << "the clock followed the device";
    std::string out;
    EXPECT_EQ(RunReplayCapturing(best, out), 0) << out;
    EXPECT_NE(out.find(counts), std::string::npos) << out << " should hold " << counts;
}

} // namespace
