/*
 * Draws through SdlBackend and checks the result by colour: a test makes its draw calls, then asks
 * for pixels, and the first pixel asked for presents the frame, saves it as a PNG and loads that
 * back. Later reads come from the same loaded picture, so a test has to finish drawing before its
 * first check. Test pictures travel the other way, from ARGB values through a PNG file to an image
 * handle. The last test draws nothing and checks how window points map into the 640 x 480 client
 * area.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Laid out as 0xAARRGGBB to match the ARGB8888 surfaces that Image fills; the top byte 0xFF makes
// them opaque. Colours passed to DrawRectangle are plain 0xRRGGBB.
constexpr Uint32 White = 0xFFFFFFFF;
constexpr Uint32 Red = 0xFFFF0000;
constexpr Uint32 Green = 0xFF00FF00;
constexpr Uint32 Blue = 0xFF0000FF;

struct Rgb {
    int r;
    int g;
    int b;
};

// The real backend on the offscreen driver, one cleared frame per test; pictures are written as PNG
// files into a fresh folder and loaded the way the game loads them.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter value in the name keeps the folder of one test apart from that of another.
        folder = std::filesystem::temp_directory_path() /
                 ("zelvonia-render-" + std::to_string(SDL_GetPerformanceCounter()));
        std::filesystem::create_directories(folder);
        // After a fatal failure here googletest skips the test body but still runs TearDown.
        ASSERT_EQ(backend.InitPlatform(), 0) << SDL_GetError();
        ASSERT_EQ(backend.ClearScreen(), 0);
    }

    void TearDown() override {
        // Still null when SetUp failed or the test never read a pixel.
        if (frame != nullptr) {
            SDL_FreeSurface(frame);
        }
        backend.ShutdownPlatform();
        std::filesystem::remove_all(folder);
    }

    // Saves the pixels, given row by row from the top left, as a PNG in the folder and returns the
    // handle from loading it. argb must hold at least width * height values, and a name used twice
    // in one test overwrites the earlier file.
    int Image(const std::string& name, int width, int height, const std::vector<Uint32>& argb) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < height; ++y) {
            // Rows are stepped by pitch, which counts bytes, because a surface may pad its rows
            // beyond width * 4.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < width; ++x) {
                row[x] = argb[static_cast<std::size_t>(y * width + x)];
            }
        }
        const std::string path = (folder / (name + ".png")).string();
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        return backend.LoadImageFile(path.c_str());
    }

    // Red, green on top; blue, white below. (SDL's software triangles sample pictures of a few
    // pixels unevenly; the game's pictures are larger.)
    int Quarters(int size) {
        std::vector<Uint32> argb;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // With size 64 the first half is 0 to 31, so (31, 31) is red and (32, 32) is
                // white.
                argb.push_back(y < size / 2 ? (x < size / 2 ? Red : Green) : (x < size / 2 ? Blue : White));
            }
        }
        return Image("quarters", size, size, argb);
    }

    int Solid(const std::string& name, int width, int height, Uint32 argb) {
        return Image(name, width, height,
                     std::vector<Uint32>(static_cast<std::size_t>(width * height), argb));
    }

    // Presents the frame, saves it as the screenshot, and reads a pixel of the saved picture.
    Rgb Pixel(int x, int y) {
        if (frame == nullptr) {
            EXPECT_EQ(backend.PresentFrame(), 0);
            const std::string path = (folder / "frame.png").string();
            EXPECT_TRUE(backend.SaveScreenshot(path));
            SDL_Surface* loaded = IMG_Load(path.c_str());
            EXPECT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->w, 640);
            EXPECT_EQ(loaded->h, 480);
            // A PNG may load in another pixel format, such as 24 bits without alpha; converting it
            // lets the shifts below rely on ARGB order.
            frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        const Uint32 p = row[x];
        // For p = 0xFFFF0080 this gives 255, 0, 128; the alpha byte is dropped.
        return Rgb{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                   static_cast<int>(p & 0xFF)};
    }

    // Compares channel by channel. The default tolerance of 2 levels leaves room for rounding when
    // colours are blended or scaled.
    void ExpectPixel(int x, int y, Rgb expected, int tolerance = 2) {
        const Rgb got = Pixel(x, y);
        EXPECT_NEAR(got.r, expected.r, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(got.g, expected.g, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(got.b, expected.b, tolerance) << "blue at " << x << "," << y;
    }

    std::filesystem::path folder;
    SdlBackend backend;
    // Owned by the fixture: made by the first Pixel call, freed in TearDown.
    SDL_Surface* frame = nullptr;
};

} // namespace

TEST_F(RenderTest, BlendModesMixTheImageWithWhatIsBelow) {
    struct Case {
        int mode;
        int param;
        int below; // grey level under the image
        int expected;
    };
    // BlendAlpha weighs image against background by param / 255: white at 64 over grey 200 gives
    // 64 + 200 * 191 / 255, about 214. BlendAdd adds the weighted image and stops at 255: 100 +
    // 128 is 228, but 100 + 255 stays 255. Out of range params act like the nearest limit, 300
    // like 255 and -5 like 0.
    const Case cases[] = {
        {BlendNone, 0, 0, 255},   {BlendAlpha, 128, 0, 128},  {BlendAlpha, 300, 0, 255},
        {BlendAlpha, -5, 60, 60}, {BlendAdd, 128, 100, 228},  {BlendAdd, 255, 100, 255},
        {BlendAdd, 0, 100, 100},  {BlendAlpha, 64, 200, 214},
    };
    const int white = Solid("white", 8, 8, White);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The 8 pixel wide cases start 20 pixels apart, so none touches its neighbour.
        const int x = 10 + static_cast<int>(i) * 20;
        // The background must go down opaque, so the mode left by the previous case is reset
        // first.
        backend.SetBlendMode(BlendNone, 255);
        // Multiplying by 0x010101 copies the grey level into all three channels: 100 is 0x64 and
        // becomes 0x646464.
        backend.DrawRectangle(x, 10, x + 8, 18, static_cast<unsigned>(c.below * 0x010101), 1);
        backend.SetBlendMode(c.mode, c.param);
        ASSERT_EQ(backend.DrawImage(x, 10, white, 1), 0);
    }
    // A second loop, because the first check fixes the frame and cases drawn after it would be
    // missing from the picture.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ExpectPixel(14 + static_cast<int>(i) * 20, 14, {c.expected, c.expected, c.expected});
    }
}

TEST_F(RenderTest, WithoutBlendingTheImagesOwnTransparencyStillCounts) {
    // Alpha 0x80 is 128 of 255, so white over the black frame comes out as 128 although no blend
    // mode was set.
    const int halfWhite = Solid("half", 8, 8, 0x80FFFFFF);
    backend.DrawImage(10, 10, halfWhite, 1);
    ExpectPixel(12, 12, {128, 128, 128});
}

TEST_F(RenderTest, BrightnessTintsImagesQuadsAndRectangles) {
    const int white = Solid("white", 8, 8, White);
    // Read in pairs, the corners run clockwise from the top left: (100, 10), (108, 10), (108, 18),
    // (100, 18).
    const float xs[4] = {100, 108, 108, 100};
    const float ys[4] = {10, 10, 18, 18};
    // Each channel is scaled by its own value / 255, so white turns into exactly these three
    // numbers.
    backend.SetDrawBrightness(255, 0, 128);
    backend.DrawImage(10, 10, white, 1);
    backend.DrawImageQuad(xs, ys, white, 1);
    backend.DrawRectangle(200, 10, 208, 18, 0xFFFFFF, 1);
    // The image drawn after this must be plain white, which shows that the tint belongs to each
    // draw call and not to the whole frame.
    backend.SetDrawBrightness(255, 255, 255);
    backend.DrawImage(300, 10, white, 1);
    for (int x : {14, 104, 204}) {
        ExpectPixel(x, 14, {255, 0, 128});
    }
    ExpectPixel(304, 14, {255, 255, 255});
}

TEST_F(RenderTest, QuadCornersTakeTheImageCornersInOrder) {
    const int four = Quarters(64);
    // Index 0 holds the x values and index 1 the y values, in the order top left, top right,
    // bottom right, bottom left of the image. The mirrored quad starts at x = 400 and runs to 300,
    // so the red left half of the image shows on the right, at 390, and green at 310.
    const float square[2][4] = {{100, 200, 200, 100}, {100, 100, 200, 200}};
    const float mirrored[2][4] = {{400, 300, 300, 400}, {100, 100, 200, 200}};
    ASSERT_EQ(backend.DrawImageQuad(square[0], square[1], four, 1), 0);
    ASSERT_EQ(backend.DrawImageQuad(mirrored[0], mirrored[1], four, 1), 0);
    ExpectPixel(110, 110, {255, 0, 0});
    ExpectPixel(190, 110, {0, 255, 0});
    ExpectPixel(110, 190, {0, 0, 255});
    ExpectPixel(190, 190, {255, 255, 255});
    ExpectPixel(390, 110, {255, 0, 0});
    ExpectPixel(310, 110, {0, 255, 0});
}

TEST_F(RenderTest, QuadsTakeOpacityFromTheBlendMode) {
    const int white = Solid("white", 4, 4, White);
    const float xs[4] = {10, 50, 50, 10};
    const float ys[4] = {10, 10, 50, 50};
    backend.SetBlendMode(BlendAlpha, 128);
    backend.DrawImageQuad(xs, ys, white, 1);
    ExpectPixel(30, 30, {128, 128, 128});
}

TEST_F(RenderTest, RotatedImagesTurnAndScaleAboutTheirCentre) {
    const int bar = Solid("bar", 20, 10, White);
    // Turned by a quarter, the 20 x 10 bar covers x 95 to 105 and y 90 to 110, so (100, 108) is
    // inside and (108, 100) outside; unturned it would be the other way round.
    backend.DrawImageRotated(100, 100, 1.0, std::numbers::pi / 2, bar, 1, 0); // stands upright
    // At scale 2 the bar covers x 280 to 320 and y 90 to 110, and the checks at 318 and 322, 108
    // and 112 lie just inside and outside those edges.
    backend.DrawImageRotated(300, 100, 2.0, 0.0, bar, 1, 0);                  // 40 x 20
    ExpectPixel(100, 108, {255, 255, 255});
    ExpectPixel(108, 100, {0, 0, 0});
    ExpectPixel(318, 100, {255, 255, 255});
    ExpectPixel(322, 100, {0, 0, 0});
    ExpectPixel(300, 108, {255, 255, 255});
    ExpectPixel(300, 112, {0, 0, 0});
}

TEST_F(RenderTest, RectanglesAreFilledOrOutlinedUpToTheirFarCorner) {
    // The far corner is excluded: 10 to 20 fills pixels 10 to 19, so (20, 20) stays black. A last
    // argument of 0, as in the next call, draws only the outline and leaves (50, 20) black.
    backend.DrawRectangle(10, 10, 20, 20, 0xFF0000, 1);
    backend.DrawRectangle(40, 10, 60, 30, 0x00FF00, 0);
    ExpectPixel(10, 10, {255, 0, 0});
    ExpectPixel(19, 19, {255, 0, 0});
    ExpectPixel(20, 20, {0, 0, 0});
    ExpectPixel(40, 20, {0, 255, 0});
    ExpectPixel(50, 20, {0, 0, 0});
}

TEST_F(RenderTest, GridCellsAreRectanglesOfOneImage) {
    int cells[4] = {};
    const int four = Image("four", 2, 2, {Red, Green, Blue, White});
    ASSERT_NE(four, -1);
    const std::string path = (folder / "four.png").string();
    // Four cells, two across and two down, of 1 x 1 pixel each. They are numbered row by row, so
    // cells[2] is the blue pixel at the lower left.
    ASSERT_EQ(backend.LoadImageGrid(path.c_str(), 4, 2, 2, 1, 1, cells), 0);
    int width = 0;
    int height = 0;
    ASSERT_EQ(backend.GetImageSize(cells[2], &width, &height), 0);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    for (int i = 0; i < 4; ++i) {
        backend.DrawImage(10 + i * 10, 10, cells[i], 1);
    }
    ExpectPixel(10, 10, {255, 0, 0});
    ExpectPixel(20, 10, {0, 255, 0});
    ExpectPixel(30, 10, {0, 0, 255});
    ExpectPixel(40, 10, {255, 255, 255});
    // Filled with a marker to show that a failed load does not write to the caller's array.
    int untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(backend.LoadImageGrid(path.c_str(), 4, 2, 2, 2, 2, untouched), -1); // larger than the picture
    EXPECT_EQ(backend.LoadImageGrid((path + "x").c_str(), 4, 2, 2, 1, 1, untouched), -1);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(backend.LoadImageFile((path + "x").c_str()), -1);
    // The -1 of a failed load may reach a draw call, which has to refuse it as well.
    EXPECT_EQ(backend.DrawImage(0, 0, -1, 1), -1);
}

TEST_F(RenderTest, TextIsDrawnInItsColourWithItsEdge) {
    backend.SetTextStyle(TextStyleAntialiasEdge);
    ASSERT_EQ(backend.DrawText(100, 300, "テスト", 0xFFFFFF, 0xFF0000), 0);
    int white = 0;
    int red = 0;
    // The scan starts two pixels above and to the left of the text position so that it takes in
    // the edge.
    for (int y = 298; y < 322; ++y) {
        for (int x = 98; x < 160; ++x) {
            const Rgb p = Pixel(x, y);
            // The strict limits count only solid pixels and pass over the mixed ones that
            // antialiasing leaves between text, edge and background.
            white += p.r > 240 && p.g > 240 && p.b > 240 ? 1 : 0;
            red += p.r > 240 && p.g < 20 && p.b < 20 ? 1 : 0;
        }
    }
    // DrawText has already returned 0 here, so the lack of both colours is taken as the sign of a
    // missing font. If just one of them is absent, the test goes on and fails below.
    if (white == 0 && red == 0) {
        GTEST_SKIP() << "no Japanese font installed";
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(red, 20);
}

TEST(SdlWindowTest, WindowPointsMapIntoTheClientThroughTheLetterboxedPicture) {
    struct Case {
        double scaleX;
        double scaleY;
        Point window;
        Point client;
    };
    // A negative Y scale follows the X scale: at 1.5 the window is 960 x 720 and 959 / 1.5 gives
    // 639. At 2.0 by 1.0 the window is 1280 x 480 but the picture keeps its shape, leaving bars of
    // 320 on both sides; window x 640 is therefore client 320, and 100 on the left bar is -220.
    const Case cases[] = {
        {1.5, -1.0, {0, 0}, {0, 0}},         {1.5, -1.0, {480, 360}, {320, 240}},
        {1.5, -1.0, {959, 719}, {639, 479}}, {2.0, 1.0, {320, 0}, {0, 0}},
        {2.0, 1.0, {640, 240}, {320, 240}},  {2.0, 1.0, {959, 479}, {639, 479}},
        {2.0, 1.0, {100, 100}, {-220, 100}}, // on the bar left of the picture
    };
    for (const Case& c : cases) {
        SdlBackend backend;
        // The scale is set before InitPlatform, so each case needs a backend of its own.
        backend.SetWindowScale(c.scaleX, c.scaleY);
        ASSERT_EQ(backend.InitPlatform(), 0);
        Point point = c.window;
        ASSERT_EQ(backend.ScreenToClient(backend.GetMainWindow(), &point), 1);
        EXPECT_EQ(point.x, c.client.x)
            << c.scaleX << "x" << c.scaleY << " at " << c.window.x << "," << c.window.y;
        EXPECT_EQ(point.y, c.client.y)
            << c.scaleX << "x" << c.scaleY << " at " << c.window.x << "," << c.window.y;
        Point ignored{5, 5};
        // A handle other than the main window's is answered with 0.
        EXPECT_EQ(backend.ScreenToClient(backend.GetMainWindow() + 7, &ignored), 0);
    }
}
