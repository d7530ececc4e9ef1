/*
 * Opens the window and picks what draws in it. An accelerated SDL renderer is tried unless the
 * video driver shows nothing, then SDL's software one, and the flags SDL reports decide between
 * CanvasRenderer and GpuRenderer.
 */
#include "platform/sdl/video/RendererChoice.h"

#include "platform/sdl/video/CanvasRenderer.h"
#include "platform/sdl/video/GpuRenderer.h"
#include "platform/sdl/video/VideoDriver.h"

std::unique_ptr<Renderer> RendererChoice::Open(const std::string& title, int width, int height,
                                               bool fullScreen, SDL_Surface* icon) {
    VideoDriver::PreferSoftwareWhenShowingNothing();
    const Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        return nullptr;
    }
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
    }
    SDL_Renderer* renderer = nullptr;
    if (!VideoDriver::ShowsNothing()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    SDL_RendererInfo info{};
    // Until the hand-over below, window and renderer are destroyed here on failure, the renderer
    // first because it draws into the window.
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The reported flag decides, not which of the two calls succeeded.
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return CanvasRenderer::Create(window, renderer);
    }
    return GpuRenderer::Create(window, renderer);
}
