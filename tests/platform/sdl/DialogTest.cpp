/*
 * Tests the window style dialog on two levels. DialogControls is driven directly for layout, hit
 * testing, focus and marks. SdlBackend::ShowDialog is then run against SDL events queued
 * beforehand, with a recording dialog procedure that answers through the platform's functions. The
 * procedure writes to file-level variables, which the fixture resets before each test.
 */
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/dialog/DialogControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Works out the point from a fresh DialogControls, so the clicks follow the layout instead of
// repeating its numbers. An unknown id fails the test and still returns a point, since the
// function has to return something.
SDL_Point CentreOf(int id) {
    DialogControls controls;
    for (const DialogControl& control : controls.Controls()) {
        if (control.id == id) {
            const SDL_Rect area = DialogControls::ToPixels(control.units);
            return {area.x + area.w / 2, area.y + area.h / 2};
        }
    }
    ADD_FAILURE() << "no control " << id;
    return {0, 0};
}

} // namespace

TEST(DialogControlsTest, ControlsSitAtTheirDialogUnitPositions) {
    struct Case {
        int id;
        SDL_Rect pixels;
    };
    const Case cases[] = {
        {100, {9, 9, 175, 19}},  {2, {26, 38, 175, 19}}, {5, {26, 122, 175, 19}},
        {6, {44, 150, 175, 19}}, {1, {61, 178, 70, 38}},
    };
    DialogControls controls;
    for (const Case& c : cases) {
        const auto found = std::find_if(controls.Controls().begin(), controls.Controls().end(),
                                        [&](const DialogControl& control) { return control.id == c.id; });
        ASSERT_NE(found, controls.Controls().end());
        const SDL_Rect got = DialogControls::ToPixels(found->units);
        EXPECT_TRUE(SDL_RectEquals(&got, &c.pixels))
            << c.id << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
    }
    // The text ends at 9 + 175 = 184 and the button at 178 + 38 = 216, so 193 by 225 leaves 9
    // pixels to the right and below, the same as the margin at the top left.
    EXPECT_EQ(DialogControls::ClientSize().x, 193);
    EXPECT_EQ(DialogControls::ClientSize().y, 225);
}

TEST(DialogControlsTest, ClicksHitTheControlUnderThePointer) {
    DialogControls controls;
    for (int id : {1, 2, 3, 4, 5, 6}) {
        const SDL_Point centre = CentreOf(id);
        EXPECT_EQ(controls.ClickAt(centre.x, centre.y), id);
        // A click moves the focus as well as reporting the id, so later keys start from the
        // clicked control.
        EXPECT_EQ(controls.Focus(), id);
    }
    const SDL_Point text = CentreOf(100);
    EXPECT_EQ(controls.ClickAt(text.x, text.y), 0); // the static text is not a button
    EXPECT_EQ(controls.ClickAt(2, 2), 0);
}

TEST(DialogControlsTest, KeyboardMovesTheFocusAndClicks) {
    DialogControls controls;
    // Marking a button does not move the focus, which still starts on 2. The mark decides where
    // Tab enters the radio group.
    controls.SetMark(4, BST_CHECKED);
    struct Step {
        SDL_Keycode key;
        bool shift;
        // The id PressKey reports as clicked, or 0 when the key only moved the focus or did
        // nothing.
        int clicked;
        int focus;
    };
    // Tab treats the radio buttons 2 to 5 as one stop, followed by 6 and 1 and then the group
    // again. The arrow keys report clicks on 3, 2 and 5, yet Tab later returns to 4: PressKey
    // leaves the marks alone, and changing them is up to whoever handles the click.
    const Step steps[] = {
        {SDLK_DOWN, false, 3, 3}, // from the first radio button, choosing what it lands on
        {SDLK_UP, false, 2, 2},   {SDLK_UP, false, 5, 5}, // wraps round the group
        {SDLK_TAB, false, 0, 6},  {SDLK_SPACE, false, 6, 6},  {SDLK_DOWN, false, 0, 6},
        {SDLK_TAB, false, 0, 1},  {SDLK_TAB, false, 0, 4}, // back to the group's marked button
        {SDLK_TAB, true, 0, 1},   {SDLK_SPACE, false, 1, 1},  {SDLK_RETURN, false, 1, 1},
        {SDLK_TAB, false, 0, 4},  {SDLK_RETURN, false, 1, 4}, // Enter presses the button from anywhere
    };
    for (const Step& step : steps) {
        EXPECT_EQ(controls.PressKey(step.key, step.shift), step.clicked) << SDL_GetKeyName(step.key);
        EXPECT_EQ(controls.Focus(), step.focus) << SDL_GetKeyName(step.key);
    }
}

TEST(DialogControlsTest, OnlyButtonsCarryMarks) {
    DialogControls controls;
    EXPECT_TRUE(controls.SetMark(6, BST_CHECKED));
    EXPECT_EQ(controls.Mark(6), BST_CHECKED);
    // Control 100 exists but is static text, and 42 does not exist. Both are refused, and asking
    // for the mark of an unknown id gives unchecked.
    EXPECT_FALSE(controls.SetMark(100, BST_CHECKED));
    EXPECT_FALSE(controls.SetMark(42, BST_CHECKED));
    EXPECT_EQ(controls.Mark(42), BST_UNCHECKED);
}

namespace {

struct Message {
    unsigned message;
    std::uintptr_t wParam;
};

// The dialog procedure is a plain function and cannot capture anything, so what it sees is kept
// here for the tests to read.
std::vector<Message> messages;
int checkedWhenEnded = 0;

// A procedure that behaves like the game's, through the platform's functions: radio buttons choose, the
// button and the close box end.
int TestDialogProc(WindowHandle dialog, unsigned message, std::uintptr_t wParam, std::intptr_t) {
    messages.push_back({message, wParam});
    // The control id sits in the low 16 bits of wParam.
    const int id = static_cast<int>(wParam & 0xFFFF);
    if (message == WM_INITDIALOG) {
        // Gives the group its first mark, so 4 is what a dialog closed without any choice reports.
        CheckDlgButton(dialog, 4, BST_CHECKED);
    } else if (message == WM_COMMAND && id >= 2 && id <= 5) {
        // The dialog does not mark the chosen button by itself, so the procedure moves the mark
        // within 2 to 5.
        CheckRadioButton(dialog, 2, 5, id);
    } else if ((message == WM_COMMAND && id == 1) || message == WM_CLOSE) {
        // The marks are read before EndDialog because they can only be asked for while the dialog
        // is open.
        for (int radio = 2; radio <= 5; ++radio) {
            if (IsDlgButtonChecked(dialog, radio) == BST_CHECKED) {
                checkedWhenEnded = radio;
            }
        }
        // Different results, 7 for the close box and 1 for the button, let a test tell from
        // ShowDialog's return value which way the dialog ended.
        EndDialog(dialog, message == WM_CLOSE ? 7 : 1);
    }
    return 0;
}

void Push(const SDL_Event& event) {
    // SDL_PushEvent wants a pointer to a non-const event and puts its own copy in the queue, so a
    // local copy is enough.
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
}

void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    Push(event);
}

void PushClick(SDL_Point at) {
    SDL_Event event{};
    // Only the release is sent, so the dialog has to act on the button going up, with no press
    // before it.
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = at.x;
    event.button.y = at.y;
    Push(event);
}

SdlBackend& InstallSdl() {
    auto owned = std::make_unique<SdlBackend>();
    // The reference is taken before ownership moves to the platform, and it holds until another
    // backend is installed.
    SdlBackend& installed = *owned;
    InstallBackend(std::move(owned));
    return installed;
}

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        messages.clear();
        checkedWhenEnded = 0;
        // Video is started here so that the scripted events can be queued before the dialog opens.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    }
    // What a dialog left unread (a close box's quit, a key after the end) is not the next test's.
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        InstallBackend(nullptr);
    }

    // Runs while the fixture is constructed, before SetUp. TearDown installs a null backend, after
    // which this reference must not be used.
    SdlBackend& backend = InstallSdl();
};

} // namespace

TEST_F(DialogWindowTest, KeysAndClicksReachTheProcedureUntilItEndsTheDialog) {
    PushKey(SDLK_TAB);      // focus from the radio group to the check box
    PushKey(SDLK_SPACE);    // command 6
    PushClick(CentreOf(3)); // command 3
    PushKey(SDLK_RETURN);   // command 1: ends
    PushKey(SDLK_SPACE);    // never seen
    // The call returns only when the dialog has ended, which is why the whole script is queued
    // first. Its result is the value the procedure gave to EndDialog.
    EXPECT_EQ(backend.ShowDialog(IDD_SELECT_SCREEN, &TestDialogProc), 1);
    // Tab only moves the focus and sends no message. The second Space comes after the end and must
    // not appear either.
    const std::vector<std::pair<unsigned, std::uintptr_t>> expected = {
        {WM_INITDIALOG, 0}, {WM_COMMAND, 6}, {WM_COMMAND, 3}, {WM_COMMAND, 1}};
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].message, expected[i].first) << i;
        EXPECT_EQ(messages[i].wParam, expected[i].second) << i;
    }
    // The click on 3 took the mark away from 4, which was set when the dialog started.
    EXPECT_EQ(checkedWhenEnded, 3);
}

TEST_F(DialogWindowTest, TheCloseBoxSendsWmClose) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // A quit event reaches the procedure as WM_CLOSE, and the dialog ends because the procedure
    // calls EndDialog with 7.
    EXPECT_EQ(backend.ShowDialog(IDD_SELECT_SCREEN, &TestDialogProc), 7);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].message, WM_CLOSE);
    EXPECT_EQ(checkedWhenEnded, 4);
}

TEST_F(DialogWindowTest, OnlyTheWindowStyleDialogExistsAndItsButtonsLiveWhileItIsOpen) {
    // An unknown dialog id gives -1 without the procedure being called even once.
    EXPECT_EQ(backend.ShowDialog(IDD_SELECT_SCREEN + 1, &TestDialogProc), -1);
    EXPECT_TRUE(messages.empty());
    // No dialog is open now, so marking, asking and ending must all do nothing and say so in their
    // results.
    EXPECT_EQ(backend.CheckDlgButton(2, 4, BST_CHECKED), 0);
    EXPECT_EQ(backend.IsDlgButtonChecked(2, 4), BST_UNCHECKED);
    EXPECT_EQ(backend.EndDialog(2, 1), 0);
}
