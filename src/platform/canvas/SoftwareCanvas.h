#pragma once
// The 640 x 480 frame drawn by our own rasteriser when there is no graphics hardware to draw it.
// A stretched, tinted, blended copy is one pass over the covered pixels, clipped to the frame and
// skipping what is transparent; SDL's software copies stretch into a scratch surface and blend
// afterwards, many times slower for the play screen's large overlapping pictures. Draws are kept
// in order and carried out when the frame is read, by every processor at once, each on its own
// rows, so the pictures drawn must live until then.
#include "platform/Screen.h"
#include "platform/canvas/ParallelRows.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

// Pixels to copy from: a rectangle of an ARGB8888 surface.
struct CanvasSource {
    const SDL_Surface* surface;
    SDL_Rect area;
    bool ownAlpha; // the picture's transparency counts; otherwise every pixel is solid
};

// How a copy or a fill goes into the frame.
struct CanvasPaint {
    enum Mix { Replace, Blend, Add };
    Mix mix = Replace;
    Uint8 opacity = 255;                 // alpha-blend opacity or additive strength
    SDL_Color light{255, 255, 255, 255}; // every colour channel is multiplied by this
    bool smooth = false;                 // bilinear rather than nearest-neighbour sampling
};

class SoftwareCanvas {
public:
    static constexpr int Width = ScreenWidth;
    static constexpr int Height = ScreenHeight;

    SoftwareCanvas();

    void Clear();
    // Pixels inside `area` (clipped to the frame); colour 0xRRGGBB.
    void Fill(SDL_Rect area, Uint32 rgb, const CanvasPaint& paint);
    // The source stretched onto a quad whose corners take the source's top-left, top-right,
    // bottom-right and bottom-left corners. A parallelogram is one affine copy; any other quad is
    // two triangles (0, 1, 2) and (0, 2, 3), as graphics hardware would draw it.
    void CopyQuad(const CanvasSource& source, const SDL_FPoint corners[4], const CanvasPaint& paint);
    // The finished frame: ARGB8888, rows of Width pixels; alpha always 255.
    const Uint32* Pixels();

private:
    // Screen point -> source point (in source pixels from the area's corner), as u = ux*x + uy*y + u0.
    struct Mapping {
        double ux, uy, u0, vx, vy, v0;
    };

    struct Command {
        bool fill;
        CanvasPaint paint;
        SDL_Rect area; // fill: clipped to the frame
        Uint32 rgb;
        CanvasSource source; // copy: a convex polygon and its mapping onto the source
        SDL_FPoint corners[4];
        int count;
        Mapping mapping;
    };

    static bool MapTriangle(const SDL_FPoint screen[3], const SDL_FPoint texels[3], Mapping& mapping);
    // A copy onto a convex polygon covers the pixels whose centres lie inside it (left and top edges
    // included).
    void AddPolygon(const CanvasSource& source, const SDL_FPoint* corners, int count, const Mapping& mapping,
                    const CanvasPaint& paint);
    // The part of a command that falls on rows top .. bottom - 1.
    void FillRows(const Command& command, int top, int bottom);
    void CopyRows(const Command& command, int top, int bottom);

    std::vector<Uint32> pixels;
    std::vector<Command> commands;
    long work = 0; // pixels the commands cover, their bounding boxes counted whole
    ParallelRows rows;
};
