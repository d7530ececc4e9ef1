#pragma once
// Which renderer draws the frames, decided once when the window opens: graphics hardware through
// SDL_Renderer when there is some, else our own canvas.
#include "platform/sdl/video/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>

class RendererChoice {
public:
    // A width x height window (or desktop full screen) and its renderer; null when either cannot
    // be made (SDL_GetError tells why).
    static std::unique_ptr<Renderer> Open(const std::string& title, int width, int height, bool fullScreen,
                                          SDL_Surface* icon);
};
