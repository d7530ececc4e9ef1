#pragma once
// The window-style dialog as a small window of its own with a modal loop, shown before the game
// window exists. The dialog procedure hears WM_INITDIALOG, WM_COMMAND for each click and WM_CLOSE
// for the close box, and ends the loop with EndDialog.
#include "platform/platform.h"
#include "platform/sdl/dialog/DialogControls.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>

class ScreenDialogWindow {
public:
    static constexpr WindowHandle Handle = 2;

    ScreenDialogWindow() = default;
    ~ScreenDialogWindow();
    ScreenDialogWindow(const ScreenDialogWindow&) = delete;
    ScreenDialogWindow& operator=(const ScreenDialogWindow&) = delete;

    DialogControls& Controls() { return controls; }
    void End(int result);
    // Changes a control's text; false for an unknown id.
    bool SetText(int id, const std::string& text);
    // The value given to End; -1 when no window can be opened.
    int Run(DialogProc proc);

private:
    bool Open();
    void Close();
    void Dispatch(DialogProc proc, const SDL_Event& event);
    void Draw();
    void DrawControl(const DialogControl& control);
    SDL_Texture* Label(const DialogControl& control);

    DialogControls controls;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    std::map<int, SDL_Texture*> labels;
    bool videoStarted = false;
    bool ended = false;
    int result = 0;
};
