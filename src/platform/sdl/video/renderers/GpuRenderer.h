#pragma once
// The frame drawn by graphics hardware through SDL_Renderer into a target texture.
#include "platform/sdl/video/renderers/Renderer.h"

#include <memory>

class GpuRenderer : public Renderer {
public:
    // Takes over the window and its accelerated renderer; null (both destroyed) when the frame
    // texture cannot be made.
    static std::unique_ptr<Renderer> Create(SDL_Window* window, SDL_Renderer* renderer);

    Picture MakePicture(SDL_Surface* argb) override;
    bool Clear() override;
    bool Present() override;
    bool ReadFrame(std::vector<Uint32>& pixels) override;

private:
    GpuRenderer(SDL_Window* window, SDL_Renderer* renderer) : Renderer(window, renderer) {}

    int PaintImage(const ImageCell& cell, int x, int y, bool ownAlpha) override;
    int PaintImageRotated(const ImageCell& cell, double x, double y, double scale, double angle,
                          bool ownAlpha, bool flip) override;
    int PaintImageQuad(const ImageCell& cell, const float xs[4], const float ys[4], bool ownAlpha) override;
    int PaintRectangle(const SDL_Rect& rectangle, unsigned color, bool filled) override;
    int PaintPicture(const Picture& picture, int x, int y) override;

    void Prepare(SDL_Texture* texture, bool ownAlpha, bool modulate);
    // A quad whose edges lie along the axes (mirrored when its corners come reversed): copied as a
    // rectangle, cheaper than two triangles.
    int PaintImageRectangle(const ImageCell& cell, const float xs[4], const float ys[4], bool ownAlpha);
};
