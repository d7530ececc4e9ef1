/*
 * Holds what both kinds of renderer share: the window, the drawing state and the checks made
 * before a draw. The public Draw functions drop draws that cannot change a pixel, settle whether
 * the image's own alpha matters, and pass the rest to the virtual Paint functions. The setters
 * only store state, which the subclasses read at the next draw, so a change affects later draws
 * and not pixels already in the frame.
 */
#include "platform/sdl/video/renderers/Renderer.h"

#include "platform/platform.h"
#include "platform/sdl/video/Letterbox.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace {

Uint8 Channel(int value) {
    return static_cast<Uint8>(std::clamp(value, 0, 255));
}

} // namespace

Renderer::Renderer(SDL_Window* window, SDL_Renderer* renderer) : window(window), renderer(renderer) {}

// Goes from dependent to owner: texture, renderer, window. SDL frees a renderer's remaining
// textures with it, so texture pictures must not be used after this.
Renderer::~Renderer() {
    if (frame != nullptr) {
        SDL_DestroyTexture(frame);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

bool Renderer::ShowFrame() {
    int width = 0;
    int height = 0;
    // The window must be the target to receive the picture, and the frame texture cannot be copied
    // while it is the target itself. The target stays on the window afterwards.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const SDL_Rect viewport = Letterbox(width, height).Viewport();
    // Whole-number enlargements stay sharp; any other size is smoothed.
    const bool wholeNumber =
        viewport.w % Letterbox::ClientWidth == 0 && viewport.h % Letterbox::ClientHeight == 0;
    // A 1280 x 960 viewport is exactly twice the frame and stays sharp; 1440 x 1080 leaves a
    // remainder of 160 in width and is smoothed.
    SDL_SetTextureScaleMode(frame, wholeNumber ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const int copied = SDL_RenderCopy(renderer, frame, nullptr, &viewport);
    SDL_RenderPresent(renderer);
    return copied == 0;
}

bool Renderer::SaveFrame(const std::string& path) {
    std::vector<Uint32> pixels;
    if (!ReadFrame(pixels)) {
        return false;
    }
    // The surface borrows the vector's memory without copying it, so pixels must outlive it;
    // freeing the surface leaves that memory alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), Letterbox::ClientWidth, Letterbox::ClientHeight, 32,
                                           Letterbox::ClientWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

SDL_Point Renderer::WindowToClient(int x, int y) const {
    int width = Letterbox::ClientWidth;
    int height = Letterbox::ClientHeight;
    SDL_GetWindowSize(window, &width, &height);
    return Letterbox(width, height).ToClient(x, y);
}

int Renderer::SetFilterMode(int mode) {
    if (mode != FilterNearest && mode != FilterBilinear) {
        return -1;
    }
    filterMode = mode;
    return 0;
}

int Renderer::SetBlendMode(int mode, int param) {
    // An unknown mode is refused before anything is stored, so the earlier mode and strength stay
    // in force.
    if (mode != BlendNone && mode != BlendAlpha && mode != BlendAdd) {
        return -1;
    }
    blendMode = mode;
    blendParam = std::clamp(param, 0, 255);
    return 0;
}

int Renderer::SetBrightness(int r, int g, int b) {
    brightness = SDL_Color{Channel(r), Channel(g), Channel(b), 255};
    return 0;
}

// The strength counts only while blending: BlendNone with param 0 still draws at 255.
Uint8 Renderer::Opacity() const {
    return blendMode == BlendNone ? 255 : static_cast<Uint8>(blendParam);
}

bool Renderer::Invisible() const {
    return blendMode != BlendNone && blendParam == 0;
}

int Renderer::DrawImage(const ImageCell& cell, int x, int y, bool transparent) {
    // A skipped draw reports success. An image known to be opaque drops its transparency request,
    // which lets the painter use a plain copy.
    return Invisible() ? 0 : PaintImage(cell, x, y, transparent && !cell.opaque);
}

int Renderer::DrawImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                               bool transparent, bool flip) {
    return Invisible() ? 0 : PaintImageRotated(cell, x, y, scale, angle, transparent && !cell.opaque, flip);
}

int Renderer::DrawImageQuad(const ImageCell& cell, const float xs[4], const float ys[4], bool transparent) {
    return Invisible() ? 0 : PaintImageQuad(cell, xs, ys, transparent && !cell.opaque);
}

int Renderer::DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, bool filled) {
    if (Invisible()) {
        return 0;
    }
    // Corners may come in either order: (50, 40) to (10, 20) gives x 10, y 20, width 40, height
    // 20.
    const SDL_Rect rectangle{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    return PaintRectangle(rectangle, color, filled);
}

int Renderer::DrawPicture(const Picture& picture, int x, int y) {
    // Checked before visibility, so an empty picture is an error even at strength 0.
    if (picture.Empty()) {
        return -1;
    }
    return Invisible() ? 0 : PaintPicture(picture, x, y);
}
