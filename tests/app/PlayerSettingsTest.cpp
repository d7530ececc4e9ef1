// The player's settings as the whole game sees them: start-up, the frame-rate text, full screen at
// run time and the language of the texts around the game.
#include "app/ScreenDialog.h"
#include "gamedata/Data.h"
#include "platform/keys/KeyCodes.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Goes after the [Config] header and ends in a line feed, so a test can append further keys
// directly behind it.
constexpr const char* Keys = "KEY_0=33\nKEY_1=36\nKEY_2=32\nKEY_3=37\n";
constexpr int KeyF11 = keys::F11;
constexpr int KeyReturn = keys::Return;
constexpr int KeyLeftAlt = keys::LeftAlt;

// Collects the text draws of the last presented frame in draw order. The result is empty when the
// frame drew no text, which is how a hidden frame-rate text shows up.
std::vector<std::string> Texts(TestGame& game) {
    std::vector<std::string> texts;
    for (const DrawCall& call : game.Backend().PresentedDraws()) {
        if (call.kind == DrawCall::Kind::Text) {
            texts.push_back(call.text);
        }
    }
    return texts;
}

TEST(PlayerSettingsTest, FrameRateTextFollowsShowFpsAndTheLanguage) {
    // The first row has neither key: the frame-rate text is on by default and uses a full-width
    // colon without a space. LANGUAGE=en switches to an ASCII colon followed by a space.
    const struct {
        const char* settings;
        const char* text; // nullptr: no frame-rate text
    } cases[] = {{"", "FPS：0.00"}, {"SHOW_FPS=0\n", nullptr}, {"LANGUAGE=en\n", "FPS: 0.00"}};
    for (const auto& c : cases) {
        TestGame game;
        game.Folder().WriteFile("system.ini", std::string("[Config]\nWIN_STYLE=3\n") + Keys + c.settings);
        game.Start();
        // Two frames are far short of a full 60-frame window, so the rate still reads 0.00.
        game.Step(2);
        const std::vector<std::string> texts = Texts(game);
        if (c.text == nullptr) {
            EXPECT_TRUE(texts.empty()) << c.settings;
        } else {
            // Comparing the whole list also proves that the frame-rate text is the sole text in
            // the frame.
            EXPECT_EQ(texts, std::vector<std::string>{c.text}) << c.settings;
        }
    }
}

TEST(PlayerSettingsTest, EffectVolumeIsAppliedAtStart) {
    TestGame game;
    // The sound files must exist before Start, because a sound that fails to load gets the handle
    // -1 and would have no volume to check.
    WriteStandInAssets(game.Folder().Path());
    game.Folder().WriteFile("system.ini", std::string("[Config]\nWIN_STYLE=3\nSE_VOLUME=50\n") + Keys);
    game.Start();
    const Data* data = game.App().GetData();
    // SE_VOLUME=50 is half of 255, that is 127.5, and 128 is expected, so the conversion must
    // round up here; truncating would give 127.
    EXPECT_EQ(game.Backend().SoundVolume(data->seChi), 128);
    EXPECT_EQ(game.Backend().SoundVolume(data->seClick), 128);
    EXPECT_EQ(game.Backend().SoundVolume(data->seTitleBGM), 255) << "music follows MUSIC_VOLUME";
}

// The parameter is the set of keys held down together, so one test body covers a single key and a
// combination.
class FullScreenKeysTest : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(FullScreenKeysTest, SwitchToFullScreenAndBackAndSaveTheStyle) {
    TestGame game;
    // Style 4 is the window scaled by 1.5, which the way back must restore. WIN_STYLE_ASKING=0
    // keeps the dialog out of the start.
    game.Folder().WriteFile("system.ini", std::string("[Config]\nWIN_STYLE=4\nWIN_STYLE_ASKING=0\n") + Keys);
    game.Start();
    // Start has already logged its own setup calls; remembering their number lets the test look at
    // just those the key press adds.
    const std::size_t setup = game.Backend().SetupCalls().size();
    const auto press = [&] {
        for (int key : GetParam()) {
            game.Backend().SetKeyDown(key, true);
        }
        game.Step(3); // held over several frames: one switch
        for (int key : GetParam()) {
            game.Backend().SetKeyDown(key, false);
        }
        // One frame with the keys up lets the second press() count as a new press instead of a
        // continued hold.
        game.Step(1);
    };
    press();
    // Takes everything logged since start-up, so a switch repeated while the keys are held would
    // lengthen the list and fail.
    const std::vector<std::string> full(game.Backend().SetupCalls().begin() + static_cast<long>(setup),
                                        game.Backend().SetupCalls().end());
    EXPECT_EQ(full, (std::vector<std::string>{"SetWindowed 0", "SetWindowScale 1 -1"}));
    EXPECT_NE(game.Folder().ReadFile("system.ini").find("WIN_STYLE=2"), std::string::npos);
    press();
    // The log now holds the calls of both switches, so the last two entries are those of the
    // return to the window.
    const std::vector<std::string> back(game.Backend().SetupCalls().end() - 2,
                                        game.Backend().SetupCalls().end());
    EXPECT_EQ(back, (std::vector<std::string>{"SetWindowed 1", "SetWindowScale 1.5 -1"}));
    EXPECT_NE(game.Folder().ReadFile("system.ini").find("WIN_STYLE=4"), std::string::npos);
    // Saving the new style must leave the asking flag at the value the file started with.
    EXPECT_NE(game.Folder().ReadFile("system.ini").find("WIN_STYLE_ASKING=0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keys, FullScreenKeysTest,
                         ::testing::Values(std::vector<int>{KeyF11},
                                           std::vector<int>{KeyLeftAlt, KeyReturn}));

TEST(PlayerSettingsTest, EnterWithoutAltIsNoSwitch) {
    TestGame game;
    game.Start();
    // Return held alone may not add a single setup call, which an unchanged log size shows.
    const std::size_t setup = game.Backend().SetupCalls().size();
    game.Backend().SetKeyDown(KeyReturn, true);
    game.Step(2);
    EXPECT_EQ(game.Backend().SetupCalls().size(), setup);
}

TEST(PlayerSettingsTest, EnglishWarningsAndDialog) {
    TestGame game;
    // Style 9 has no window mode behind it, so pressing the start button leads on to the
    // invalid-style warning. One run thus covers both the dialog texts and the message box in
    // English.
    game.Folder().WriteFile("system.ini", "[Config]\nWIN_STYLE=9\nWIN_STYLE_ASKING=1\nLANGUAGE=en\n");
    game.Backend().ScriptDialog({DialogStartButton});
    // The headless program exit is an exception, so Start returning normally means the warning did
    // not stop the game.
    try {
        game.Start();
        FAIL() << "start-up went on";
    } catch (const HeadlessExit& exit) {
        EXPECT_EQ(exit.code, -1);
    }
    EXPECT_EQ(game.Backend().DialogText(DialogPrompt), "Choose the window mode");
    EXPECT_EQ(game.Backend().DialogText(DialogStartButton), "Start");
    EXPECT_EQ(game.Backend().DialogText(DialogWindow1280), "Window (1280×960)");
    ASSERT_EQ(game.Backend().MessageBoxes().size(), 1u);
    EXPECT_EQ(game.Backend().MessageBoxes()[0].text, "The WindowStyle value is invalid #AppMain");
}

TEST(PlayerSettingsTest, JapaneseDialogKeepsItsOwnTexts) {
    TestGame game;
    // There is no LANGUAGE key, so the dialog runs in the default language. No button is scripted
    // either, and Start still gets past the dialog.
    game.Folder().WriteFile("system.ini", std::string("[Config]\nWIN_STYLE=3\nWIN_STYLE_ASKING=1\n") + Keys);
    game.Start();
    EXPECT_TRUE(game.Backend().DialogShown());
    EXPECT_EQ(game.Backend().DialogText(DialogPrompt), "");
}

} // namespace
