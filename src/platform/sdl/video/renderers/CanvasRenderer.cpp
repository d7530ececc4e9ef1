/*
 * Draw calls become textured quads or solid fills in a SoftwareCanvas held in memory, and Present
 * gets that canvas onto the screen. Images have their corners worked out first and then go through
 * Copy, while Paint translates the blend, opacity, brightness and filter state kept in the base
 * class into the canvas's terms at each call. The canvas itself is the frame, so reading it back
 * needs no SDL call; the texture is only a stop on the way to a window that needs scaling.
 */
#include "platform/sdl/video/renderers/CanvasRenderer.h"

#include "platform/platform.h"
#include "platform/sdl/video/Letterbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// A width x height rectangle at (x, y), corners in top-left, top-right, bottom-right, bottom-left order.
std::array<SDL_FPoint, 4> Corners(int x, int y, int width, int height) {
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    // The far edges are exclusive: an image 32 pixels wide at x = 10 spans 10 to 42, so a
    // neighbour placed at 42 shares its edge.
    const auto right = static_cast<float>(x + width);
    const auto bottom = static_cast<float>(y + height);
    return {SDL_FPoint{left, top}, SDL_FPoint{right, top}, SDL_FPoint{right, bottom},
            SDL_FPoint{left, bottom}};
}

} // namespace

std::unique_ptr<Renderer> CanvasRenderer::Create(SDL_Window* window, SDL_Renderer* renderer) {
    // The object owns the window and renderer before anything can fail, so the early return below
    // destroys both through the base destructor.
    std::unique_ptr<CanvasRenderer> created(new CanvasRenderer(window, renderer));
    created->frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       Letterbox::ClientWidth, Letterbox::ClientHeight);
    if (created->frame == nullptr) {
        return nullptr;
    }
    return created;
}

Picture CanvasRenderer::MakePicture(SDL_Surface* argb) {
    if (argb == nullptr) {
        return {};
    }
    Picture picture;
    picture.width = argb->w;
    picture.height = argb->h;
    // A surface in another format is replaced by a converted copy and freed, so the caller must
    // not use argb after this call. If the conversion fails, the size filled in above is dropped
    // and the result is empty.
    if (argb->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(argb);
        argb = converted;
    }
    picture.pixels = argb;
    return argb != nullptr ? picture : Picture{};
}

bool CanvasRenderer::Clear() {
    canvas.Clear();
    return true;
}

bool CanvasRenderer::Present() {
    // Whatever makes the direct route return false, even a failed window update, leads on to the
    // texture, which ShowFrame can scale.
    if (PresentUnscaled()) {
        return true;
    }
    if (SDL_UpdateTexture(frame, nullptr, canvas.Pixels(), SoftwareCanvas::Width * 4) != 0) {
        return false;
    }
    return ShowFrame();
}

bool CanvasRenderer::PresentUnscaled() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // Copying rows as they are needs equal sizes and equal layout. RGB888 keeps its colour bits
    // where ARGB8888 does and leaves the top byte unused.
    if (surface == nullptr || surface->w != SoftwareCanvas::Width || surface->h != SoftwareCanvas::Height ||
        (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
         surface->format->format != SDL_PIXELFORMAT_ARGB8888)) {
        return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    const Uint32* pixels = canvas.Pixels();
    // Row by row, because the surface's pitch may be larger than Width * 4 bytes.
    for (int y = 0; y < SoftwareCanvas::Height; ++y) {
        std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                    pixels + y * SoftwareCanvas::Width, SoftwareCanvas::Width * 4);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

// Gives the same pixels before and after Present, which only reads the canvas.
bool CanvasRenderer::ReadFrame(std::vector<Uint32>& pixels) {
    pixels.resize(static_cast<std::size_t>(Letterbox::ClientWidth * Letterbox::ClientHeight));
    std::copy(canvas.Pixels(), canvas.Pixels() + pixels.size(), pixels.begin());
    return true;
}

CanvasPaint CanvasRenderer::Paint(bool ownAlpha) const {
    CanvasPaint paint;
    // Adding wins over the other cases. Blending is chosen only when something may be less than
    // opaque: an opaque image at BlendAlpha strength 128 blends, while at 255 mix keeps its
    // default.
    if (blendMode == BlendAdd) {
        paint.mix = CanvasPaint::Add;
    } else if (ownAlpha || Opacity() != 255) {
        paint.mix = CanvasPaint::Blend;
    }
    paint.opacity = Opacity();
    paint.light = brightness;
    paint.smooth = filterMode == FilterBilinear;
    return paint;
}

int CanvasRenderer::Copy(const Picture& picture, const SDL_Rect& source, const SDL_FPoint corners[4],
                         bool ownAlpha) {
    if (picture.pixels == nullptr) {
        return -1;
    }
    canvas.CopyQuad(CanvasSource{picture.pixels, source, ownAlpha}, corners, Paint(ownAlpha));
    return 0;
}

int CanvasRenderer::PaintImage(const ImageCell& cell, int x, int y, bool ownAlpha) {
    // The temporary array behind data() lives until Copy has returned.
    return Copy(cell.picture, cell.source, Corners(x, y, cell.source.w, cell.source.h).data(), ownAlpha);
}

int CanvasRenderer::PaintImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                                      bool ownAlpha, bool flip) {
    const double width = cell.source.w * scale;
    const double height = cell.source.h * scale;
    // Mirrored first, then turned about the centre (clockwise on screen for a positive angle).
    const double halfX = flip ? -width / 2 : width / 2;
    const double halfY = height / 2;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // With y growing downwards, a 4 x 2 image turned by pi / 2 has its top-left offset (-2, -1)
    // moved to (1, -2), a clockwise quarter turn. A flip negates halfX, so the source's left edge
    // starts on the right.
    const double local[4][2] = {{-halfX, -halfY}, {halfX, -halfY}, {halfX, halfY}, {-halfX, halfY}};
    SDL_FPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {static_cast<float>(x + local[i][0] * cosine - local[i][1] * sine),
                      static_cast<float>(y + local[i][0] * sine + local[i][1] * cosine)};
    }
    return Copy(cell.picture, cell.source, corners, ownAlpha);
}

int CanvasRenderer::PaintImageQuad(const ImageCell& cell, const float xs[4], const float ys[4],
                                   bool ownAlpha) {
    const SDL_FPoint corners[4] = {{xs[0], ys[0]}, {xs[1], ys[1]}, {xs[2], ys[2]}, {xs[3], ys[3]}};
    return Copy(cell.picture, cell.source, corners, ownAlpha);
}

int CanvasRenderer::PaintRectangle(const SDL_Rect& rectangle, unsigned color, bool filled) {
    const CanvasPaint paint = Paint(false);
    const Uint32 rgb = color & 0xFFFFFF;
    if (filled) {
        canvas.Fill(rectangle, rgb, paint);
        return 0;
    }
    // The border one pixel wide, each pixel painted once.
    const auto [x, y, w, h] = rectangle;
    // The side columns leave out the corner rows, since a pixel painted twice would blend or add
    // twice. A 5 x 4 border is 5 + 5 + 2 + 2 = 14 pixels.
    canvas.Fill({x, y, w, 1}, rgb, paint);
    if (h > 1) {
        canvas.Fill({x, y + h - 1, w, 1}, rgb, paint);
    }
    canvas.Fill({x, y + 1, 1, h - 2}, rgb, paint);
    if (w > 1) {
        canvas.Fill({x + w - 1, y + 1, 1, h - 2}, rgb, paint);
    }
    return 0;
}

int CanvasRenderer::PaintPicture(const Picture& picture, int x, int y) {
    const SDL_Rect whole{0, 0, picture.width, picture.height};
    // Unlike an ImageCell, a Picture has no opaque flag, so its own alpha is respected here.
    return Copy(picture, whole, Corners(x, y, picture.width, picture.height).data(), true);
}
