/*
 * Stands in for the system: most calls are recorded, and a dialog is run to its end inside
 * ShowDialog. There the dialog procedure is called directly with one message after another, and it
 * answers through CheckDlgButton, SetDlgItemText and EndDialog. What it sets stays in the members
 * after ShowDialog returns, until the next accepted dialog resets it.
 */
#include "platform/headless/system/HeadlessSystem.h"

#include <cstdio>

namespace {

constexpr WindowHandle dialogWindow = 2;
constexpr int startButtonId = 1;

} // namespace

int HeadlessSystem::NowMilliseconds() {
    // Keeping the low 31 bits means the time is never negative.
    return now & 0x7FFFFFFF;
}

int HeadlessSystem::RandomUpTo(int max) {
    return random.UpTo(max);
}

int HeadlessSystem::SetLogEnabled(int on) {
    Record(Format("SetLogEnabled", on));
    return 0;
}

void HeadlessSystem::ShowMessageBox(const char* text, const char* caption) {
    messageBoxes.push_back({text, caption});
    std::fprintf(stderr, "[%s] %s\n", caption, text);
}

void HeadlessSystem::ExitProgram(int code) {
    exitCode = code;
    Record(Format("ExitProgram", code));
    // The code is stored and recorded first, since nothing after the throw runs.
    throw HeadlessExit{code};
}

int HeadlessSystem::ShowDialog(int resourceId, DialogProc proc) {
    Record(Format("ShowDialog", resourceId));
    if (resourceId != IDD_SELECT_SCREEN || proc == nullptr) {
        return -1;
    }
    // Reset before WM_INITDIALOG, so that what the procedure sets while initialising is kept.
    dialogShown = true;
    dialogEnded = false;
    dialogResult = 0;
    dialogButtons.clear();
    dialogTexts.clear();
    proc(dialogWindow, WM_INITDIALOG, 0, 0);
    // A copy, so the script itself stays for a later dialog. A script of {7, -1} sends command 7,
    // WM_CLOSE and then command 1, stopping as soon as the dialog has ended.
    std::vector<int> presses = dialogScript;
    presses.push_back(startButtonId);
    for (int press : presses) {
        if (dialogEnded) {
            break;
        }
        if (press == DialogCloseBox) {
            proc(dialogWindow, WM_CLOSE, 0, 0);
        } else {
            proc(dialogWindow, WM_COMMAND, static_cast<std::uintptr_t>(press), 0);
        }
    }
    return dialogEnded ? dialogResult : -1;
}

int HeadlessSystem::DialogButtonState(int id) const {
    const auto found = dialogButtons.find(id);
    return found == dialogButtons.end() ? BST_UNCHECKED : found->second;
}

int HeadlessSystem::CheckDlgButton(WindowHandle dialog, int id, int state) {
    if (dialog != dialogWindow) {
        return 0;
    }
    dialogButtons[id] = state;
    return 1;
}

int HeadlessSystem::IsDlgButtonChecked(WindowHandle dialog, int id) {
    return dialog == dialogWindow ? DialogButtonState(id) : BST_UNCHECKED;
}

int HeadlessSystem::SetDlgItemText(WindowHandle dialog, int id, const char* text) {
    if (dialog != dialogWindow) {
        return 0;
    }
    dialogTexts[id] = text;
    return 1;
}

std::string HeadlessSystem::DialogText(int id) const {
    const auto found = dialogTexts.find(id);
    return found == dialogTexts.end() ? std::string() : found->second;
}

int HeadlessSystem::EndDialog(WindowHandle dialog, int result) {
    if (dialog != dialogWindow) {
        return 0;
    }
    // Only marks the end; the loop in ShowDialog sees it before the next press.
    dialogEnded = true;
    dialogResult = result;
    return 1;
}
