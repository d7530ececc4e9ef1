/*
 * Checks the 160 x 120 thumbnails, both those scaled from a picture and those drawn from a title
 * alone. Source pictures are made from a function of x and y, and results are judged by single
 * pixels or by counting white ones. Drawing from a title must depend on nothing but the title, so
 * the last test repeats it on several threads and compares with pictures drawn one by one.
 */
#include "import/media/Thumbnail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The colour function returns 0xRRGGBB. Rows are added from the top, four bytes a pixel with full
// alpha, which is the layout Pixel relies on.
RgbaPicture Make(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c), 255});
        }
    }
    return picture;
}

const std::uint8_t* Pixel(const RgbaPicture& picture, int x, int y) {
    // Points at the red byte, with green, blue and alpha after it. There is no range check, so x
    // and y must lie inside the picture.
    return &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
}

TEST(ThumbnailTest, ShrinkingAveragesInsteadOfPickingPixels) {
    // Single-pixel stripes: a picked pixel would be black or white, an average is grey.
    const RgbaPicture stripes = Make(320, 240, [](int x, int) { return x % 2 == 0 ? 0xFFFFFFu : 0x000000u; });
    // At half size each thumbnail pixel covers two white and two black source pixels: (255 + 255 +
    // 0 + 0) / 4 = 127.5, hence 128 give or take 1.
    const RgbaPicture thumbnail = ThumbnailFrom(stripes);
    ASSERT_EQ(thumbnail.width, 160);
    ASSERT_EQ(thumbnail.height, 120);
    for (const auto& [x, y] : {std::pair{0, 0}, {79, 60}, {159, 119}}) {
        EXPECT_NEAR(Pixel(thumbnail, x, y)[0], 128, 1) << x << "," << y;
        EXPECT_EQ(Pixel(thumbnail, x, y)[3], 255);
    }
}

TEST(ThumbnailTest, AWidePictureCoversTheThumbnailAndLosesItsSides) {
    // 1600 x 100: scaled by 1.2 to cover 120 rows, only the middle 133 source columns stay.
    const RgbaPicture banner =
        Make(1600, 100, [](int x, int) { return x >= 700 && x < 900 ? 0x00FF00u : 0xFF0000u; });
    // Of the 1920 columns after scaling the middle 160 stay, about source columns 733 to 867.
    // Those lie inside the green band from 700 to 899, so any red at the edges would mean a wrong
    // crop or a squeezed picture.
    const RgbaPicture thumbnail = ThumbnailFrom(banner);
    for (const auto& [x, y] : {std::pair{0, 0}, {159, 0}, {80, 119}}) {
        EXPECT_EQ(Pixel(thumbnail, x, y)[0], 0) << x << "," << y;
        EXPECT_EQ(Pixel(thumbnail, x, y)[1], 255) << x << "," << y;
    }
}

TEST(ThumbnailTest, ATinyPictureIsEnlargedSmoothly) {
    const RgbaPicture two = Make(2, 1, [](int x, int) { return x == 0 ? 0x000000u : 0xFFFFFFu; });
    const RgbaPicture thumbnail = ThumbnailFrom(two);
    // cropped to the middle of a 240 x 120 enlargement: a ramp from dark to light across
    EXPECT_LT(Pixel(thumbnail, 0, 60)[0], Pixel(thumbnail, 80, 60)[0]);
    // Copying the nearest pixel would give white at both 80 and 159; only a blend makes the middle
    // darker than the right edge.
    EXPECT_LT(Pixel(thumbnail, 80, 60)[0], Pixel(thumbnail, 159, 60)[0]);
}

TEST(ThumbnailTest, GeneratedPicturesDifferBySongAndStayTheSameForOne) {
    const RgbaPicture a = GeneratedThumbnail("First");
    EXPECT_EQ(a.width, 160);
    EXPECT_EQ(a.height, 120);
    // The bytes must match between two calls, so nothing random or time-based may enter the
    // drawing.
    EXPECT_EQ(a.rgba, GeneratedThumbnail("First").rgba);
    EXPECT_NE(a.rgba, GeneratedThumbnail("Second").rgba);
}

// White pixels (the title's letters) in rows `top` to `bottom` - 1.
int WhitePixels(const RgbaPicture& picture, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = Pixel(picture, x, y);
            // The limit is 235 on all three channels, so light sky colours and the blended edges
            // of letters don't count, only nearly white pixels.
            count += p[0] >= 235 && p[1] >= 235 && p[2] >= 235 ? 1 : 0;
        }
    }
    return count;
}

TEST(ThumbnailTest, AGeneratedPictureCarriesTheTitleAlongTheBottom) {
    const struct {
        std::string title;
        bool lettered;
    } table[] = {
        {"", false},
        {"Night Drive", true},
        {"\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C", true}, // kanji and kana
        {std::string(46, 'W'), true},                   // too wide even small: clipped
    };
    for (const auto& row : table) {
        const RgbaPicture picture = GeneratedThumbnail(row.title);
        ASSERT_EQ(picture.width, 160);
        // More than 20 white pixels in the bottom 30 rows count as lettering. The empty title
        // shows that the background alone doesn't reach that number.
        EXPECT_EQ(WhitePixels(picture, 90, 120) > 20, row.lettered) << row.title;
        EXPECT_EQ(WhitePixels(picture, 0, 60), 0) << row.title << ": the upper half stays the sky";
    }
}

TEST(ThumbnailTest, PicturesLetteredSideBySideAreThoseLetteredOneAtATime) {
    const std::vector<std::string> titles = {"Night Drive", "\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C",
                                             std::string(46, 'W')};
    // The reference pictures are drawn before any thread starts, so they can't be touched by what
    // the threads do.
    std::vector<RgbaPicture> alone;
    for (const std::string& title : titles) {
        alone.push_back(GeneratedThumbnail(title));
    }
    // Sized before the threads start and never resized, so the references they hold stay valid.
    // Each thread adds to its own list and only reads the titles, so no lock is needed here.
    std::vector<std::vector<RgbaPicture>> together(4);
    std::vector<std::thread> threads;
    for (auto& pictures : together) {
        threads.emplace_back([&titles, &pictures] {
            for (int round = 0; round < 3; ++round) {
                for (const std::string& title : titles) {
                    pictures.push_back(GeneratedThumbnail(title));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // The lists may be read only after the joins, when no thread can still be adding to them.
        thread.join();
    }
    for (const auto& pictures : together) {
        ASSERT_EQ(pictures.size(), 3 * titles.size());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // Each thread drew the titles in the same order three times, so picture i shows title
            // i % 3. Comparing inside EXPECT_TRUE makes a failure print the title and not 160 *
            // 120 * 4 = 76800 bytes.
            EXPECT_TRUE(pictures[i].rgba == alone[i % titles.size()].rgba) << titles[i % titles.size()];
        }
    }
}

} // namespace
