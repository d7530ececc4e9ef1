// Every picture the game loads exists with the exact size its cell grid needs; the desktop icons
// exist at every size of the icon theme.
#include "AppIcon.h"
#include "MenuImages.h"
#include "PlayImages.h"
#include "ResultImages.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Expected {
    const char* file;
    int width;
    int height;
};

// Grids: columns x cell width by rows x cell height.
constexpr Expected Pictures[] = {
    {"fonts.png", 16 * 16, 16 * 16},
    {"note.png", 2 * 320, 2 * 320},
    {"judge.png", 2 * 256, 5 * 64},
    {"judge2.png", 256, 9 * 24},
    {"num.png", 5 * 32, 2 * 32},
    {"num2.png", 5 * 32, 2 * 32},
    {"num3.png", 10 * 24, 24},
    {"difficulty.png", 4 * 128, 2 * 64},
    {"loadCircle.png", 2 * 64, 64},
    {"fade.png", 6 * 32, 32},
    {"pause.png", 128, 3 * 32},
    {"result.png", 6 * 96, 128},
    {"meter.png", 5 * 8, 8},
    {"backTitle.png", 640, 480},
    {"backSelect.png", 640, 480},
    {"backGame.png", 640, 480},
    {"backResult.png", 640, 480},
    {"hitCircle.png", 640, 480},
    {"blink.png", 160, 120},
    {"shade.png", 180, 140},
    {"frame.png", 384, 400},
    {"blueCircle.png", 96, 96},
    {"centerCircle.png", 128, 128},
    {"combo.png", 160, 40},
    {"combo2.png", 160, 40},
    {"press.png", 10, 10},
    {"loading.png", 256, 32},
    {"ready.png", 320, 112},
    {"effect1.png", 384, 128},
    {"sphere.png", 64, 64},
    {"wave.png", 64, 64},
};

// Draws the pictures once for the whole suite, since the tests only read them. The three writers
// share one folder, which is removed after the last test.
class PictureTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder =
            std::filesystem::temp_directory_path() / ("zelvonia_picture_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        PlayImages(folder).WriteAll();
        MenuImages(folder).WriteAll();
        ResultImages(folder).WriteAll();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // Static because the suite's set-up and tear-down run without a fixture object.
    static std::filesystem::path folder;
};

std::filesystem::path PictureTest::folder;

TEST_F(PictureTest, EveryPictureHasItsGridSize) {
    for (const Expected& picture : Pictures) {
        SCOPED_TRACE(picture.file);
        // Cairo returns a surface in an error state when it can't read the file, never a null
        // pointer, so the status has to be checked before the sizes mean anything.
        cairo_surface_t* surface = cairo_image_surface_create_from_png((folder / picture.file).c_str());
        // An unreadable picture ends the test here, while a wrong size below is reported and the
        // loop goes on to the next picture.
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(surface), picture.width);
        EXPECT_EQ(cairo_image_surface_get_height(surface), picture.height);
        cairo_surface_destroy(surface);
    }
}

TEST_F(PictureTest, DensestFadeTileIsOpaqueBlackAndNoteCellsMeetAtTheCentre) {
    cairo_surface_t* fade = cairo_image_surface_create_from_png((folder / "fade.png").c_str());
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(fade);
    const unsigned char* pixels = cairo_image_surface_get_data(fade);
    // The stride is the length of a row in bytes and may be more than width x 4, so rows are
    // stepped by it.
    const int stride = cairo_image_surface_get_stride(fade);
    // Tiles are 32 pixels wide, so the sixth and last one covers x 160 to 191. The samples take
    // its edges and its middle in both directions.
    for (const int y : {0, 16, 31}) {
        for (const int x : {160, 175, 191}) {
            const auto* pixel = reinterpret_cast<const std::uint32_t*>(pixels + y * stride + x * 4);
            // The 32-bit value holds alpha in the top byte, then red, green and blue: full alpha
            // and no colour.
            EXPECT_EQ(*pixel, 0xFF000000u) << x << "," << y;
        }
    }
    cairo_surface_destroy(fade);

    // Each lane's ring is drawn around its inner corner: the four cells mirror one another.
    cairo_surface_t* note = cairo_image_surface_create_from_png((folder / "note.png").c_str());
    cairo_surface_flush(note);
    const unsigned char* data = cairo_image_surface_get_data(note);
    const int noteStride = cairo_image_surface_get_stride(note);
    // Takes the fourth byte of a pixel, which is alpha where the 32-bit ARGB value is stored with
    // its low byte first.
    const auto alpha = [&](int x, int y) { return data[y * noteStride + x * 4 + 3]; };
    // Walks scattered points of the top left cell instead of all 102400. The row runs three times
    // as fast as the column and wraps at the cell's height: i = 112 gives j = 336 % 320 = 16.
    for (int i = 0; i < 320; i += 7) {
        const int j = (i * 3) % 320;
        // The picture is 640 pixels wide and high, so 639 - i is the mirrored column: 112 is
        // compared with 527. The next two lines mirror the row, then both.
        EXPECT_EQ(alpha(i, j), alpha(639 - i, j));
        EXPECT_EQ(alpha(i, j), alpha(i, 639 - j));
        EXPECT_EQ(alpha(i, j), alpha(639 - i, 639 - j));
    }
    // The ring crosses the cell's outer band, and the inner corner itself stays clear.
    EXPECT_GT(alpha(320 - 292, 319), 200);
    // The top left cell ends at pixel 319, so this point lies one pixel diagonally inside its
    // inner corner.
    EXPECT_LT(alpha(318, 318), 20);
    cairo_surface_destroy(note);
}

} // namespace

// Writes the icons into a theme folder tree, then opens the picture of each size, such as
// 16x16/apps/zelvonia.png, and samples single pixels at places that scale with the size.
TEST(AppIconTest, EverySizeIsASquareTileWithClearCornersAndTheFourLaneColours) {
    const std::filesystem::path icons =
        std::filesystem::temp_directory_path() / ("zelvonia_icon_test_" + std::to_string(getpid()));
    AppIcon::WriteAll(icons);
    for (const int size : AppIcon::Sizes()) {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        cairo_surface_t* icon =
            cairo_image_surface_create_from_png((icons / name / "apps/zelvonia.png").c_str());
        ASSERT_EQ(cairo_surface_status(icon), CAIRO_STATUS_SUCCESS);
        // The size must be right before pixels are read, as the coordinates below are worked out
        // from the expected size and not from the picture.
        ASSERT_EQ(cairo_image_surface_get_width(icon), size);
        ASSERT_EQ(cairo_image_surface_get_height(icon), size);
        cairo_surface_flush(icon);
        const unsigned char* data = cairo_image_surface_get_data(icon);
        const int stride = cairo_image_surface_get_stride(icon);
        // Returns the whole pixel as one number, so the shifts below pick alpha (24), red (16) and
        // blue (0) whatever the byte order of the machine.
        const auto pixel = [&](int x, int y) {
            return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        };
        // Rounded corners: nearly clear even at 16 pixels, where the edge is smoothed over one pixel.
        EXPECT_LT(pixel(0, 0) >> 24, 0x10u);
        EXPECT_LT(pixel(size - 1, size - 1) >> 24, 0x10u);
        // The middle of each quadrant's diamond: its lane's colour, opaque, red leading in lane 0 and
        // blue in lane 1 (cairo stores premultiplied ARGB).
        const int near = size / 2 - size * 17 / 64;
        // Mirrors the near coordinate about the centre. At size 64, near is 32 - 17 = 15 and far
        // is 48; at 16, the integer division gives 8 - 4 = 4 and far is 11.
        const int far = size - 1 - near;
        const std::uint32_t laneTopLeft = pixel(near, near);
        const std::uint32_t laneTopRight = pixel(far, near);
        EXPECT_EQ(laneTopLeft >> 24, 0xFFu);
        EXPECT_GT((laneTopLeft >> 16) & 0xFF, laneTopLeft & 0xFF);
        EXPECT_GT(laneTopRight & 0xFF, (laneTopRight >> 16) & 0xFF);
        // The two bottom lanes are only required to differ from each other, not to have a certain
        // hue.
        EXPECT_NE(pixel(near, far), pixel(far, far));
        cairo_surface_destroy(icon);
    }
    std::filesystem::remove_all(icons);
}
