/*
 * Fits the largest centred viewport of the client's proportions into an output and maps output
 * pixels back to client pixels.
 */
#include "platform/sdl/video/Letterbox.h"

#include <algorithm>
#include <cmath>

Letterbox::Letterbox(int outputWidth, int outputHeight) {
    const double scale = std::min(static_cast<double>(outputWidth) / ClientWidth,
                                  static_cast<double>(outputHeight) / ClientHeight);
    // An 800 x 480 output gives scale 1 and x 80. The minimum of 1 keeps ToClient from dividing by
    // zero.
    viewport.w = std::max(1, static_cast<int>(std::lround(ClientWidth * scale)));
    viewport.h = std::max(1, static_cast<int>(std::lround(ClientHeight * scale)));
    viewport.x = (outputWidth - viewport.w) / 2;
    viewport.y = (outputHeight - viewport.h) / 2;
}

SDL_Point Letterbox::ToClient(int x, int y) const {
    const double clientX = static_cast<double>(x - viewport.x) * ClientWidth / viewport.w;
    const double clientY = static_cast<double>(y - viewport.y) * ClientHeight / viewport.h;
    // At double size, one pixel left of the viewport is -0.5: floor gives -1, a bare cast would
    // give 0.
    return {static_cast<int>(std::floor(clientX)), static_cast<int>(std::floor(clientY))};
}
