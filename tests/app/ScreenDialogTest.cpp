/*
 * Sends window messages straight to the dialog procedure and checks the button states, the global
 * window settings and system.ini. Open puts the settings into the globals and then sends
 * WM_INITDIALOG, which marks the buttons from them; clicks change only the buttons. The choice
 * reaches the globals and the file when the start button or the close box ends the dialog, so a
 * test has to open, click and leave in that order.
 */
#include "app/ScreenDialog.h"
#include "core/settings/WindowSettings.h"
#include "platform/files/IniFile.h"

#include "TestGame.h"

#include <gtest/gtest.h>

namespace {

// The dialog procedure driven message by message inside a dialog the headless backend keeps open.
class ScreenDialogTest : public ::testing::Test {
protected:
    // Initialises the dialog with the given settings.
    void Open(int style, int asking) {
        // The globals must be set before WM_INITDIALOG, because the procedure takes the initial
        // marks from them.
        windowStyle = style;
        windowStyleAsking = asking;
        EXPECT_EQ(ScreenDialogProc(dialog, WM_INITDIALOG, 0, 0), 0);
    }
    // For WM_COMMAND the control's id goes into the low word of wParam.
    int Send(unsigned message, std::uintptr_t wParam = 0) {
        return ScreenDialogProc(dialog, message, wParam, 0);
    }
    HeadlessBackend& backend() { return game.Backend(); }
    int State(int id) { return backend().DialogButtonState(id); }
    // The fallback -100 is no value these tests save, so a missing key cannot pass for a saved
    // one.
    int Ini(const char* key) { return ReadIniInt(game.Folder().Path() + "/system.ini", "Config", key, -100); }

    TestGame game;
    // The window the headless backend gives its dialog.
    static constexpr WindowHandle dialog = 2;
};

TEST_F(ScreenDialogTest, RadioButtonsAreExclusiveAndTheHighWordIsIgnored) {
    Open(3, 1);
    EXPECT_EQ(State(DialogWindow640), BST_CHECKED);
    // WM_COMMAND carries a notification code in the high word, so the procedure has to mask it off
    // before comparing ids.
    EXPECT_EQ(Send(WM_COMMAND, DialogWindow1280 | 0x00010000u), 0);
    EXPECT_EQ(State(DialogWindow640), BST_UNCHECKED);
    EXPECT_EQ(State(DialogWindow1280), BST_CHECKED);
    Send(WM_COMMAND, DialogFullScreen);
    EXPECT_EQ(State(DialogFullScreen), BST_CHECKED);
    EXPECT_EQ(State(DialogWindow1280), BST_UNCHECKED);
    Send(WM_COMMAND, DialogStartButton);
    EXPECT_EQ(windowStyle, 2);
    EXPECT_EQ(Ini("WIN_STYLE"), 2);
}

TEST_F(ScreenDialogTest, CheckBoxToggles) {
    Open(3, 1);
    EXPECT_EQ(State(DialogAskEveryStart), BST_CHECKED);
    Send(WM_COMMAND, DialogAskEveryStart);
    EXPECT_EQ(State(DialogAskEveryStart), BST_UNCHECKED);
    Send(WM_COMMAND, DialogAskEveryStart);
    EXPECT_EQ(State(DialogAskEveryStart), BST_CHECKED);
    // This third toggle leaves the box unchecked, so the saved 0 differs from the 1 the dialog
    // opened with.
    Send(WM_COMMAND, DialogAskEveryStart);
    Send(WM_COMMAND, DialogStartButton);
    EXPECT_EQ(windowStyleAsking, 0);
    EXPECT_EQ(Ini("WIN_STYLE_ASKING"), 0);
    EXPECT_EQ(Ini("WIN_STYLE"), 3);
}

TEST_F(ScreenDialogTest, OtherMessagesAndControlsChangeNothing) {
    Open(4, 1);
    const std::string before = game.Folder().ReadFile("system.ini");
    Send(WM_COMMAND, DialogPrompt);
    // A message other than WM_COMMAND must not count as a click, even when its wParam equals a
    // button's id.
    Send(WM_TOUCH, DialogFullScreen);
    Send(0x0200, DialogFullScreen);
    EXPECT_EQ(State(DialogWindow960), BST_CHECKED);
    EXPECT_EQ(State(DialogFullScreen), BST_UNCHECKED);
    EXPECT_EQ(game.Folder().ReadFile("system.ini"), before) << "nothing is saved before the dialog is left";
}

TEST_F(ScreenDialogTest, AStyleWithoutAButtonMarksNothing) {
    // The check box's own id serves as the style here. With asking at 0, a mark on the box could
    // come only from treating the style as a control id without a range check.
    Open(DialogAskEveryStart, 0);
    EXPECT_EQ(State(DialogAskEveryStart), BST_UNCHECKED);
    for (int id = DialogFullScreen; id <= DialogWindow1280; ++id) {
        EXPECT_EQ(State(id), BST_UNCHECKED);
    }
}

TEST_F(ScreenDialogTest, CloseBoxSavesThenExitsWithMinusOne) {
    Open(5, 1);
    Send(WM_COMMAND, DialogWindow640);
    try {
        // The exit surfaces as an exception out of the procedure, so reaching FAIL means that
        // WM_CLOSE returned.
        Send(WM_CLOSE);
        FAIL() << "the close box did not end the program";
    } catch (const HeadlessExit& exit) {
        EXPECT_EQ(exit.code, -1);
    }
    // The file holds the clicked style 3 instead of the opening 5, so saving came before the exit.
    EXPECT_EQ(Ini("WIN_STYLE"), 3);
    EXPECT_EQ(Ini("WIN_STYLE_ASKING"), 1);
    EXPECT_EQ(backend().ExitCode(), -1);
}

} // namespace
