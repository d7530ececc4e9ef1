/*
 * Declares the SDL side of the system backend, holding the random generator, the clock and the
 * dialog that its calls work on.
 */
#pragma once
// SDL's clock, message boxes and the window-style dialog as an SDL window.
#include "platform/backend/SystemBackend.h"
#include "platform/sdl/TickClock.h"
#include "platform/sdl/dialog/ScreenDialogWindow.h"
#include "platform/system/RandomNumbers.h"

#include <memory>

class SdlSystem : public SystemBackend {
public:
    SdlSystem();

    int NowMilliseconds() override;
    int RandomUpTo(int max) override;
    void Sleep(int milliseconds) override;
    int SetLogEnabled(int on) override;
    void ShowMessageBox(const char* text, const char* caption) override;
    [[noreturn]] void ExitProgram(int code) override;

    int ShowDialog(int resourceId, DialogProc proc) override;
    int CheckDlgButton(WindowHandle dialog, int id, int state) override;
    int IsDlgButtonChecked(WindowHandle dialog, int id) override;
    int EndDialog(WindowHandle dialog, int result) override;
    int SetDlgItemText(WindowHandle dialog, int id, const char* text) override;

private:
    // Null unless the handle is the dialog's and a dialog is open, so callers must test the
    // result.
    DialogControls* Dialog(WindowHandle handle);

    RandomNumbers random;
    TickClock ticks;
    // Set only while ShowDialog runs; empty at other times, which is how the handle-based calls
    // know to refuse.
    std::unique_ptr<ScreenDialogWindow> dialog;
};
