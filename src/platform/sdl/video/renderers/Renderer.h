#pragma once
// The game window and everything drawn into it. The game draws into a 640 x 480 frame; presenting
// scales that frame into the window, letterboxed, so every window size and full screen show the
// same picture, and the last presented frame can still be read back. Two kinds draw the frame: one
// through SDL_Renderer on graphics hardware, one with our own canvas on the processor; which one is
// decided once, when the window opens.
#include "platform/sdl/video/pictures/ImageStore.h"
#include "platform/sdl/video/pictures/Picture.h"

#include <SDL.h>

#include <string>
#include <vector>

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Window* Window() const { return window; }

    // A drawable picture made of an ARGB8888 surface, which it takes over; empty on failure.
    virtual Picture MakePicture(SDL_Surface* argb) = 0;

    virtual bool Clear() = 0;
    virtual bool Present() = 0;
    // The frame drawn so far, 640 x 480 ARGB8888 pixels row by row.
    virtual bool ReadFrame(std::vector<Uint32>& pixels) = 0;
    // The last presented frame (until the next Clear) as a 640 x 480 PNG.
    bool SaveFrame(const std::string& path);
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

protected:
    // Takes over the window and the SDL renderer that shows the frame in it.
    Renderer(SDL_Window* window, SDL_Renderer* renderer);

    // Scales the frame texture into the window, letterboxed, and shows it.
    bool ShowFrame();
    Uint8 Opacity() const;

    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* frame = nullptr; // the frame itself, or the canvas's copy shown in the window
    int filterMode = 0;
    int blendMode = 0;
    int blendParam = 255;
    SDL_Color brightness{255, 255, 255, 255};

private:
    // What the Draw functions do once it is known that the drawing can change pixels. ownAlpha: the
    // picture's own transparency is to be respected.
    virtual int PaintImage(const ImageCell& cell, int x, int y, bool ownAlpha) = 0;
    virtual int PaintImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                                  bool ownAlpha, bool flip) = 0;
    virtual int PaintImageQuad(const ImageCell& cell, const float xs[4], const float ys[4],
                               bool ownAlpha) = 0;
    virtual int PaintRectangle(const SDL_Rect& rectangle, unsigned color, bool filled) = 0;
    virtual int PaintPicture(const Picture& picture, int x, int y) = 0;

    // Nothing drawn now would change a pixel (blending at opacity or strength 0).
    bool Invisible() const;
};
