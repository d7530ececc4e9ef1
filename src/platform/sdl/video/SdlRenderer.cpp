/*
 * Draws frames of the client size along one of two paths chosen in Open: textures drawn into a
 * target texture when SDL's renderer is accelerated, or a SoftwareCanvas in memory when it is
 * software. A non-null canvas marks the second path, and the drawing methods branch on it. Filter,
 * blend mode and brightness stay in force until set again; Prepare turns them into texture state,
 * Paint into canvas settings. A frame runs from Clear through the draws to Present, which scales
 * it into the window. Pictures come from MakePicture after Open, since their form depends on the
 * path.
 */
#include "platform/sdl/video/SdlRenderer.h"

#include "platform/platform.h"
#include "platform/sdl/video/Letterbox.h"
#include "platform/sdl/video/VideoDriver.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Pins rather than wraps: 300 becomes 255 and -5 becomes 0.
Uint8 Channel(int value) {
    return static_cast<Uint8>(std::clamp(value, 0, 255));
}

// Corners this close are one: a quad whose edges are this straight is drawn as a rectangle.
constexpr float QuadEpsilon = 1.0e-3f;

bool Near(float a, float b) {
    return std::abs(a - b) < QuadEpsilon;
}

// A width x height rectangle at (x, y), corners in top-left, top-right, bottom-right, bottom-left order.
std::array<SDL_FPoint, 4> Corners(int x, int y, int width, int height) {
    // The right and bottom edges are exclusive: width 10 at x 5 gives edges 5 and 15, covering
    // pixels 5 to 14.
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    const auto right = static_cast<float>(x + width);
    const auto bottom = static_cast<float>(y + height);
    return {SDL_FPoint{left, top}, SDL_FPoint{right, top}, SDL_FPoint{right, bottom},
            SDL_FPoint{left, bottom}};
}

} // namespace

SdlRenderer::~SdlRenderer() {
    Close();
}

bool SdlRenderer::Open(const std::string& title, int width, int height, bool fullScreen, SDL_Surface* icon) {
    // Opening again starts from nothing. Textures made with the former renderer go with it, so
    // earlier pictures cannot be drawn afterwards.
    Close();
    VideoDriver::PreferSoftwareWhenShowingNothing();
    const Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        return false;
    }
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
    }
    if (!VideoDriver::ShowsNothing()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    SDL_RendererInfo info{};
    // Close copes with whichever members exist so far, so each failure from here on can simply
    // call it.
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) {
        Close();
        return false;
    }
    // On this path SDL's renderer only carries the finished canvas to the window, through a
    // streaming texture that Present refills.
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        canvas = std::make_unique<SoftwareCanvas>();
        frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  Letterbox::ClientWidth, Letterbox::ClientHeight);
        if (frame == nullptr) {
            Close();
            return false;
        }
        return true;
    }
    // The draws land in this texture, so they keep client coordinates whatever the window's size.
    // It becomes the target at once, so drawing does not depend on a first Clear.
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              Letterbox::ClientWidth, Letterbox::ClientHeight);
    if (frame == nullptr || SDL_SetRenderTarget(renderer, frame) != 0) {
        Close();
        return false;
    }
    return true;
}

// Takes the surface over whatever the outcome: it is freed once a texture is made or on failure,
// or kept as the picture's pixels on the canvas path. The caller must not use it again; an empty
// Picture means failure.
Picture SdlRenderer::MakePicture(SDL_Surface* argb) {
    if (argb == nullptr) {
        return {};
    }
    Picture picture;
    picture.width = argb->w;
    picture.height = argb->h;
    if (renderer == nullptr) {
        SDL_FreeSurface(argb);
        return {};
    }
    if (canvas != nullptr) {
        // The canvas path keeps its pictures in ARGB8888, so another format is converted into a
        // new surface and the old one is freed, even when the conversion fails.
        if (argb->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(argb);
            argb = converted;
        }
        picture.pixels = argb;
        return argb != nullptr ? picture : Picture{};
    }
    picture.texture = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    return picture.texture != nullptr ? picture : Picture{};
}

// Takes things down in the reverse order of their making: texture, renderer, window. Each pointer
// is nulled, so a second call, as when the destructor follows a failed Open, does nothing.
void SdlRenderer::Close() {
    canvas.reset();
    if (frame != nullptr) {
        SDL_DestroyTexture(frame);
        frame = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

bool SdlRenderer::Clear() {
    if (renderer == nullptr) {
        return false;
    }
    if (canvas != nullptr) {
        canvas->Clear();
        return true;
    }
    // Aims at the frame texture; with the window as target, the clear would miss the picture the
    // draws build up.
    SDL_SetRenderTarget(renderer, frame);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return SDL_RenderClear(renderer) == 0;
}

bool SdlRenderer::Present() {
    if (renderer == nullptr) {
        return false;
    }
    // The canvas must be uploaded before the copy below, or the window would show the previous
    // frame. The last argument is bytes per row, four for each pixel.
    if (canvas != nullptr &&
        SDL_UpdateTexture(frame, nullptr, canvas->Pixels(), SoftwareCanvas::Width * 4) != 0) {
        return false;
    }
    int width = 0;
    int height = 0;
    // Null selects the window itself. Its size is asked anew for each frame, so the letterbox
    // follows a change of size.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const SDL_Rect viewport = Letterbox(width, height).Viewport();
    // Whole-number enlargements stay sharp; any other size is smoothed.
    const bool wholeNumber =
        viewport.w % Letterbox::ClientWidth == 0 && viewport.h % Letterbox::ClientHeight == 0;
    // A 1280 x 960 viewport is exactly double and takes nearest; 1024 x 768 leaves remainders of
    // 384 and 288 and takes linear.
    SDL_SetTextureScaleMode(frame, wholeNumber ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // SDL does not keep the back buffer's contents after a present, so the bars have to be
    // blackened for each frame.
    SDL_RenderClear(renderer);
    const int copied = SDL_RenderCopy(renderer, frame, nullptr, &viewport);
    SDL_RenderPresent(renderer);
    if (canvas == nullptr) {
        // Later draws must go into the frame again, not onto the window, even if no Clear comes
        // first.
        SDL_SetRenderTarget(renderer, frame);
    }
    return copied == 0;
}

// Gives the frame at client size, without bars or scaling, as ARGB rows with no padding between
// them.
bool SdlRenderer::ReadFrame(std::vector<Uint32>& pixels) {
    if (renderer == nullptr) {
        return false;
    }
    pixels.resize(static_cast<std::size_t>(Letterbox::ClientWidth * Letterbox::ClientHeight));
    if (canvas != nullptr) {
        std::copy(canvas->Pixels(), canvas->Pixels() + pixels.size(), pixels.begin());
        return true;
    }
    // SDL reads from the current target, so the frame is selected first; the null rectangle then
    // covers the whole texture.
    SDL_SetRenderTarget(renderer, frame);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                Letterbox::ClientWidth * 4) == 0;
}

bool SdlRenderer::SaveFrame(const std::string& path) {
    std::vector<Uint32> pixels;
    if (!ReadFrame(pixels)) {
        return false;
    }
    // The surface borrows the vector's memory instead of copying it, so pixels must outlive it;
    // SDL_FreeSurface leaves borrowed pixels alone.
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

// Uses the window size and not the output size Present uses, because SDL gives mouse positions in
// window units and the two can differ on high-density displays. With no window the client size
// stands in, which maps each point to itself.
SDL_Point SdlRenderer::WindowToClient(int x, int y) const {
    int width = Letterbox::ClientWidth;
    int height = Letterbox::ClientHeight;
    if (window != nullptr) {
        SDL_GetWindowSize(window, &width, &height);
    }
    return Letterbox(width, height).ToClient(x, y);
}

int SdlRenderer::SetFilterMode(int mode) {
    if (mode != FilterNearest && mode != FilterBilinear) {
        return -1;
    }
    filterMode = mode;
    return 0;
}

// An unknown mode gives -1 and leaves both mode and parameter as they were.
int SdlRenderer::SetBlendMode(int mode, int param) {
    if (mode != BlendNone && mode != BlendAlpha && mode != BlendAdd) {
        return -1;
    }
    blendMode = mode;
    blendParam = std::clamp(param, 0, 255);
    return 0;
}

int SdlRenderer::SetBrightness(int r, int g, int b) {
    brightness = SDL_Color{Channel(r), Channel(g), Channel(b), 255};
    return 0;
}

// BlendNone ignores the parameter, so setting it with 0 still draws at full strength.
Uint8 SdlRenderer::Opacity() const {
    return blendMode == BlendNone ? 255 : static_cast<Uint8>(blendParam);
}

// At strength 0 neither blending nor adding changes the frame, so the draw methods skip the work
// and report success.
bool SdlRenderer::Invisible() const {
    return blendMode != BlendNone && blendParam == 0;
}

// Sets the texture's whole state before each draw, because cells of one grid share a texture and
// SDL keeps whatever the last draw left on it. With ownAlpha the picture's own transparency
// counts.
void SdlRenderer::Prepare(SDL_Texture* texture, bool ownAlpha, bool modulate) {
    SDL_SetTextureScaleMode(texture,
                            filterMode == FilterBilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Blending is needed for a picture with transparency even under BlendNone, and for an opaque
    // one once the opacity is below 255.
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

// Draws the cell unscaled with its top-left corner at (x, y). An invisible draw counts as success;
// -1 means no renderer or a refusal further down.
int SdlRenderer::DrawImage(const ImageCell& cell, int x, int y, bool transparent) {
    if (renderer == nullptr) {
        return -1;
    }
    if (Invisible()) {
        return 0;
    }
    // An opaque picture has no transparency to honour, and saying so lets Prepare and Paint choose
    // the cheap copy.
    const bool ownAlpha = transparent && !cell.opaque;
    if (canvas != nullptr) {
        return CopyToCanvas(cell.picture, cell.source, Corners(x, y, cell.source.w, cell.source.h).data(),
                            ownAlpha);
    }
    Prepare(cell.picture.texture, ownAlpha, true);
    const SDL_Rect destination{x, y, cell.source.w, cell.source.h};
    return SDL_RenderCopy(renderer, cell.picture.texture, &cell.source, &destination) == 0 ? 0 : -1;
}

// Here (x, y) is the centre of the picture, not its corner, and the angle is in radians.
int SdlRenderer::DrawImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                                  bool transparent, bool flip) {
    if (renderer == nullptr) {
        return -1;
    }
    if (Invisible()) {
        return 0;
    }
    const bool ownAlpha = transparent && !cell.opaque;
    const double width = cell.source.w * scale;
    const double height = cell.source.h * scale;
    if (canvas != nullptr) {
        // Mirrored first, then turned about the centre (clockwise on screen for a positive angle).
        const double halfX = flip ? -width / 2 : width / 2;
        const double halfY = height / 2;
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        const double local[4][2] = {{-halfX, -halfY}, {halfX, -halfY}, {halfX, halfY}, {-halfX, halfY}};
        SDL_FPoint corners[4];
        for (int i = 0; i < 4; ++i) {
            // With y growing downwards, a quarter turn of a 20 x 10 picture takes the top-left
            // corner from (-10, -5) to (5, -10), the top right.
            corners[i] = {static_cast<float>(x + local[i][0] * cosine - local[i][1] * sine),
                          static_cast<float>(y + local[i][0] * sine + local[i][1] * cosine)};
        }
        return CopyToCanvas(cell.picture, cell.source, corners, ownAlpha);
    }
    Prepare(cell.picture.texture, ownAlpha, true);
    const SDL_FRect destination{static_cast<float>(x - width / 2), static_cast<float>(y - height / 2),
                                static_cast<float>(width), static_cast<float>(height)};
    // SDL wants degrees, also clockwise; the null centre below makes it turn about the middle of
    // the destination, which is (x, y).
    const double degrees = angle * 180.0 / std::numbers::pi;
    const int result = SDL_RenderCopyExF(renderer, cell.picture.texture, &cell.source, &destination, degrees,
                                         nullptr, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return result == 0 ? 0 : -1;
}

// Corners come in the order top-left, top-right, bottom-right, bottom-left of the source; giving
// them in other places mirrors or distorts the picture.
int SdlRenderer::DrawImageQuad(const ImageCell& cell, const float xs[4], const float ys[4],
                               bool transparent) {
    if (renderer == nullptr) {
        return -1;
    }
    if (Invisible()) {
        return 0;
    }
    if (canvas != nullptr) {
        const SDL_FPoint corners[4] = {{xs[0], ys[0]}, {xs[1], ys[1]}, {xs[2], ys[2]}, {xs[3], ys[3]}};
        return CopyToCanvas(cell.picture, cell.source, corners, transparent && !cell.opaque);
    }
    // Upright sides with level top and bottom make a plain rectangle, perhaps mirrored, that needs
    // no triangles.
    if (Near(xs[0], xs[3]) && Near(xs[1], xs[2]) && Near(ys[0], ys[1]) && Near(ys[2], ys[3])) {
        return DrawImageRectangle(cell, xs, ys, transparent);
    }
    SDL_Texture* texture = cell.picture.texture;
    Prepare(texture, transparent && !cell.opaque, false);
    const int textureWidth = cell.picture.width;
    const int textureHeight = cell.picture.height;
    // Geometry takes texture positions as fractions of the whole picture: a cell at x 64, 32 wide,
    // in a picture 128 wide runs from 0.5 to 0.75.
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
    // Two triangles that share the diagonal from top-left to bottom-right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    return SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6) == 0 ? 0 : -1;
}

// Relies on the straight edges DrawImageQuad has checked, so corners 0, 1 and 3 are enough to
// describe the rectangle.
int SdlRenderer::DrawImageRectangle(const ImageCell& cell, const float xs[4], const float ys[4],
                                    bool transparent) {
    const float width = std::abs(xs[1] - xs[0]);
    const float height = std::abs(ys[3] - ys[0]);
    // A quad squeezed flat covers nothing and counts as drawn.
    if (width < QuadEpsilon || height < QuadEpsilon) {
        return 0;
    }
    Prepare(cell.picture.texture, transparent && !cell.opaque, true);
    // The size must be positive, so mirroring moves into the flip flags: xs[0] = 50 and xs[1] = 10
    // give x 10, width 40 and a horizontal flip.
    const SDL_FRect destination{std::min(xs[0], xs[1]), std::min(ys[0], ys[3]), width, height};
    int flip = SDL_FLIP_NONE;
    flip |= xs[1] < xs[0] ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    flip |= ys[3] < ys[0] ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    const int result = SDL_RenderCopyExF(renderer, cell.picture.texture, &cell.source, &destination, 0.0,
                                         nullptr, static_cast<SDL_RendererFlip>(flip));
    return result == 0 ? 0 : -1;
}

int SdlRenderer::DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, bool filled) {
    if (renderer == nullptr) {
        return -1;
    }
    if (Invisible()) {
        return 0;
    }
    // Opposite corners may come in either order. The larger coordinate is exclusive: x from 10 to
    // 14 gives width 4, pixels 10 to 13.
    const SDL_Rect rectangle{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    if (canvas != nullptr) {
        const CanvasPaint paint = Paint(false);
        const Uint32 rgb = color & 0xFFFFFF;
        if (filled) {
            canvas->Fill(rectangle, rgb, paint);
            return 0;
        }
        // The border one pixel wide, each pixel painted once.
        const auto [x, y, w, h] = rectangle;
        canvas->Fill({x, y, w, 1}, rgb, paint);
        if (h > 1) {
            canvas->Fill({x, y + h - 1, w, 1}, rgb, paint);
        }
        // The sides leave out the top and bottom rows; a corner painted twice would come out too
        // strong when blending or adding.
        canvas->Fill({x, y + 1, 1, h - 2}, rgb, paint);
        if (w > 1) {
            canvas->Fill({x + w - 1, y + 1, 1, h - 2}, rgb, paint);
        }
        return 0;
    }
    // Colour modulation works on textures only, so brightness is multiplied in here: channel 200
    // under light 128 gives 100.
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

// A bare Picture has no opaque flag, so its transparency is taken to matter and the straight copy
// is not used.
int SdlRenderer::DrawPicture(const Picture& picture, int x, int y) {
    if (renderer == nullptr || picture.Empty()) {
        return -1;
    }
    if (Invisible()) {
        return 0;
    }
    const SDL_Rect whole{0, 0, picture.width, picture.height};
    if (canvas != nullptr) {
        return CopyToCanvas(picture, whole, Corners(x, y, picture.width, picture.height).data(), true);
    }
    Prepare(picture.texture, true, true);
    const SDL_Rect destination{x, y, picture.width, picture.height};
    return SDL_RenderCopy(renderer, picture.texture, nullptr, &destination) == 0 ? 0 : -1;
}

// The canvas counterpart of Prepare, with the same order of choice: adding wins, then blending if
// the picture or the opacity calls for it; otherwise mix keeps its default.
CanvasPaint SdlRenderer::Paint(bool ownAlpha) const {
    CanvasPaint paint;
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

int SdlRenderer::CopyToCanvas(const Picture& picture, const SDL_Rect& source, const SDL_FPoint corners[4],
                              bool ownAlpha) {
    // Only pictures made on the canvas path have pixels; one that holds a texture is refused.
    if (picture.pixels == nullptr) {
        return -1;
    }
    canvas->CopyQuad(CanvasSource{picture.pixels, source, ownAlpha}, corners, Paint(ownAlpha));
    return 0;
}
