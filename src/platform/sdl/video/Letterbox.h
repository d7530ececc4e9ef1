#pragma once
// Where the 640 x 480 picture sits in a window of any size: scaled as large as it fits, centred,
// with black bars on the sides that are left over.
#include "platform/Screen.h"

#include <SDL.h>

class Letterbox {
public:
    static constexpr int ClientWidth = ScreenWidth;
    static constexpr int ClientHeight = ScreenHeight;

    Letterbox(int outputWidth, int outputHeight);

    SDL_Rect Viewport() const { return viewport; }
    // A window pixel in client pixels; points on the bars fall outside 0..639 x 0..479.
    SDL_Point ToClient(int x, int y) const;

private:
    SDL_Rect viewport;
};
