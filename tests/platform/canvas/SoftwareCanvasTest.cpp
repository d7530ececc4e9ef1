/*
 * Draws on a software canvas and compares the finished frame pixel by pixel with what a plain
 * calculation expects. The first test works out for every frame pixel whether a copied picture
 * covers it and which texel lies there, then mixes that texel over the ground colour. The second
 * draws a varied scene, covers it with one fill and counts whether anything still shows. Every
 * case uses a new canvas, so no drawing carries over, while the small source picture is rebuilt
 * for each test.
 */
#include "platform/canvas/SoftwareCanvas.h"
#include "platform/canvas/CanvasSpan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int Width = SoftwareCanvas::Width;
constexpr int Height = SoftwareCanvas::Height;
// Has no alpha byte; in the frame it is stored opaque, as 0xFF305070.
constexpr Uint32 Ground = 0x305070;

// A 4 x 3 picture with transparent, solid and half transparent texels, each of its own colour.
class SoftwareCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr) << SDL_GetError();
        // Six alphas over twelve texels, so each occurs twice, with different colours.
        const Uint32 alphas[] = {0x00, 0xFF, 0x80, 0x01, 0xFE, 0xFF};
        for (int y = 0; y < picture->h; ++y) {
            for (int x = 0; x < picture->w; ++x) {
                const int i = y * picture->w + x;
                // Each channel must stay within a byte or it would spill into its neighbour. The
                // last texel, i = 11, has red 227, green 57 and blue 211.
                Texel(x, y) = alphas[i % 6] << 24 | static_cast<Uint32>(40 + 17 * i) << 16 |
                              static_cast<Uint32>(200 - 13 * i) << 8 | static_cast<Uint32>(90 + 11 * i);
            }
        }
    }
    // Also runs when SetUp failed; SDL_FreeSurface ignores the null pointer left then.
    void TearDown() override { SDL_FreeSurface(picture); }

    Uint32& Texel(int x, int y) {
        // The pitch is in bytes and may include padding, so it is divided by the four bytes of a
        // texel instead of using the width.
        return static_cast<Uint32*>(picture->pixels)[y * (picture->pitch / 4) + x];
    }

    SDL_Surface* picture = nullptr;
};

// Copies the pixels out, so the result no longer depends on the canvas. The rows are read as one
// block without padding.
std::vector<Uint32> Frame(SoftwareCanvas& canvas) {
    const Uint32* pixels = canvas.Pixels();
    return {pixels, pixels + Width * Height};
}

// Derives the tinted flag from the light, so the two cannot disagree; the light's alpha plays no
// part.
canvas::SpanPaint SpanPaintOf(const CanvasPaint& paint) {
    return {paint.opacity, paint.light.r, paint.light.g, paint.light.b,
            paint.light.r != 255 || paint.light.g != 255 || paint.light.b != 255};
}

// Gives the pixel expected where texel lands on below. The mix is a template argument of Put, so
// the run-time value is turned into one by the switch. Since the arithmetic is the canvas's own, a
// comparison with this result tests which pixels and texels were chosen, not the mixing formula.
Uint32 Mixed(Uint32 below, Uint32 texel, bool ownAlpha, const CanvasPaint& paint) {
    const canvas::SpanPaint span = SpanPaintOf(paint);
    switch (paint.mix) {
    case CanvasPaint::Replace:
        canvas::Put<CanvasPaint::Replace>(below, texel, ownAlpha, span);
        break;
    case CanvasPaint::Blend:
        canvas::Put<CanvasPaint::Blend>(below, texel, ownAlpha, span);
        break;
    case CanvasPaint::Add:
        canvas::Put<CanvasPaint::Add>(below, texel, ownAlpha, span);
        break;
    }
    return below;
}

// Upright copies (the common case, which skips the edge walk of slanted shapes) cover exactly the
// pixels of their rectangle that are on the frame and take the texel under each pixel's centre,
// at their own size, enlarged and mirrored, in every mix, also where they leave the frame.
TEST_F(SoftwareCanvasTest, UprightCopiesCoverTheirRectangleAndTakeTheTexelUnderEachPixel) {
    struct Placement {
        const char* name;
        int left;
        int top;
        int scaleX; // texel width in pixels; negative: mirrored left to right
        int scaleY;
    };
    const Placement placements[] = {
        {"inside", 100, 50, 1, 1},
        {"out left", -2, 10, 1, 1},
        {"out right", 638, 10, 1, 1},
        {"out top", 10, -1, 1, 1},
        {"out bottom", 10, 478, 1, 1},
        {"out top left", -3, -2, 1, 1},
        {"out bottom right", 637, 478, 1, 1},
        {"enlarged", 300, 200, 3, 2},
        {"mirrored", 300, 200, -2, 1},
        {"enlarged out", -10, 470, 5, 5},
        {"off the frame", 700, 10, 1, 1},
    };
    CanvasPaint tinted;
    tinted.mix = CanvasPaint::Blend;
    tinted.opacity = 100;
    tinted.light = {200, 90, 255, 255};
    CanvasPaint added;
    added.mix = CanvasPaint::Add;
    added.opacity = 200;
    CanvasPaint blended;
    blended.mix = CanvasPaint::Blend;
    const CanvasPaint paints[] = {CanvasPaint{}, blended, tinted, added};
    for (const Placement& place : placements) {
        for (const CanvasPaint& paint : paints) {
            // Only the replacing paint treats the picture as opaque; the others use each texel's
            // alpha.
            const bool ownAlpha = paint.mix != CanvasPaint::Replace;
            const int width = picture->w * std::abs(place.scaleX);
            const int height = picture->h * place.scaleY;
            const auto left = static_cast<float>(place.left);
            const auto right = static_cast<float>(place.left + width);
            const auto top = static_cast<float>(place.top);
            const auto bottom = static_cast<float>(place.top + height);
            // Corners follow the picture's own order: top left, top right, bottom right, bottom
            // left.
            SDL_FPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            if (place.scaleX < 0) {
                // Swapping left and right in both rows sends the picture's left edge to the right
                // side, which mirrors it without moving the rectangle.
                std::swap(corners[0], corners[1]);
                std::swap(corners[2], corners[3]);
            }
            SoftwareCanvas canvas;
            canvas.Fill({0, 0, Width, Height}, Ground, CanvasPaint{});
            canvas.CopyQuad(CanvasSource{picture, {0, 0, picture->w, picture->h}, ownAlpha}, corners, paint);
            const std::vector<Uint32> frame = Frame(canvas);
            // Counted instead of asserted per pixel, so that a bad placement gives one message and
            // not thousands.
            int wrong = 0;
            for (int y = 0; y < Height; ++y) {
                for (int x = 0; x < Width; ++x) {
                    Uint32 expected = 0xFF000000u | Ground;
                    // The right and bottom edges are exclusive. For "out left", columns -2 to 1
                    // are covered and only 0 and 1 are on the frame.
                    if (x >= place.left && x < place.left + width && y >= place.top &&
                        y < place.top + height) {
                        // For "mirrored" at x = 303, (303 - 300) / 2 is 1, which is flipped to
                        // texel 4 - 1 - 1 = 2.
                        int tx = (x - place.left) / std::abs(place.scaleX);
                        tx = place.scaleX < 0 ? picture->w - 1 - tx : tx;
                        expected =
                            Mixed(expected, Texel(tx, (y - place.top) / place.scaleY), ownAlpha, paint);
                    }
                    wrong += frame[static_cast<std::size_t>(y * Width + x)] == expected ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0) << place.name << ", mix " << paint.mix;
        }
    }
}

// A fill that replaces the whole frame makes earlier drawing invisible; one that blends or adds, or
// leaves a pixel out, lets it through.
TEST_F(SoftwareCanvasTest, OnlyAWholeReplacingFillHidesWhatWasDrawnBefore) {
    struct Cover {
        const char* name;
        CanvasPaint::Mix mix;
        SDL_Rect area;
        bool hides;
    };
    const Cover covers[] = {
        {"replacing", CanvasPaint::Replace, {0, 0, Width, Height}, true},
        {"replacing beyond the frame", CanvasPaint::Replace, {-5, -5, Width + 10, Height + 10}, true},
        {"replacing all but a column", CanvasPaint::Replace, {1, 0, Width, Height}, false},
        {"blending", CanvasPaint::Blend, {0, 0, Width, Height}, false},
        {"adding", CanvasPaint::Add, {0, 0, Width, Height}, false},
    };
    for (const Cover& cover : covers) {
        SoftwareCanvas canvas;
        canvas.Clear();
        // The picture is stretched over the whole frame, each texel covering 160 by 160 pixels, so
        // there is plenty to show through.
        const SDL_FPoint corners[4] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
        CanvasPaint blended;
        blended.mix = CanvasPaint::Blend;
        canvas.CopyQuad(CanvasSource{picture, {0, 0, picture->w, picture->h}, true}, corners, blended);
        // The white strip includes column 0, the one that "replacing all but a column" leaves out,
        // so that gap is sure to differ from the fill.
        canvas.Fill({0, 0, 3, Height}, 0xFFFFFF, CanvasPaint{});
        CanvasPaint paint;
        paint.mix = cover.mix;
        // Lets the scene through when blending; a replacing fill must still hide everything and
        // come out opaque.
        paint.opacity = 128;
        paint.light = {255, 128, 64, 255};
        canvas.Fill(cover.area, Ground, paint);
        const std::vector<Uint32> frame = Frame(canvas);
        int differing = 0;
        for (const Uint32 pixel : frame) {
            // The last pixel is the yardstick because every cover reaches it. A count of zero
            // means one uniform colour, hence nothing left of the scene.
            differing += pixel == frame[Width * Height - 1] ? 0 : 1;
        }
        EXPECT_EQ(differing == 0, cover.hides) << cover.name << ": " << differing << " pixels differ";
        if (cover.hides) {
            // Each channel is scaled by light / 255: red 0x30 stays, green 80 * 128 / 255 is 40
            // (0x28), and blue 112 * 64 / 255 is 28 (0x1C).
            EXPECT_EQ(frame[0], 0xFF30281Cu) << cover.name; // the fill's colour, tinted
        }
    }
}

} // namespace
