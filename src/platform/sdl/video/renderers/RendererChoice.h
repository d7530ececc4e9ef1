#pragma once
// Which renderer draws the frames, decided once when the window opens: graphics hardware through
// SDL_Renderer when there is some, else our own canvas. A software GL (Mesa's llvmpipe, softpipe or
// swrast) calls itself accelerated, but costs several times what our canvas does on the same
// processor, so it counts as no graphics hardware unless the player asks for it.
#include "platform/sdl/video/renderers/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

class RendererChoice {
public:
    enum Wish { Auto, Gpu, Canvas };

    // The RENDERER setting: "auto", "gpu" or "canvas" in any case; anything else is Auto.
    static Wish WishOf(std::string_view setting);
    // True for the GL_RENDERER strings of GL drivers that draw on the processor.
    static bool IsSoftwareGl(std::string_view glRenderer);

    // A width x height window (or desktop full screen) and its renderer; null when either cannot
    // be made (SDL_GetError tells why). Gpu takes any accelerated renderer, a software GL too; Canvas
    // never tries one; Auto goes straight to the canvas when `glRenderer` (asked beforehand, or empty)
    // names a software GL, and otherwise still asks the accelerated renderer's GL itself. Where the
    // video driver shows nothing, the canvas draws whatever the wish.
    static std::unique_ptr<Renderer> Open(const std::string& title, int width, int height, bool fullScreen,
                                          SDL_Surface* icon, Wish wish, const std::string& glRenderer);
};
