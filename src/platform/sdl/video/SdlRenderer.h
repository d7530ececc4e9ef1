#pragma once
// The game window and everything drawn into it. The game draws into a 640 x 480 frame: a target
// texture on graphics hardware, else our own software canvas. Presenting scales that frame into
// the window, letterboxed, so every window size and full screen show the same picture, and the last
// presented frame can still be read back.
#include "platform/canvas/SoftwareCanvas.h"
#include "platform/sdl/video/ImageStore.h"
#include "platform/sdl/video/Picture.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class SdlRenderer {
public:
    SdlRenderer() = default;
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // A width x height window (or desktop full screen) with an accelerated renderer, else a software one.
    bool Open(const std::string& title, int width, int height, bool fullScreen, SDL_Surface* icon);
    void Close();
    SDL_Renderer* Renderer() const { return renderer; }
    SDL_Window* Window() const { return window; }
    // True when frames are drawn by our own rasteriser rather than through SDL_Renderer.
    bool DrawsItself() const { return canvas != nullptr; }

    // A drawable picture made of an ARGB8888 surface, which it takes over; empty on failure.
    Picture MakePicture(SDL_Surface* argb);

    bool Clear();
    bool Present();
    // The last presented frame (until the next Clear) as a 640 x 480 PNG.
    bool SaveFrame(const std::string& path);
    // The frame drawn so far, 640 x 480 ARGB8888 pixels row by row.
    bool ReadFrame(std::vector<Uint32>& pixels);
    // A window pixel in 640 x 480 client pixels, through the letterboxed picture.
    SDL_Point WindowToClient(int x, int y) const;

    int SetFilterMode(int mode);
    int SetBlendMode(int mode, int param);
    int SetBrightness(int r, int g, int b);

    // Image with its top-left corner at (x, y).
    int DrawImage(const ImageCell& cell, int x, int y, bool transparent);
    // Image centred at (x, y), scaled, turned by `angle` radians, mirrored left to right when `flip`.
    int DrawImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                         bool transparent, bool flip);
    // Corners in top-left, top-right, bottom-right, bottom-left order.
    int DrawImageQuad(const ImageCell& cell, const float xs[4], const float ys[4], bool transparent);
    // (x1, y1) inclusive to (x2, y2) exclusive; color 0xRRGGBB.
    int DrawRectangle(int x1, int y1, int x2, int y2, unsigned color, bool filled);
    // A rendered text (already in its colours) with its top-left corner at (x, y).
    int DrawPicture(const Picture& picture, int x, int y);

private:
    // Nothing drawn now would change a pixel (blending at opacity or strength 0).
    bool Invisible() const;
    // ownAlpha: the picture's own transparency is to be respected.
    void Prepare(SDL_Texture* texture, bool ownAlpha, bool modulate);
    Uint8 Opacity() const;
    // A quad whose edges lie along the axes (mirrored when its corners come reversed): copied as a
    // rectangle, cheaper than two triangles.
    int DrawImageRectangle(const ImageCell& cell, const float xs[4], const float ys[4], bool transparent);
    // The canvas's paint for the current blend, opacity and brightness.
    CanvasPaint Paint(bool ownAlpha) const;
    int CopyToCanvas(const Picture& picture, const SDL_Rect& source, const SDL_FPoint corners[4],
                     bool ownAlpha);

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr; // the frame itself, or the canvas's copy shown in the window
    std::unique_ptr<SoftwareCanvas> canvas;
    int filterMode = 0;
    int blendMode = 0;
    int blendParam = 255;
    SDL_Color brightness{255, 255, 255, 255};
};
