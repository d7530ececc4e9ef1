#pragma once
// The game numbers keys as DirectInput does (set-1 scan codes, extended keys 0x80 + code); SDL
// numbers them by USB usage. This table is the one place that knows both.
#include <SDL.h>

class KeyTable {
public:
    // 0 when the key has no DirectInput number.
    static int KeyCodeOf(SDL_Scancode scancode);
    // SDL_SCANCODE_UNKNOWN for a number outside 0..255 or one that no SDL key carries.
    static SDL_Scancode ScancodeOf(int keyCode);
};
