/*
 * Runs the whole start-up against a headless backend and checks it through the backend's ordered
 * log of setup calls, its message boxes and the system.ini left behind. Each test prepares the
 * file, the digitizer or the dialog script first and then calls Start, which reads the settings,
 * shows the dialog if asked to, applies the window style, starts the platform and loads images and
 * sounds. A start-up that gives up ends in a HeadlessExit exception, after which the log shows how
 * far it came.
 */
#include "app/ScreenDialog.h"
#include "core/Scene.h"
#include "core/settings/WindowSettings.h"
#include "gamedata/Data.h"
#include "platform/files/IniFile.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// These calls follow the window style's own and are the same for each style. Their order is part
// of the check: the title, log, icon and renderer are set before InitPlatform, the back buffer
// after it.
const std::vector<std::string> afterWindowSetup{
    "SetWindowTitle ZELVONIA", "SetLogEnabled 0", "SetWindowIcon 100",
    "SetRenderer auto",        "InitPlatform",    "SelectBackBuffer -2",
    "SetRunInBackground 1",
};

// The style line brings its own line feed, or is empty to leave the WIN_STYLE key out of the file.
std::string SystemIni(const std::string& winStyleLine, int asking) {
    return "[Config]\n" + winStyleLine + "WIN_STYLE_ASKING=" + std::to_string(asking) + "\n";
}

// The name becomes the suffix of the generated test name, so it must be unique within its suite
// and use only letters, digits and underscores.
struct StyleCase {
    const char* name;
    const char* winStyleLine;
    std::vector<std::string> windowCalls; // what the style adds after SetWindowed 1
};

class StartupStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StartupStyleTest, SetsThePlatformUpInOrder) {
    TestGame game;
    // Asking is 0, because a dialog would put a ShowDialog entry at the head of the log.
    game.Folder().WriteFile("system.ini", SystemIni(GetParam().winStyleLine, 0));
    game.Start();
    std::vector<std::string> expected{"SetWindowed 1"};
    expected.insert(expected.end(), GetParam().windowCalls.begin(), GetParam().windowCalls.end());
    expected.insert(expected.end(), afterWindowSetup.begin(), afterWindowSetup.end());
    // Kept apart from the shared list because touch registration, when there is a digitizer for
    // it, falls between that list and this last call.
    expected.push_back("SetTextStyle 3");
    // Comparing the full log catches additional and reordered calls as well as missing ones.
    EXPECT_EQ(game.Backend().SetupCalls(), expected);
    EXPECT_EQ(game.TopSceneId(), SceneIdTitle);
    EXPECT_TRUE(game.Backend().MessageBoxes().empty());
}

// Each start first calls SetWindowed 1. Full screen then revokes it with SetWindowed 0, the plain
// window adds nothing, and the two larger windows add just their scale.
INSTANTIATE_TEST_SUITE_P(Styles, StartupStyleTest,
                         ::testing::Values(StyleCase{"fullScreen", "WIN_STYLE=2\n", {"SetWindowed 0"}},
                                           StyleCase{"window", "WIN_STYLE=3\n", {}},
                                           StyleCase{"window960", "WIN_STYLE=4\n", {"SetWindowScale 1.5 -1"}},
                                           StyleCase{"window1280", "WIN_STYLE=5\n", {"SetWindowScale 2 -1"}}),
                         [](const ::testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

// The platform learns who draws the frames from system.ini before it starts; it judges the value itself.
TEST(StartupRendererTest, ThePlatformIsToldTheRendererOfSystemIniBeforeItStarts) {
    // Without a RENDERER key the platform is told auto. Any other text is passed on unchanged,
    // upper case included.
    const std::pair<const char*, const char*> cases[] = {{"", "SetRenderer auto"},
                                                         {"RENDERER=canvas\n", "SetRenderer canvas"},
                                                         {"RENDERER=GPU\n", "SetRenderer GPU"}};
    for (const auto& [line, call] : cases) {
        TestGame game;
        game.Folder().WriteFile("system.ini", SystemIni(std::string("WIN_STYLE=3\n") + line, 0));
        game.Start();
        const std::vector<std::string>& calls = game.Backend().SetupCalls();
        const auto told = std::find(calls.begin(), calls.end(), call);
        EXPECT_NE(told, calls.end()) << line;
        // Compares positions in the log: the renderer has to be named at a lower index than
        // InitPlatform.
        EXPECT_LT(told - calls.begin(), std::find(calls.begin(), calls.end(), "InitPlatform") - calls.begin())
            << line;
    }
}

struct InvalidCase {
    const char* name;
    const char* systemIni; // nullptr: no file at all
};

class StartupInvalidStyleTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(StartupInvalidStyleTest, WarnsAndExitsBeforeThePlatformStarts) {
    TestGame game;
    // A TestGame's folder comes with a usable system.ini, since other tests start without writing
    // one, so this case has to delete it.
    if (GetParam().systemIni == nullptr) {
        std::filesystem::remove(game.Folder().Path() + "/system.ini");
    } else {
        game.Folder().WriteFile("system.ini", GetParam().systemIni);
    }
    // Exiting the program is an exception in the headless backend. FAIL is reached only when Start
    // returns as if the style had been valid.
    try {
        game.Start();
        FAIL() << "start-up went on";
    } catch (const HeadlessExit& exit) {
        EXPECT_EQ(exit.code, -1);
    }
    ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(game.Backend().MessageBoxes()[0].text, "WindowStyleの値が不正 #AppMain");
    EXPECT_EQ(game.Backend().MessageBoxes()[0].caption, "caution");
    // SetWindowed 1 comes before the style is judged, so it is in the log even here. Nothing else
    // may come between it and the exit, InitPlatform in particular.
    EXPECT_EQ(game.Backend().SetupCalls(), (std::vector<std::string>{"SetWindowed 1", "ExitProgram -1"}));
    EXPECT_FALSE(game.Backend().Initialized());
}

// Zero, a number out of range, a missing key, text that is no number and a missing file all have
// to end in the same warning.
INSTANTIATE_TEST_SUITE_P(Styles, StartupInvalidStyleTest,
                         ::testing::Values(InvalidCase{"zero", "[Config]\nWIN_STYLE=0\n"},
                                           InvalidCase{"seven", "[Config]\nWIN_STYLE=7\n"},
                                           InvalidCase{"missingKey", "[Config]\nKEY_0=33\n"},
                                           InvalidCase{"garbage", "[Config]\nWIN_STYLE=three\n"},
                                           InvalidCase{"missingFile", nullptr}),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

// Without its window the game could be neither seen nor closed: it says so and stops.
TEST(StartupTest, WithoutAWindowItWarnsAndExits) {
    TestGame game;
    game.Folder().WriteFile("system.ini", SystemIni("WIN_STYLE=3\n", 0));
    // Has to be arranged before Start, since the window is opened during start-up.
    game.Backend().FailWindow();
    try {
        game.Start();
        FAIL() << "start-up went on";
    } catch (const HeadlessExit& exit) {
        EXPECT_NE(exit.code, 0);
    }
    ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(game.Backend().MessageBoxes()[0].text, "ゲームのウィンドウを開けませんでした。");
    const std::vector<std::string>& calls = game.Backend().SetupCalls();
    // Stops the test here if the log is too short, because the next lines index from its end.
    ASSERT_GE(calls.size(), 2u);
    // The exit directly follows InitPlatform, so none of the later setup calls were made without a
    // window.
    EXPECT_EQ(calls[calls.size() - 2], "InitPlatform");
    EXPECT_EQ(calls.back(), "ExitProgram 1");
}

TEST(StartupTest, MultiTouchDigitizerRegistersTheWindowAndTheHook) {
    TestGame game;
    // The 0x40 bit is the one that decides: with it the window is registered, while the 0x01 and
    // 0x80 bits of the next test register nothing.
    game.Backend().SetDigitizer(0x40 | 0x01);
    game.Start();
    const std::vector<std::string>& calls = game.Backend().SetupCalls();
    // Registration and hook come after the general setup and right before the text style, so the
    // last three entries show both their presence and their order.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"RegisterTouchWindow 0", "SetWindowHook", "SetTextStyle 3"}));
    EXPECT_TRUE(game.Backend().TouchRegistered());
    EXPECT_NE(game.Backend().InstalledHook(), nullptr);
}

TEST(StartupTest, DigitizerWithoutMultiInputRegistersNothing) {
    TestGame game;
    game.Backend().SetDigitizer(0x01 | 0x80);
    game.Start();
    EXPECT_FALSE(game.Backend().TouchRegistered());
    EXPECT_EQ(game.Backend().InstalledHook(), nullptr);
}

TEST(StartupTest, LoadsImagesSoundsAndThumbnailsInOrder) {
    TestGame game;
    // Without the files each handle would be -1, and the comparisons of load order below would
    // mean nothing.
    ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
    game.Start();
    Data* data = game.App().GetData();
    HeadlessBackend& backend = game.Backend();
    EXPECT_EQ(backend.ImagePath(data->imgBackTitle), "dat/img/backTitle.png");
    EXPECT_EQ(backend.ImagePath(data->imgWave), "dat/img/wave.png");
    // A handle cut from a grid reports the path of the whole picture it came from.
    EXPECT_EQ(backend.ImagePath(data->imgJudge2[8]), "dat/img/judge2.png");
    int width = 0;
    int height = 0;
    // The size is that of a single tile of the grid, not of the picture.
    ASSERT_EQ(GetImageSize(data->imgNote[3], &width, &height), 0);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 320);
    // Load order: the single pictures, then the grids, fonts first.
    EXPECT_LT(data->imgBackTitle, data->imgWave);
    // Handles grow with each load, so a smaller handle means an earlier load.
    EXPECT_LT(data->imgCombo2, data->imgEffect1);
    EXPECT_LT(data->imgWave, data->imgFonts[0]);
    // The last of the 256 font tiles is directly followed by the first note tile, so nothing may
    // be loaded between these two grids.
    EXPECT_EQ(data->imgFonts[255] + 1, data->imgNote[0]);
    EXPECT_LT(data->imgMeter[4], data->imgNum3[0]);
    EXPECT_LT(data->imgNum3[9], data->imgJudge2[0]);
    // Sounds: chi, select, cancel, enter, sa, bcd, titleBGM, full, piron, then the metronome click.
    const std::vector<int> soundOrder{data->seChi,   data->seSelect, data->seCancel,   data->seEnter,
                                      data->seSa,    data->seBcd,    data->seTitleBGM, data->seFull,
                                      data->sePiron, data->seClick};
    // Each handle must be exactly one above the previous, which fails if a sound is swapped,
    // missing or loaded in between.
    for (std::size_t i = 1; i < soundOrder.size(); ++i) {
        EXPECT_EQ(soundOrder[i], soundOrder[i - 1] + 1);
    }
    EXPECT_EQ(backend.SoundPath(data->seTitleBGM), "dat/se/titleBGM.ogg");
    // The ten sounds listed above are all there are; a new one changes this count and belongs in
    // the order too.
    EXPECT_EQ(backend.LiveSoundCount(), 10);
}

TEST(StartupTest, MissingFilesLeaveFailureHandlesAndTheGameRuns) {
    TestGame game;
    game.Start();
    Data* data = game.App().GetData();
    EXPECT_EQ(data->imgBackTitle, -1);
    // One tile out of the middle stands for its grid: a failed grid load puts -1 into the array
    // elements too.
    EXPECT_EQ(data->imgFonts[17], -1);
    EXPECT_EQ(data->seTitleBGM, -1);
    // Drawing and playing with failure handles must not end the loop within 100 frames.
    EXPECT_TRUE(game.Step(100));
}

// --- the window-style dialog at start-up ---------------------------------------------------------

class StartupDialogTest : public ::testing::Test {
protected:
    int IniValue(const char* key) {
        // The fallback -100 tells a key that is absent from one saved as 0.
        return ReadIniInt(game->Folder().Path() + "/system.ini", "Config", key, -100);
    }

    // Starts a second run of the game with the system.ini the first one left.
    void Restart() {
        // The file is read before reset, because the folder belongs to the game about to be
        // destroyed.
        const std::string systemIni = game->Folder().ReadFile("system.ini");
        // Destroys the first game before the second is built. Assigning the new one directly would
        // construct it while the old one is still alive.
        game.reset();
        game = std::make_unique<TestGame>();
        game->Folder().WriteFile("system.ini", systemIni);
        game->Start();
    }

    // Held by pointer so that Restart can replace the game in the middle of a test.
    std::unique_ptr<TestGame> game = std::make_unique<TestGame>();
};

TEST_F(StartupDialogTest, OpensWithTheSavedChoicesAndTheButtonStartsTheGame) {
    game->Folder().WriteFile("system.ini", SystemIni("WIN_STYLE=4\n", 1));
    game->Start();
    HeadlessBackend& backend = game->Backend();
    EXPECT_TRUE(backend.DialogShown());
    // No dialog script is set, and the dialog still ends with the start button's result.
    EXPECT_EQ(backend.DialogResult(), 1);
    EXPECT_EQ(backend.DialogButtonState(DialogWindow960), BST_CHECKED);
    EXPECT_EQ(backend.DialogButtonState(DialogAskEveryStart), BST_CHECKED);
    EXPECT_EQ(IniValue("WIN_STYLE"), 4);
    EXPECT_EQ(IniValue("WIN_STYLE_ASKING"), 1);
    const std::vector<std::string>& calls = backend.SetupCalls();
    ASSERT_GE(calls.size(), 3u);
    // The dialog comes before any other setup call and shifts the rest by one: SetWindowed 1 is at
    // index 1 and the style's own call at index 2.
    EXPECT_EQ(calls[0], "ShowDialog 101");
    EXPECT_EQ(calls[2], "SetWindowScale 1.5 -1");
}

TEST_F(StartupDialogTest, WithoutAStyleNothingIsMarkedAndTheButtonLeadsToTheWarning) {
    // The empty style line leaves WIN_STYLE out of the file, so the dialog has no style to mark.
    game->Folder().WriteFile("system.ini", SystemIni("", 1));
    EXPECT_THROW(game->Start(), HeadlessExit);
    for (int id = DialogFullScreen; id <= DialogWindow1280; ++id) {
        EXPECT_EQ(game->Backend().DialogButtonState(id), BST_UNCHECKED) << id;
    }
    // The start button saves even when nothing is marked: the key was absent before and now holds
    // 0, the style that then triggers the warning.
    EXPECT_EQ(IniValue("WIN_STYLE"), 0);
    ASSERT_EQ(game->Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(game->Backend().MessageBoxes()[0].text, "WindowStyleの値が不正 #AppMain");
}

TEST_F(StartupDialogTest, TheCloseBoxSavesTheChoiceAndEndsSilently) {
    game->Folder().WriteFile("system.ini", SystemIni("WIN_STYLE=3\n", 1));
    // The script is played in order: choose full screen, then leave by the close box instead of
    // the start button.
    game->Backend().ScriptDialog({DialogFullScreen, DialogCloseBox});
    try {
        game->Start();
        FAIL() << "the game started";
    } catch (const HeadlessExit& exit) {
        EXPECT_EQ(exit.code, -1);
    }
    // This exit has the same code -1 as the invalid-style one, so the missing message box is what
    // tells them apart.
    EXPECT_TRUE(game->Backend().MessageBoxes().empty());
    EXPECT_FALSE(game->Backend().Initialized());
    EXPECT_EQ(IniValue("WIN_STYLE"), 2);
    EXPECT_EQ(IniValue("WIN_STYLE_ASKING"), 1);

    // The next start uses the saved choice.
    Restart();
    // Asking was saved as 1, so the dialog opens again, now marked from the file of the first run.
    EXPECT_EQ(game->Backend().DialogButtonState(DialogFullScreen), BST_CHECKED);
    EXPECT_EQ(game->Backend().SetupCalls()[2], "SetWindowed 0");
}

TEST_F(StartupDialogTest, ClearingTheCheckBoxStopsTheQuestion) {
    game->Folder().WriteFile("system.ini", SystemIni("WIN_STYLE=5\n", 1));
    // The box starts out checked, so one click on it clears it before the start button saves.
    game->Backend().ScriptDialog({DialogAskEveryStart, DialogStartButton});
    game->Start();
    EXPECT_EQ(IniValue("WIN_STYLE_ASKING"), 0);
    EXPECT_EQ(IniValue("WIN_STYLE"), 5);

    Restart();
    EXPECT_FALSE(game->Backend().DialogShown());
    // Without the dialog the log begins with SetWindowed 1, so the style's call is at index 1
    // here, not 2.
    EXPECT_EQ(game->Backend().SetupCalls()[1], "SetWindowScale 2 -1");
}

TEST(WindowSettingsTest, SaveWritesBothKeysAndKeepsTheRest) {
    // The game is built but not started; its folder is where the save and load below find
    // system.ini.
    TestGame game;
    game.Folder().WriteFile("system.ini", "[Config]\nKEY_0=44\n");
    windowStyle = 4;
    windowStyleAsking = 0;
    SaveWindowSettings();
    // Overwrites both globals, so the values checked after loading can only have come from the
    // file.
    windowStyle = windowStyleAsking = 9;
    LoadWindowSettings();
    EXPECT_EQ(windowStyle, 4);
    EXPECT_EQ(windowStyleAsking, 0);
    EXPECT_EQ(ReadIniInt(game.Folder().Path() + "/system.ini", "Config", "KEY_0", 0), 44);
}

} // namespace
