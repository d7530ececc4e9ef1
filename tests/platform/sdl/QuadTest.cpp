/*
 * Draws a textured quad twice, once with the game's CanvasRenderer and once as two triangles with
 * SDL's software renderer, and compares the two frames pixel by pixel. Both start from the same
 * gradient picture and the same background colour, which the comparison needs to tell covered
 * pixels from free ones. Coverage and colour are judged apart: CoveredDifferently counts pixels
 * only one side touched, within the slack Border allows, and Unmatched looks for colours that have
 * no counterpart nearby. A second test covers quads that must draw nothing.
 */
#include "platform/Screen.h"
#include "platform/platform.h"
#include "platform/sdl/video/pictures/ImageStore.h"
#include "platform/sdl/video/renderers/CanvasRenderer.h"
#include "platform/sdl/video/renderers/RendererChoice.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Corners go in the order of the picture's own: top left, top right, bottom right, bottom left.
// Where they lie on the screen decides the mirroring, so swapping the left and right x values
// flips the picture.
struct Quad {
    const char* name;
    float xs[4];
    float ys[4];
};

// The renderer on the offscreen driver draws into our own canvas; its quads must look as SDL's own
// software renderer draws the same corners as two triangles with SDL_RenderGeometry.
class QuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        renderer =
            RendererChoice::Open("quad", ScreenWidth, ScreenHeight, false, nullptr, RendererChoice::Auto, "");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The performance counter in the name keeps runs from sharing a folder, since TearDown
        // deletes it with all it holds.
        folder = std::filesystem::temp_directory_path() /
                 ("zelvonia-quad-" + std::to_string(SDL_GetPerformanceCounter()));
        std::filesystem::create_directories(folder);
        // A gradient (any mirroring shows) whose lower right quarter is half transparent.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < surface->h; ++y) {
            // The pitch is in bytes and may be larger than the row's pixels, so the row is found
            // through a byte pointer.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                const Uint32 alpha = x >= 32 && y >= 24 ? 0x80 : 0xFF;
                // Red grows by 4 per column and green by 5 per row. At most they reach 63 * 4 =
                // 252 and 47 * 5 = 235, so neither spills into the next channel.
                row[x] =
                    alpha << 24 | static_cast<Uint32>(x * 4) << 16 | static_cast<Uint32>(y * 5) << 8 | 0x60;
            }
        }
        // The renderer takes the picture from this file and the reference straight from the
        // surface; PNG loses nothing, so both have the same pixels.
        const std::string path = (folder / "gradient.png").string();
        IMG_SavePNG(surface, path.c_str());
        reference =
            SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // This renderer draws into the memory of `reference`, which Triangles reads directly. The
        // surface must therefore outlive the renderer.
        referenceRenderer = SDL_CreateSoftwareRenderer(reference);
        ASSERT_NE(referenceRenderer, nullptr) << SDL_GetError();
        gradient = SDL_CreateTextureFromSurface(referenceRenderer, surface);
        SDL_FreeSurface(surface);
        ASSERT_NE(gradient, nullptr) << SDL_GetError();
        // The comparison is only worth something if our own canvas does the drawing, so any other
        // renderer that was chosen fails here.
        ASSERT_NE(dynamic_cast<CanvasRenderer*>(renderer.get()), nullptr);
        const int handle = images.Load(*renderer, path);
        ASSERT_NE(images.Find(handle), nullptr);
        cell = *images.Find(handle);
    }

    // Also runs when SetUp stopped halfway, so pointers may still be null; SDL_FreeSurface accepts
    // that. The order matters: the reference renderer goes before the surface it draws into, the
    // pictures before the renderer they were loaded through, and SDL's video last.
    void TearDown() override {
        if (referenceRenderer != nullptr) {
            SDL_DestroyRenderer(referenceRenderer); // and the gradient with it
        }
        SDL_FreeSurface(reference);
        images.Clear();
        renderer.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::filesystem::remove_all(folder);
    }

    // A grey frame, so that what the picture lets through shows too.
    void Background() {
        renderer->Clear();
        // Drawn leaves its own blending and brightness behind, so both are set back to get exactly
        // 0x305070. Triangles clears to the same colour, and CoveredDifferently relies on it.
        renderer->SetBlendMode(BlendNone, 0);
        renderer->SetBrightness(255, 255, 255);
        renderer->DrawRectangle(0, 0, ScreenWidth, ScreenHeight, 0x305070, 1);
    }

    std::vector<Uint32> Pixels() {
        std::vector<Uint32> pixels;
        EXPECT_TRUE(renderer->ReadFrame(pixels));
        return pixels;
    }

    // The game's way of drawing: the light's red, green and blue go in as brightness and its alpha
    // as opacity. Triangles gives the same light to SDL as vertex colour.
    std::vector<Uint32> Drawn(const Quad& quad, SDL_Color light) {
        Background();
        renderer->SetBlendMode(BlendAlpha, light.a);
        renderer->SetBrightness(light.r, light.g, light.b);
        EXPECT_EQ(renderer->DrawImageQuad(cell, quad.xs, quad.ys, true), 0) << quad.name;
        return Pixels();
    }

    // The expected frame. It begins with its own clear, so nothing of an earlier quad shows
    // through.
    std::vector<Uint32> Triangles(const Quad& quad, SDL_Color light) {
        SDL_SetRenderDrawBlendMode(referenceRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(referenceRenderer, 0x30, 0x50, 0x70, 255);
        SDL_RenderClear(referenceRenderer);
        SDL_SetTextureBlendMode(gradient, SDL_BLENDMODE_BLEND);
        // Nearest texel, because smoothing would blend neighbouring colours that the gradient does
        // not contain.
        SDL_SetTextureScaleMode(gradient, SDL_ScaleModeNearest);
        const SDL_Vertex vertices[4] = {
            {{quad.xs[0], quad.ys[0]}, light, {0.0f, 0.0f}},
            {{quad.xs[1], quad.ys[1]}, light, {1.0f, 0.0f}},
            {{quad.xs[2], quad.ys[2]}, light, {1.0f, 1.0f}},
            {{quad.xs[3], quad.ys[3]}, light, {0.0f, 1.0f}},
        };
        // The quad is cut along the diagonal from corner 0 to corner 2.
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_EQ(SDL_RenderGeometry(referenceRenderer, gradient, vertices, 4, indices, 6), 0);
        // SDL may hold draw commands back in a queue; presenting carries them out, so the surface
        // is complete before it is read.
        SDL_RenderPresent(referenceRenderer);
        std::vector<Uint32> pixels(static_cast<std::size_t>(ScreenWidth * ScreenHeight));
        for (int y = 0; y < ScreenHeight; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(reference->pixels) +
                                                              y * reference->pitch);
            // Copied row by row because the surface's pitch may be wider than the frame, while the
            // result is packed without gaps.
            std::copy(row, row + ScreenWidth, pixels.begin() + y * ScreenWidth);
        }
        return pixels;
    }

    std::filesystem::path folder;
    SDL_Surface* reference = nullptr;
    SDL_Renderer* referenceRenderer = nullptr;
    SDL_Texture* gradient = nullptr;
    std::unique_ptr<Renderer> renderer;
    ImageStore images;
    ImageCell cell{};
};

int Channel(Uint32 pixel, int shift) {
    return static_cast<int>(pixel >> shift & 0xFF);
}

// Alpha is left out of the comparison. A tolerance of 12 per channel lets texels up to three
// columns (3 * 4 = 12) or two rows (2 * 5 = 10) apart in the gradient count as the same colour.
bool Alike(Uint32 a, Uint32 b) {
    constexpr int Tolerance = 12;
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > Tolerance) {
            return false;
        }
    }
    return true;
}

// Pixels of `drawn` that have no like pixel within `reach` of the same place in `expected`: the two
// ways of drawing may pick neighbouring texels of a stretched picture, but nothing further away.
int Unmatched(const std::vector<Uint32>& drawn, const std::vector<Uint32>& expected, int reach) {
    int unmatched = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            bool found = false;
            // The search window is cut off at the frame's edges, and `found` ends both loops at
            // the first match. With a reach of 4 it covers up to 9 by 9 pixels.
            for (int ny = std::max(0, y - reach); ny <= std::min(ScreenHeight - 1, y + reach) && !found;
                 ++ny) {
                for (int nx = std::max(0, x - reach); nx <= std::min(ScreenWidth - 1, x + reach) && !found;
                     ++nx) {
                    found = Alike(drawn[static_cast<std::size_t>(y * ScreenWidth + x)],
                                  expected[static_cast<std::size_t>(ny * ScreenWidth + nx)]);
                }
            }
            unmatched += found ? 0 : 1;
        }
    }
    return unmatched;
}

// Pixels covered by one drawing and not by the other.
int CoveredDifferently(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    // The top left pixel of the first drawing stands for the background of both, so no quad
    // compared here may cover (0, 0).
    const Uint32 background = a[0];
    int differently = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differently += (a[i] == background) != (b[i] == background) ? 1 : 0;
    }
    return differently;
}

// SDL cuts fractional corners down to whole pixels; we cover the pixels whose centres lie inside.
// With whole-number corners the two agree exactly, otherwise at most along a one-pixel border.
int Border(const Quad& quad) {
    bool whole = true;
    for (int i = 0; i < 4; ++i) {
        whole = whole && quad.xs[i] == std::floor(quad.xs[i]) && quad.ys[i] == std::floor(quad.ys[i]);
    }
    if (whole) {
        return 0;
    }
    // The slack is the perimeter of the box around the quad, one pixel deep. For the fractional
    // quad that box is 190.4 by 39.6, which allows about 460 differing pixels.
    const auto [left, right] = std::minmax({quad.xs[0], quad.xs[1], quad.xs[2], quad.xs[3]});
    const auto [top, bottom] = std::minmax({quad.ys[0], quad.ys[1], quad.ys[2], quad.ys[3]});
    return 2 * static_cast<int>(std::ceil(right - left + bottom - top));
}

} // namespace

TEST_F(QuadTest, QuadsLookAsSdlDrawsThemAsTwoTriangles) {
    // The note lanes' corner orders around the centre (320, 240), then the same rectangles mirrored,
    // one scaled unevenly with fractional corners, and one reaching out of the frame.
    const Quad quads[] = {
        {"lane 0", {180, 320, 320, 180}, {130, 130, 240, 240}},
        {"lane 1", {320, 460, 460, 320}, {130, 130, 240, 240}},
        {"lane 2", {180, 320, 320, 180}, {240, 240, 350, 350}},
        {"lane 3", {320, 460, 460, 320}, {240, 240, 350, 350}},
        {"left to right", {460, 320, 320, 460}, {130, 130, 240, 240}},
        {"upside down", {180, 320, 320, 180}, {350, 350, 240, 240}},
        {"both ways", {460, 320, 320, 460}, {350, 350, 240, 240}},
        {"fractional", {10.3f, 200.7f, 200.7f, 10.3f}, {20.6f, 20.6f, 60.2f, 60.2f}},
        {"off the frame", {-90, 150, 150, -90}, {400, 400, 560, 560}},
        {"turned", {320, 380, 320, 260}, {180, 240, 300, 240}},
        {"trapezoid", {250, 390, 430, 210}, {60, 60, 170, 170}},
    };
    // Once plain and opaque, once tinted and partly see-through, so that brightness and opacity
    // are checked together with the picture's own alpha.
    const SDL_Color lights[] = {{255, 255, 255, 255}, {255, 160, 60, 140}};
    for (const Quad& quad : quads) {
        for (const SDL_Color& light : lights) {
            const std::vector<Uint32> drawn = Drawn(quad, light);
            const std::vector<Uint32> triangles = Triangles(quad, light);
            // Coverage is checked on its own because Unmatched would forgive an edge shifted by a
            // few pixels: it finds the like pixel within its reach of 4.
            EXPECT_LE(CoveredDifferently(drawn, triangles), Border(quad))
                << quad.name << " at opacity " << int{light.a};
            EXPECT_EQ(Unmatched(drawn, triangles, 4), 0) << quad.name << " at opacity " << int{light.a};
        }
    }
}

TEST_F(QuadTest, FlatOrBrokenQuadsDrawNothingAndSlantedOnesStayQuads) {
    // Two quads without area and two with a corner that is not a finite number. Each call must
    // still return 0, and the frame must stay the same to the last bit.
    const Quad flat[] = {
        {"no width", {100, 100, 100, 100}, {50, 50, 90, 90}},
        {"no height", {100, 200, 200, 100}, {50, 50, 50, 50}},
        {"a corner nowhere", {100, NAN, 200, 100}, {50, 50, 90, 90}},
        {"a corner at infinity", {100, 200, 200, 100}, {50, 50, INFINITY, 90}},
    };
    Background();
    const std::vector<Uint32> before = Pixels();
    for (const Quad& quad : flat) {
        EXPECT_EQ(renderer->DrawImageQuad(cell, quad.xs, quad.ys, true), 0) << quad.name;
    }
    EXPECT_EQ(Pixels(), before);
    // A diamond covers its centre but not the corners of the rectangle around it.
    const float xs[4] = {320, 380, 320, 260};
    const float ys[4] = {180, 240, 300, 240};
    EXPECT_EQ(renderer->DrawImageQuad(cell, xs, ys, true), 0);
    const std::vector<Uint32> after = Pixels();
    EXPECT_NE(after[240 * ScreenWidth + 320], before[240 * ScreenWidth + 320]);
    // The diamond reaches 60 pixels from its centre (320, 240), counting steps across and down
    // together. (265, 185) is 55 + 55 = 110 away and so is (375, 295): both are inside the box
    // from (260, 180) to (380, 300) but outside the diamond, and filling the whole box would
    // change them.
    EXPECT_EQ(after[185 * ScreenWidth + 265], before[185 * ScreenWidth + 265]);
    EXPECT_EQ(after[295 * ScreenWidth + 375], before[295 * ScreenWidth + 375]);
}
