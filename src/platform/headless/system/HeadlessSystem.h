#pragma once
// The simulated clock read, a seeded chance, message boxes and exits recorded, and the window-style
// dialog pressed by a script. ExitProgram does not end the process: it records the code and throws
// HeadlessExit, which a test (or the --headless command) catches where it drove the game from.
#include "platform/backend/SystemBackend.h"
#include "platform/headless/HeadlessMachine.h"
#include "platform/system/RandomNumbers.h"

#include <map>
#include <string>
#include <vector>

// Thrown by HeadlessSystem::ExitProgram in place of ending the process.
struct HeadlessExit {
    int code;
};

struct MessageBoxRecord {
    std::string text;
    std::string caption;
};

// A control id pressed in the window-style dialog, or DialogCloseBox for the close box.
constexpr int DialogCloseBox = -1;

class HeadlessSystem : public SystemBackend, protected virtual HeadlessMachine {
public:
    explicit HeadlessSystem(unsigned randomSeed) : random(randomSeed) {}

    // Controls the dialog presses in order after its initialisation (ids, or DialogCloseBox). When the
    // script runs out before the dialog ends, the start button (id 1) is pressed.
    void ScriptDialog(std::vector<int> presses) { dialogScript = std::move(presses); }

    const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes; }
    int ExitCode() const { return exitCode; } // 0 until ExitProgram was called
    int DialogButtonState(int id) const;
    std::string DialogText(int id) const; // what the dialog procedure set, "" when nothing
    int DialogResult() const { return dialogResult; }
    bool DialogShown() const { return dialogShown; }

    int NowMilliseconds() override;
    int RandomUpTo(int max) override;
    int SetLogEnabled(int on) override;
    void ShowMessageBox(const char* text, const char* caption) override;
    [[noreturn]] void ExitProgram(int code) override;

    int ShowDialog(int resourceId, DialogProc proc) override;
    int CheckDlgButton(WindowHandle dialog, int id, int state) override;
    int IsDlgButtonChecked(WindowHandle dialog, int id) override;
    int EndDialog(WindowHandle dialog, int result) override;
    int SetDlgItemText(WindowHandle dialog, int id, const char* text) override;

private:
    RandomNumbers random;
    int exitCode = 0;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<int> dialogScript;
    std::map<int, int> dialogButtons;
    std::map<int, std::string> dialogTexts;
    bool dialogShown = false;
    bool dialogEnded = false;
    int dialogResult = 0;
};
