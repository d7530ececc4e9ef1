#pragma once
// The clock, chance, and what the operating system shows or does for the game: message boxes, the
// window-style dialog, the end of the program.
#include "platform/platform.h"

class SystemBackend {
public:
    virtual ~SystemBackend() = default;

    virtual int NowMilliseconds() = 0;
    virtual int RandomUpTo(int max) = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual int SetLogEnabled(int on) = 0;
    virtual void ShowMessageBox(const char* text, const char* caption) = 0;
    [[noreturn]] virtual void ExitProgram(int code) = 0;

    virtual int ShowDialog(int resourceId, DialogProc proc) = 0;
    virtual int CheckDlgButton(WindowHandle dialog, int id, int state) = 0;
    virtual int IsDlgButtonChecked(WindowHandle dialog, int id) = 0;
    virtual int EndDialog(WindowHandle dialog, int result) = 0;
    virtual int SetDlgItemText(WindowHandle dialog, int id, const char* text) = 0;
};
