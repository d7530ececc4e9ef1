/*
 * Serves the game's system calls through SDL and the C++ library: time, random numbers, sleeping,
 * message boxes, program exit and the screen selection dialog. ShowDialog creates the dialog
 * window and keeps it in the dialog member while it runs; the calls that take a dialog handle work
 * on that object, and report failure or an unchecked state when there is none.
 */
#include "platform/sdl/system/SdlSystem.h"

#include "platform/sdl/text/TextDecoder.h"
#include "platform/sdl/video/VideoDriver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

SdlSystem::SdlSystem() : random(static_cast<std::mt19937::result_type>(SDL_GetPerformanceCounter())) {}

int SdlSystem::NowMilliseconds() {
    // Masked like the event stamps in the input code, so the two can be compared and neither is
    // negative.
    return static_cast<int>(TickClock::Now() & 0x7FFFFFFF);
}

int SdlSystem::RandomUpTo(int max) {
    return random.UpTo(max);
}

void SdlSystem::Sleep(int milliseconds) {
    ticks.Sleep(milliseconds);
}

// The backend writes no log file, whatever is asked.
int SdlSystem::SetLogEnabled(int) {
    return 0;
}

void SdlSystem::ShowMessageBox(const char* text, const char* caption) {
    const std::string utf8Text = TextDecoder::ToUtf8(text == nullptr ? "" : text);
    const std::string utf8Caption = TextDecoder::ToUtf8(caption == nullptr ? "" : caption);
    std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
    // Boxes come also before the window exists (a bad window style), so video is started for them.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    // Where nobody could click it, a box would wait for ever.
    if (!VideoDriver::ShowsNothing()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Caption.c_str(), utf8Text.c_str(), nullptr);
    }
    // SDL counts subsystem starts, so this undoes only the start above; video that was already
    // running stays up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlSystem::ExitProgram(int code) {
    // Runs exit handlers and static destructors, but not the destructors of objects on the
    // callers' stacks.
    std::exit(code);
}

int SdlSystem::ShowDialog(int resourceId, DialogProc proc) {
    if (resourceId != IDD_SELECT_SCREEN) {
        return -1;
    }
    // Held in the member, not a local, so that the handle-based calls find it while Run is going
    // on.
    dialog = std::make_unique<ScreenDialogWindow>();
    const int result = dialog->Run(proc);
    dialog.reset();
    return result;
}

DialogControls* SdlSystem::Dialog(WindowHandle handle) {
    return handle == ScreenDialogWindow::Handle && dialog ? &dialog->Controls() : nullptr;
}

int SdlSystem::CheckDlgButton(WindowHandle handle, int id, int state) {
    DialogControls* controls = Dialog(handle);
    return controls != nullptr && controls->SetMark(id, state) ? 1 : 0;
}

int SdlSystem::IsDlgButtonChecked(WindowHandle handle, int id) {
    DialogControls* controls = Dialog(handle);
    return controls != nullptr ? controls->Mark(id) : BST_UNCHECKED;
}

int SdlSystem::SetDlgItemText(WindowHandle handle, int id, const char* text) {
    if (handle != ScreenDialogWindow::Handle || !dialog) {
        return 0;
    }
    return dialog->SetText(id, text) ? 1 : 0;
}

int SdlSystem::EndDialog(WindowHandle handle, int result) {
    if (handle != ScreenDialogWindow::Handle || !dialog) {
        return 0;
    }
    dialog->End(result);
    return 1;
}
