/*
 * Handles the messages of the window-style dialog and carries its choices to system.ini. Opening
 * copies windowStyle into `selection`, clicks change that copy, and SaveChoices moves it back into
 * the shared variable before writing the file. The shared window settings must be loaded before
 * the dialog opens, because nothing here reads them from the file.
 */
#include "app/ScreenDialog.h"

#include "core/settings/Settings.h"
#include "core/settings/WindowSettings.h"

namespace {

// The style chosen so far in the open dialog.
int selection = 0;

void SaveChoices(WindowHandle dialog) {
    windowStyleAsking = IsDlgButtonChecked(dialog, DialogAskEveryStart) == BST_CHECKED ? 1 : 0;
    windowStyle = selection;
    SaveWindowSettings();
}

// The dialog is made with the game's own texts; LANGUAGE en replaces them.
void SetEnglishTexts(WindowHandle dialog) {
    static constexpr struct {
        int id;
        TextId text;
    } Controls[] = {
        {DialogPrompt, TextId::DialogPrompt},         {DialogFullScreen, TextId::DialogFullScreen},
        {DialogWindow640, TextId::DialogWindow640},   {DialogWindow960, TextId::DialogWindow960},
        {DialogWindow1280, TextId::DialogWindow1280}, {DialogAskEveryStart, TextId::DialogAskEveryStart},
        {DialogStartButton, TextId::DialogStart},
    };
    for (const auto& control : Controls) {
        SetDlgItemText(dialog, control.id, GameText(control.text, Language::English));
    }
}

} // namespace

int ScreenDialogProc(WindowHandle dialog, unsigned message, std::uintptr_t wParam, std::intptr_t) {
    switch (message) {
    case WM_INITDIALOG:
        if (LoadSettings().language == Language::English) {
            SetEnglishTexts(dialog);
        }
        if (windowStyleAsking != 0) {
            CheckDlgButton(dialog, DialogAskEveryStart, BST_CHECKED);
        }
        // Only a real style has a button; any other value marks nothing.
        if (windowStyle >= DialogFullScreen && windowStyle <= DialogWindow1280) {
            CheckDlgButton(dialog, windowStyle, BST_CHECKED);
        }
        // Starting from the stored style means that leaving without a click saves the same value
        // again, even one without a button, such as 0.
        selection = windowStyle;
        break;
    case WM_COMMAND: {
        // WM_COMMAND keeps the control id in the low 16 bits of wParam; the high word holds the
        // notification code and must be masked off.
        const int id = static_cast<int>(wParam & 0xFFFF);
        // This test and CheckRadioButton both rely on the style ids being consecutive, 2 to 5.
        if (id >= DialogFullScreen && id <= DialogWindow1280) {
            CheckRadioButton(dialog, DialogFullScreen, DialogWindow1280, id);
            selection = id;
        } else if (id == DialogAskEveryStart) {
            const bool marked = IsDlgButtonChecked(dialog, DialogAskEveryStart) == BST_CHECKED;
            CheckDlgButton(dialog, DialogAskEveryStart, marked ? BST_UNCHECKED : BST_CHECKED);
        } else if (id == DialogStartButton) {
            SaveChoices(dialog);
            EndDialog(dialog, 1);
        }
        break;
    }
    case WM_CLOSE:
        // Saving has to come before ExitProgram, which ends the run.
        SaveChoices(dialog);
        EndDialog(dialog, 1);
        ExitProgram(-1);
    default:
        break;
    }
    return 0;
}
