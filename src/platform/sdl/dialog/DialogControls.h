#pragma once
// The controls of the window-style dialog and what the mouse and keyboard do to them, apart from
// any window: positions in dialog units, marks, the focus, and which control a click or key press
// clicks. The dialog procedure is told about clicks and sets the marks itself.
#include <SDL.h>

#include <string>
#include <vector>

enum class ControlKind { Text, Radio, Check, Button };

struct DialogControl {
    int id;
    ControlKind kind;
    std::string text;
    SDL_Rect units; // x, y, width, height in dialog units
};

class DialogControls {
public:
    static constexpr int DefaultButton = 1;

    DialogControls();

    const std::vector<DialogControl>& Controls() const { return controls; }
    static SDL_Rect ToPixels(const SDL_Rect& units);
    static SDL_Point ClientSize();

    // BST_CHECKED / BST_UNCHECKED; false for an id that is not a button.
    bool SetMark(int id, int state);
    bool SetText(int id, const std::string& text); // false for an unknown id
    int Mark(int id) const;
    int Focus() const { return focus; }

    // The id clicked by a left click at client pixel (x, y), or 0; the clicked control takes the focus.
    int ClickAt(int x, int y);
    // The id clicked by a key (Space, Enter, arrows in the radio group), or 0; Tab moves the focus.
    int PressKey(SDL_Keycode key, bool shift);

private:
    const DialogControl* Find(int id) const;
    std::vector<int> RadioGroup() const;
    std::vector<int> TabStops() const;

    std::vector<DialogControl> controls;
    std::vector<int> marks;
    int focus;
};
