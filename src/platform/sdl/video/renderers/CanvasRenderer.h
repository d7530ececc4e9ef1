#pragma once
// The frame drawn by our own rasteriser on the processor, then handed to SDL_Renderer only to be
// shown in the window.
#include "platform/canvas/SoftwareCanvas.h"
#include "platform/sdl/video/renderers/Renderer.h"

#include <memory>

class CanvasRenderer : public Renderer {
public:
    // Takes over the window and the renderer that shows the canvas; null (both destroyed) when the
    // texture the canvas is copied into cannot be made.
    static std::unique_ptr<Renderer> Create(SDL_Window* window, SDL_Renderer* renderer);

    Picture MakePicture(SDL_Surface* argb) override;
    bool Clear() override;
    bool Present() override;
    bool ReadFrame(std::vector<Uint32>& pixels) override;

private:
    CanvasRenderer(SDL_Window* window, SDL_Renderer* renderer) : Renderer(window, renderer) {}

    int PaintImage(const ImageCell& cell, int x, int y, bool ownAlpha) override;
    int PaintImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                          bool ownAlpha, bool flip) override;
    int PaintImageQuad(const ImageCell& cell, const float xs[4], const float ys[4], bool ownAlpha) override;
    int PaintRectangle(const SDL_Rect& rectangle, unsigned color, bool filled) override;
    int PaintPicture(const Picture& picture, int x, int y) override;

    // A window of exactly the frame's size, in a format of the same layout, takes the canvas's
    // pixels as they are, without the texture and the copy that scaling needs; false otherwise.
    bool PresentUnscaled();
    // The canvas's paint for the current blend, opacity and brightness.
    CanvasPaint Paint(bool ownAlpha) const;
    int Copy(const Picture& picture, const SDL_Rect& source, const SDL_FPoint corners[4], bool ownAlpha);

    SoftwareCanvas canvas;
};
