/*
 * Draws go straight into a target texture of the client size, which Present scales into the
 * window. SDL has a single current render target, so the code keeps it on the frame texture
 * between calls: Create sets it, ShowFrame moves it to the window, and Present moves it back. Each
 * image draw first calls Prepare, because filter, blend mode and modulation are stored on the
 * texture and would otherwise carry over from the previous draw. Quads take one of two routes, a
 * rectangle copy when their edges lie along the axes and two triangles when they do not.
 */
#include "platform/sdl/video/renderers/GpuRenderer.h"

#include "platform/platform.h"
#include "platform/sdl/video/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Corners this close are one: a quad whose edges are this straight is drawn as a rectangle.
constexpr float QuadEpsilon = 1.0e-3f;

// Absolute tolerance in pixels, meant for screen coordinates: 10.0004 and 10 count as equal,
// 10.002 and 10 do not.
bool Near(float a, float b) {
    return std::abs(a - b) < QuadEpsilon;
}

} // namespace

std::unique_ptr<Renderer> GpuRenderer::Create(SDL_Window* window, SDL_Renderer* renderer) {
    std::unique_ptr<GpuRenderer> created(new GpuRenderer(window, renderer));
    created->frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       Letterbox::ClientWidth, Letterbox::ClientHeight);
    // Selecting the target here lets drawing start before the first Clear. On failure the
    // unique_ptr destroys the frame, renderer and window together.
    if (created->frame == nullptr || SDL_SetRenderTarget(renderer, created->frame) != 0) {
        return nullptr;
    }
    return created;
}

Picture GpuRenderer::MakePicture(SDL_Surface* argb) {
    if (argb == nullptr) {
        return {};
    }
    // The size is copied before the surface is freed; PaintImageQuad later divides by it to get
    // texture coordinates. The surface is consumed even when no texture could be made.
    Picture picture;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.texture = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    return picture.texture != nullptr ? picture : Picture{};
}

bool GpuRenderer::Clear() {
    // The target is selected again so that the clear reaches the frame and not the window.
    SDL_SetRenderTarget(renderer, frame);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return SDL_RenderClear(renderer) == 0;
}

bool GpuRenderer::Present() {
    const bool shown = ShowFrame();
    // ShowFrame leaves the window as the target. Without this line, later draws would bypass the
    // frame and be missing from the next ReadFrame. It runs even if showing failed.
    SDL_SetRenderTarget(renderer, frame);
    return shown;
}

bool GpuRenderer::ReadFrame(std::vector<Uint32>& pixels) {
    pixels.resize(static_cast<std::size_t>(Letterbox::ClientWidth * Letterbox::ClientHeight));
    // SDL reads back from the current target, so the frame must be selected first. Rows are
    // packed, 4 bytes a pixel.
    SDL_SetRenderTarget(renderer, frame);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                Letterbox::ClientWidth * 4) == 0;
}

void GpuRenderer::Prepare(SDL_Texture* texture, bool ownAlpha, bool modulate) {
    SDL_SetTextureScaleMode(texture,
                            filterMode == FilterBilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Blending is the starting point, so an image whose own alpha counts is blended even under
    // BlendNone. An opaque one gets the straight copy only at full opacity; at BlendAlpha strength
    // 128 it still blends.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (blendMode == BlendAdd) {
        mode = SDL_BLENDMODE_ADD;
    } else if (!ownAlpha && Opacity() == 255) {
        mode = SDL_BLENDMODE_NONE; // nothing to blend: a straight copy is much cheaper
    }
    SDL_SetTextureBlendMode(texture, mode);
    // Geometry takes brightness and opacity from its vertices; the texture must not apply them again.
    if (modulate) {
        SDL_SetTextureColorMod(texture, brightness.r, brightness.g, brightness.b);
        SDL_SetTextureAlphaMod(texture, Opacity());
    } else {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
}

int GpuRenderer::PaintImage(const ImageCell& cell, int x, int y, bool ownAlpha) {
    Prepare(cell.picture.texture, ownAlpha, true);
    const SDL_Rect destination{x, y, cell.source.w, cell.source.h};
    return SDL_RenderCopy(renderer, cell.picture.texture, &cell.source, &destination) == 0 ? 0 : -1;
}

int GpuRenderer::PaintImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                                   bool ownAlpha, bool flip) {
    const double width = cell.source.w * scale;
    const double height = cell.source.h * scale;
    Prepare(cell.picture.texture, ownAlpha, true);
    const SDL_FRect destination{static_cast<float>(x - width / 2), static_cast<float>(y - height / 2),
                                static_cast<float>(width), static_cast<float>(height)};
    // SDL wants degrees, clockwise for positive values: pi / 2 becomes 90. The null centre passed
    // below makes it turn about the middle of the destination, which is (x, y).
    const double degrees = angle * 180.0 / std::numbers::pi;
    const int result = SDL_RenderCopyExF(renderer, cell.picture.texture, &cell.source, &destination, degrees,
                                         nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return result == 0 ? 0 : -1;
}

int GpuRenderer::PaintImageQuad(const ImageCell& cell, const float xs[4], const float ys[4], bool ownAlpha) {
    // Tests the left, right, top and bottom edges in turn. An image turned by a quarter fails
    // here, as its corners 0 and 3 no longer share an x, and goes to the triangles.
    if (Near(xs[0], xs[3]) && Near(xs[1], xs[2]) && Near(ys[0], ys[1]) && Near(ys[2], ys[3])) {
        return PaintImageRectangle(cell, xs, ys, ownAlpha);
    }
    SDL_Texture* texture = cell.picture.texture;
    Prepare(texture, ownAlpha, false);
    const int textureWidth = cell.picture.width;
    const int textureHeight = cell.picture.height;
    // Geometry takes texture coordinates as fractions of the whole texture: a source at x = 64, 32
    // wide, in a texture 256 wide runs from 0.25 to 0.375.
    const float left = static_cast<float>(cell.source.x) / textureWidth;
    const float top = static_cast<float>(cell.source.y) / textureHeight;
    const float right = static_cast<float>(cell.source.x + cell.source.w) / textureWidth;
    const float bottom = static_cast<float>(cell.source.y + cell.source.h) / textureHeight;
    const SDL_Color color{brightness.r, brightness.g, brightness.b, Opacity()};
    const SDL_Vertex vertices[4] = {
        {{xs[0], ys[0]}, color, {left, top}},
        {{xs[1], ys[1]}, color, {right, top}},
        {{xs[2], ys[2]}, color, {right, bottom}},
        {{xs[3], ys[3]}, color, {left, bottom}},
    };
    // Two triangles sharing the diagonal from top-left to bottom-right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    return SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6) == 0 ? 0 : -1;
}

int GpuRenderer::PaintImageRectangle(const ImageCell& cell, const float xs[4], const float ys[4],
                                     bool ownAlpha) {
    const float width = std::abs(xs[1] - xs[0]);
    const float height = std::abs(ys[3] - ys[0]);
    // A collapsed quad covers nothing, which counts as success.
    if (width < QuadEpsilon || height < QuadEpsilon) {
        return 0;
    }
    Prepare(cell.picture.texture, ownAlpha, true);
    // SDL needs a positive size, so reversed corners become a flip: xs[0] = 100 and xs[1] = 60
    // give left 60, width 40 and a horizontal flip.
    const SDL_FRect destination{std::min(xs[0], xs[1]), std::min(ys[0], ys[3]), width, height};
    int flip = SDL_FLIP_NONE;
    flip |= xs[1] < xs[0] ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    flip |= ys[3] < ys[0] ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    const int result = SDL_RenderCopyExF(renderer, cell.picture.texture, &cell.source, &destination, 0.0,
                                         nullptr, static_cast<SDL_RendererFlip>(flip));
    return result == 0 ? 0 : -1;
}

int GpuRenderer::PaintRectangle(const SDL_Rect& rectangle, unsigned color, bool filled) {
    // Rectangles have no texture to modulate, so brightness is multiplied into the colour: channel
    // 200 under light 128 gives 200 * 128 / 255 = 100. Light 255 leaves the channel unchanged.
    const auto tinted = [](unsigned channel, Uint8 light) {
        return static_cast<Uint8>(channel * light / 255);
    };
    SDL_SetRenderDrawColor(renderer, tinted(color >> 16 & 0xFF, brightness.r),
                           tinted(color >> 8 & 0xFF, brightness.g), tinted(color & 0xFF, brightness.b),
                           Opacity());
    SDL_SetRenderDrawBlendMode(renderer, blendMode == BlendAdd     ? SDL_BLENDMODE_ADD
                                         : blendMode == BlendAlpha ? SDL_BLENDMODE_BLEND
                                                                   : SDL_BLENDMODE_NONE);
    const int result =
        filled ? SDL_RenderFillRect(renderer, &rectangle) : SDL_RenderDrawRect(renderer, &rectangle);
    return result == 0 ? 0 : -1;
}

int GpuRenderer::PaintPicture(const Picture& picture, int x, int y) {
    // Own alpha is respected, and brightness and opacity apply as they do to images.
    Prepare(picture.texture, true, true);
    const SDL_Rect destination{x, y, picture.width, picture.height};
    return SDL_RenderCopy(renderer, picture.texture, nullptr, &destination) == 0 ? 0 : -1;
}
