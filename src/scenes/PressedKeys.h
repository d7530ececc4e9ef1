#pragma once
// What the menus ask of this frame's input: a pad bit or a key that went down on this frame.
#include "input/Input.h"

inline bool Pressed(int bit) {
    return Input::GetInstance().GetPadHeld(bit) == 1;
}

inline bool KeyPressed(int code) {
    return Input::GetInstance().GetKeyHeld(code) == 1;
}
