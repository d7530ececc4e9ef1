/*
 * Drives the options screen by simulated keys on the headless backend and checks the settings, the
 * window style, the sounds, the cursor and what is read back from disk. Keys go through the
 * fixture's Press, which runs the scene's Update. Changes land in context.data.settings and the
 * global windowStyle at once, while the files follow only when X leaves the screen. The fake
 * context records scene changes and link restarts as strings in moves, so the tests can check
 * their order.
 */
#include "scenes/menus/SceneOptions.h"

#include "FakeContext.h"
#include "TestKeys.h"
#include "core/settings/Settings.h"
#include "core/settings/WindowSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class SceneOptionsTest : public ::testing::Test {
protected:
    // The order matters: the assets must be on disk and the backend installed before images and
    // sounds load. windowStyle and windowStyleAsking are globals that outlive a test, so they are
    // set here to give each test the same start.
    void SetUp() override {
        WriteStandInAssets(folder.Path());
        backend = &menus::InstallHeadless();
        context.data.LoadImages();
        context.data.LoadSounds();
        windowStyle = 3;
        windowStyleAsking = 0;
        scene = std::make_unique<SceneOptions>(&context);
        scene->Initialize();
    }
    // One press takes two updates, one with the key down and one with it up. Without the second,
    // the next round would look like a held key instead of a new press.
    void Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            backend->SetKeyDown(key, true);
            scene->Update();
            backend->SetKeyDown(key, false);
            scene->Update();
        }
    }
    void Down(int rows = 1) { Press(KeyDown, rows); }
    // Opens the row's text with Z, erases it, types `text` and offers it with Enter.
    void Type(int item, const std::string& text) {
        // Adding ItemCount keeps the difference from going negative. A target one row above the
        // cursor takes ItemCount - 1 presses and goes round the end; a target already under the
        // cursor takes none.
        Down((item - scene->GetCursor() + SceneOptions::ItemCount) % SceneOptions::ItemCount);
        Press(KeyZ);
        EXPECT_TRUE(scene->IsTyping());
        // The old text's length is not known here, so Backspace is pressed as often as the longest
        // server has bytes.
        Press(KeyBackspace, static_cast<int>(Settings::MaxServerBytes));
        backend->TypeText(text);
        // The typed text needs an update of its own to reach the scene before Enter offers it.
        scene->Update();
        Press(KeyReturn);
    }

    TempGameFolder folder;
    HeadlessBackend* backend = nullptr;
    menus::FakeContext context;
    // Members are destroyed in reverse order, so the scene goes before the context it points to,
    // and the folder goes last.
    std::unique_ptr<SceneOptions> scene;
};

TEST_F(SceneOptionsTest, EveryChangeAppliesAtOnceAndXSavesThemAll) {
    Down();
    Press(KeyRight, 3);
    EXPECT_EQ(context.data.settings.audioOffsetMs, 3);
    Down();
    Press(KeyLeft, 2);
    EXPECT_EQ(context.data.settings.musicVolume, 90);
    Down();
    Press(KeyLeft);
    EXPECT_EQ(context.data.settings.seVolume, 95);
    // The new level must reach effects that are already loaded, while the music sound keeps its
    // full 255.
    EXPECT_EQ(backend->SoundVolume(context.data.seChi), context.data.settings.SeLevel(255));
    EXPECT_EQ(backend->SoundVolume(context.data.seClick), context.data.settings.SeLevel(255));
    EXPECT_EQ(backend->SoundVolume(context.data.seSa), 255) << "music is not an effect";
    Down();
    Press(KeyRight);
    EXPECT_FALSE(context.data.settings.fastSlow);
    Down();
    Press(KeyLeft);
    EXPECT_FALSE(context.data.settings.showFps);
    Down();
    Press(KeyRight);
    EXPECT_TRUE(context.data.settings.extras);
    Down();
    Press(KeyRight);
    EXPECT_EQ(context.data.settings.language, Language::English);
    Down();
    Press(KeyRight);
    EXPECT_EQ(windowStyle, 4);
    const std::vector<std::string>& calls = backend->SetupCalls();
    // An assertion that stops the test, because size() is unsigned and size() - 2 would wrap round
    // with fewer than two calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "SetWindowed 1");
    EXPECT_EQ(calls.back(), "SetWindowScale 1.5 -1");
    Down(SceneOptions::ItemKeyTiming - SceneOptions::ItemWindow);
    Press(KeyRight);
    EXPECT_TRUE(context.data.settings.keyTiming);
    EXPECT_TRUE(context.moves.empty()) << "nothing is saved before X";
    // Reads the file again: the offset is 3 in memory but still 0 on disk.
    EXPECT_EQ(LoadSettings().audioOffsetMs, 0);

    Press(KeyX);
    EXPECT_EQ(context.moves, (std::vector<std::string>{"pop"}));
    const Settings saved = LoadSettings();
    EXPECT_EQ(saved.audioOffsetMs, 3);
    EXPECT_EQ(saved.musicVolume, 90);
    EXPECT_EQ(saved.seVolume, 95);
    EXPECT_FALSE(saved.fastSlow);
    EXPECT_FALSE(saved.showFps);
    EXPECT_TRUE(saved.extras);
    EXPECT_EQ(saved.language, Language::English);
    EXPECT_TRUE(saved.keyTiming);
    // Cleared first, so that the 4 below can only have come from the saved window settings.
    windowStyle = 0;
    LoadWindowSettings();
    EXPECT_EQ(windowStyle, 4);
}

TEST_F(SceneOptionsTest, ValuesStopAtTheirLimitsAndTheWindowStyleGoesRound) {
    context.data.settings.audioOffsetMs = 499;
    context.data.settings.musicVolume = 5;
    Down();
    // Three steps from 499 would give 502; the value stops at 500.
    Press(KeyRight, 3);
    EXPECT_EQ(context.data.settings.audioOffsetMs, 500);
    Down();
    Press(KeyLeft, 3);
    EXPECT_EQ(context.data.settings.musicVolume, 0);
    // Music volume is row 2, so six rows down is row 8, the window style.
    Down(6);
    ASSERT_EQ(scene->GetCursor(), SceneOptions::ItemWindow);
    // Going left from style 3 gives full screen, and left again gives 5, so full screen lies
    // between the two ends of the windowed styles.
    Press(KeyLeft);
    EXPECT_EQ(windowStyle, FullScreenStyle);
    EXPECT_EQ(backend->SetupCalls()[backend->SetupCalls().size() - 2], "SetWindowed 0");
    Press(KeyLeft);
    EXPECT_EQ(windowStyle, 5);
    Down(SceneOptions::ItemCount - SceneOptions::ItemWindow);
    EXPECT_EQ(scene->GetCursor(), SceneOptions::ItemCalibration) << "the cursor goes round";
}

TEST_F(SceneOptionsTest, HeldRightRepeatsTheAudioOffsetStep) {
    Down();
    backend->SetKeyDown(KeyRight, true);
    // Frames count from 1 here. The next repeat would fall on frame 30, so 29 held frames give one
    // press and three repeats, which makes 4.
    for (int frame = 0; frame < 29; ++frame) {
        scene->Update();
    }
    backend->SetKeyDown(KeyRight, false);
    scene->Update();
    // Held 29 frames: the press, then every third frame after the twentieth (21, 24, 27).
    EXPECT_EQ(context.data.settings.audioOffsetMs, 4);
}

TEST_F(SceneOptionsTest, ZOnCalibrationOpensIt) {
    Press(KeyZ);
    EXPECT_EQ(context.moves, (std::vector<std::string>{"push " + std::to_string(SceneIdCalibration)}));
    Down();
    Press(KeyZ);
    EXPECT_EQ(context.moves.size(), 1u) << "Z does nothing on the other rows";
}

TEST_F(SceneOptionsTest, NineRowsShowAndTheListScrollsWithTheCursor) {
    EXPECT_EQ(scene->GetFirstRow(), 0);
    // The cursor reaches the last visible row without scrolling; one more row moves the list by
    // one. Going round either end brings the list to its top or its last full page.
    Down(SceneOptions::VisibleRows - 1);
    EXPECT_EQ(scene->GetFirstRow(), 0);
    Down();
    EXPECT_EQ(scene->GetCursor(), SceneOptions::ItemOnline);
    EXPECT_EQ(scene->GetFirstRow(), 1);
    Down(SceneOptions::ItemCount - SceneOptions::ItemOnline);
    EXPECT_EQ(scene->GetCursor(), SceneOptions::ItemCalibration);
    EXPECT_EQ(scene->GetFirstRow(), 0);
    Press(KeyUp);
    EXPECT_EQ(scene->GetCursor(), SceneOptions::ItemCount - 1);
    EXPECT_EQ(scene->GetFirstRow(), SceneOptions::ItemCount - SceneOptions::VisibleRows);
}

TEST_F(SceneOptionsTest, TypedServerAndNameAreCheckedBeforeTheyAreKept) {
    struct Case {
        int item;
        std::string typed;
        bool kept;
        std::string value; // the setting afterwards
    };
    const std::string longName(40, 'n');
    // The cases run in order on one scene, so a refused value must leave what the case before it
    // stored. A trailing slash is dropped, an empty server is accepted but an empty name is not,
    // and a name that is too long is cut.
    const Case cases[] = {
        {SceneOptions::ItemServer, "http://127.0.0.1:8080/", true, "http://127.0.0.1:8080"},
        {SceneOptions::ItemServer, "https://scores.example", true, "https://scores.example"},
        {SceneOptions::ItemServer, "scores.example", false, "https://scores.example"},
        {SceneOptions::ItemServer, "http://", false, "https://scores.example"},
        {SceneOptions::ItemServer, "", true, ""},
        {SceneOptions::ItemPlayerName, "瑠璃", true, "瑠璃"},
        {SceneOptions::ItemPlayerName, "", false, "瑠璃"},
        {SceneOptions::ItemPlayerName, longName, true, longName.substr(0, Settings::MaxPlayerNameBytes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.item, c.typed);
        EXPECT_EQ(scene->IsTyping(), !c.kept) << "a refused value stays open to be mended";
        const Settings& settings = context.data.settings;
        EXPECT_EQ(c.item == SceneOptions::ItemServer ? settings.server : settings.playerName, c.value);
        // The refused text must be closed, or the next case's Down presses would go to the text
        // instead of the cursor.
        if (scene->IsTyping()) {
            Press(KeyEscape);
            EXPECT_FALSE(scene->IsTyping());
        }
    }
}

TEST_F(SceneOptionsTest, KeysAreTextWhileTypingAndEscapeLeavesTheValueAsItWas) {
    context.data.settings.playerName = "Ruri";
    Down(SceneOptions::ItemPlayerName);
    Press(KeyZ);
    ASSERT_TRUE(scene->IsTyping());
    // X and the arrows are letters and cursor keys of the text now, not the screen's.
    Press(KeyX);
    Press(KeyDown);
    EXPECT_TRUE(context.moves.empty());
    EXPECT_EQ(scene->GetCursor(), SceneOptions::ItemPlayerName);
    backend->TypeText("x");
    scene->Update();
    // "Rurix" loses two letters and becomes "Rur", then "Rurko". Escape drops all of it, so the
    // next Z starts from "Ruri" again and "ko" makes "Ruriko".
    Press(KeyBackspace, 2);
    backend->TypeText("ko");
    scene->Update();
    Press(KeyEscape);
    EXPECT_FALSE(scene->IsTyping());
    EXPECT_EQ(context.data.settings.playerName, "Ruri");
    Press(KeyZ);
    backend->TypeText("ko");
    scene->Update();
    Press(KeyReturn);
    EXPECT_EQ(context.data.settings.playerName, "Ruriko");
}

TEST_F(SceneOptionsTest, XSavesTheOnlineRowsAndRestartsTheLinkOnlyWhenTheyChanged) {
    Press(KeyX);
    EXPECT_EQ(context.moves, (std::vector<std::string>{"pop"})) << "nothing online changed";
    // The first X has already left the screen, so it is entered afresh before the online rows are
    // changed.
    scene->Initialize();
    context.moves.clear();
    Down(SceneOptions::ItemOnline);
    Press(KeyRight);
    EXPECT_TRUE(context.data.settings.online);
    Type(SceneOptions::ItemServer, "http://127.0.0.1:9");
    Type(SceneOptions::ItemPlayerName, "Ruri");
    Press(KeyX);
    // The link restarts before the screen is left, and once for all three changes.
    EXPECT_EQ(context.moves, (std::vector<std::string>{"online", "pop"}));
    const Settings saved = LoadSettings();
    EXPECT_TRUE(saved.online);
    EXPECT_EQ(saved.server, "http://127.0.0.1:9");
    EXPECT_EQ(saved.playerName, "Ruri");
}

} // namespace
