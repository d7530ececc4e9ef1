/*
 * Opens the game window with one of the two kinds of renderer. Open tries the accelerated one
 * first unless the wish, a software GL name or a video driver that shows nothing rules it out, and
 * every failure there leads on to the canvas. Each attempt opens its own window, so a failed
 * accelerated attempt leaves nothing for the next one to inherit. A null result therefore means
 * that the canvas could not be set up either.
 */
#include "platform/sdl/video/renderers/RendererChoice.h"

#include "platform/sdl/video/VideoDriver.h"
#include "platform/sdl/video/renderers/CanvasRenderer.h"
#include "platform/sdl/video/renderers/GpuRenderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

SDL_Window* OpenWindow(const std::string& title, int width, int height, bool fullScreen, SDL_Surface* icon) {
    // Desktop full screen keeps the desktop's own mode, so the window may not have the width and
    // height asked for; the renderer's scaling makes up for that.
    const Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window != nullptr && icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
    }
    return window;
}

// The GL_RENDERER string of a GL renderer (whose context is current), empty for any other.
std::string GlRendererOf(const SDL_RendererInfo& info) {
    // The prefix covers SDL's "opengl", "opengles" and "opengles2" drivers.
    if (std::string_view(info.name).substr(0, 6) != "opengl") {
        return {};
    }
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // The function is looked up at run time through SDL, so this code needs no direct link to a GL
    // library.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// The accelerated renderer of a new window, when there is one that suits the wish; null otherwise,
// with the window closed again (so that no GL library stays behind it).
std::unique_ptr<Renderer> OpenGpu(const std::string& title, int width, int height, bool fullScreen,
                                  SDL_Surface* icon, RendererChoice::Wish wish) {
    SDL_Window* window = OpenWindow(title, width, height, fullScreen, icon);
    if (window == nullptr) {
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    // An explicit Gpu wish skips the name test and accepts a software GL too; Auto turns it down.
    // Create takes over both handles even when it fails, so the cleanup below is only for a
    // renderer that was missing or rejected.
    if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) == 0 &&
        (wish == RendererChoice::Gpu || !RendererChoice::IsSoftwareGl(GlRendererOf(info)))) {
        return GpuRenderer::Create(window, renderer);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    SDL_DestroyWindow(window);
    return nullptr;
}

} // namespace

RendererChoice::Wish RendererChoice::WishOf(std::string_view setting) {
    const std::string lower = Lower(setting);
    if (lower == "gpu") {
        return Gpu;
    }
    // Case does not matter, and any unrecognised setting counts as Auto.
    return lower == "canvas" ? Canvas : Auto;
}

bool RendererChoice::IsSoftwareGl(std::string_view glRenderer) {
    const std::string lower = Lower(glRenderer);
    // These must stay in lower case, as they are searched for in the lowered name. A match
    // anywhere is enough, so "Mesa LLVMpipe" counts as software.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Renderer> RendererChoice::Open(const std::string& title, int width, int height,
                                               bool fullScreen, SDL_Surface* icon, Wish wish,
                                               const std::string& glRenderer) {
    // A name already known to be software saves Auto from opening a window just to reject it.
    // OpenGpu still tests the name of the renderer it really gets.
    const bool softwareGl = wish == Auto && IsSoftwareGl(glRenderer);
    if (wish != Canvas && !softwareGl && !VideoDriver::ShowsNothing()) {
        if (auto gpu = OpenGpu(title, width, height, fullScreen, icon, wish)) {
            return gpu;
        }
    }
    // SDL would otherwise show the window's pixels through a GL texture of their own, which on a
    // machine without graphics hardware costs more than drawing the frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = OpenWindow(title, width, height, fullScreen, icon);
    if (window == nullptr) {
        return nullptr;
    }
    // This renderer only shows the finished canvas when the window needs scaling. Until Create
    // takes it over, a failure here has to close the window by hand.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return CanvasRenderer::Create(window, renderer);
}
