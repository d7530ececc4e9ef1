#pragma once
// The game's 32 x 32 window icon (resource 100), drawn here rather than shipped as a file: four
// notes of the lane colours flying out of a ring towards the corners, on a night-blue tile.
#include <SDL.h>

class WindowIcon {
public:
    static constexpr int ResourceId = 100;
    static constexpr int Size = 32;

    // A new ARGB surface the caller frees; null if it cannot be made.
    static SDL_Surface* Create();
};
