/*
 * Renders texts through TextCache and a real renderer and checks what is kept. Two calls that
 * share a picture return the same pixels pointer, Size counts the entries, and EndFrame lets old
 * ones go. Without a Japanese font the tests are skipped.
 */
#include "platform/sdl/text/TextCache.h"
#include "platform/sdl/text/FontLocator.h"
#include "platform/sdl/video/renderers/RendererChoice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FontLocator::FindJapaneseFont().empty()) {
            GTEST_SKIP() << "no Japanese font installed";
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        renderer = RendererChoice::Open("text", 640, 480, false, nullptr, RendererChoice::Auto, "");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // Undone in reverse order: pictures before the renderer they were made with, and the
        // renderer before the video subsystem. This also runs after a skipped SetUp, when renderer
        // is still null.
        cache.Close();
        renderer.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::unique_ptr<Renderer> renderer;
    TextCache cache;
};

} // namespace

TEST_F(TextCacheTest, TheSameTextColoursAndStyleAreRenderedOnce) {
    const RenderedText first = cache.Get(*renderer, "FPS：60.00", 0xFFFFFF, 0x000000, 3);
    ASSERT_FALSE(first.picture.Empty());
    EXPECT_EQ(first.offset, 1);
    EXPECT_EQ(cache.Get(*renderer, "FPS：60.00", 0xFFFFFF, 0x000000, 3).picture.pixels, first.picture.pixels);
    struct Variant {
        const char* text;
        unsigned color;
        unsigned edge;
        int style;
    };
    // Each variant changes one part of the key, in turn text, colour, edge colour and style, so
    // each adds an entry: 1 + 4 = 5.
    const Variant variants[] = {
        {"FPS：59.98", 0xFFFFFF, 0x000000, 3},
        {"FPS：60.00", 0xFF0000, 0x000000, 3},
        {"FPS：60.00", 0xFFFFFF, 0x0000FF, 3},
        {"FPS：60.00", 0xFFFFFF, 0x000000, 2},
    };
    for (const Variant& v : variants) {
        EXPECT_NE(cache.Get(*renderer, v.text, v.color, v.edge, v.style).picture.pixels, first.picture.pixels)
            << v.text;
    }
    EXPECT_EQ(cache.Size(), 5u);
    // The edge adds a pixel on every side.
    const int plain = cache.Get(*renderer, "FPS：60.00", 0xFFFFFF, 0x000000, 2).picture.width;
    EXPECT_EQ(first.picture.width, plain + 2);
}

TEST_F(TextCacheTest, ShiftJisTextDrawsLikeItsUtf8Form) {
    const RenderedText utf8 = cache.Get(*renderer, "テスト", 0xFFFFFF, 0, 2);
    const RenderedText shiftJis = cache.Get(*renderer, "\x83\x65\x83\x58\x83\x67", 0xFFFFFF, 0, 2);
    ASSERT_FALSE(shiftJis.picture.Empty());
    EXPECT_EQ(shiftJis.picture.width, utf8.picture.width);
    // Rules out two equal but far too narrow pictures: three full-width characters must take more
    // than half the font size each.
    EXPECT_GT(utf8.picture.width, 3 * TextCache::FontPixels / 2);
}

TEST_F(TextCacheTest, TextNotDrawnForASecondIsLetGoOnceTheCacheGrows) {
    const RenderedText steady = cache.Get(*renderer, "steady", 0xFFFFFF, 0, 3);
    for (int i = 0; i < 300; ++i) {
        cache.Get(*renderer, "score " + std::to_string(i), 0xFFFFFF, 0, 3);
    }
    // The 62 frames are just over a second at 60 a second. "steady" is fetched in each of them and
    // keeps its picture, while the 300 scores were last used before the first frame ended.
    for (int frame = 0; frame < 62; ++frame) {
        EXPECT_EQ(cache.Get(*renderer, "steady", 0xFFFFFF, 0, 3).picture.pixels, steady.picture.pixels);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_TRUE(cache.Get(*renderer, "", 0xFFFFFF, 0, 3).picture.Empty());
}
