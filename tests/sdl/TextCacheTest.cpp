/*
 * Tests a cache of rendered text on a software renderer that draws into a plain surface, so no
 * window is needed. Texture pointers tell a hit from a new rendering, and Size together with
 * EndFrame shows when unused entries are let go.
 */
#include "platform/sdl/TextCache.h"
#include "platform/sdl/FontLocator.h"

#include <gtest/gtest.h>

namespace {

class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FontLocator::FindJapaneseFont().empty()) {
            GTEST_SKIP() << "no Japanese font installed";
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        // Closed while the renderer still exists: destroying an SDL renderer destroys its textures
        // too, and the cache would be left with dead pointers.
        cache.Close();
        // TearDown also runs after a skipped SetUp, when both pointers are still null.
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        }
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    TextCache cache;
};

} // namespace

TEST_F(TextCacheTest, TheSameTextColoursAndStyleAreRenderedOnce) {
    const RenderedText first = cache.Get(renderer, "FPS：60.00", 0xFFFFFF, 0x000000, 3);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.offset, 1);
    EXPECT_EQ(cache.Get(renderer, "FPS：60.00", 0xFFFFFF, 0x000000, 3).texture, first.texture);
    struct Variant {
        const char* text;
        unsigned color;
        unsigned edge;
        int style;
    };
    // Each variant changes one of text, colour, edge colour and style, so a cache key that left
    // one out would give back the first texture.
    const Variant variants[] = {
        {"FPS：59.98", 0xFFFFFF, 0x000000, 3},
        {"FPS：60.00", 0xFF0000, 0x000000, 3},
        {"FPS：60.00", 0xFFFFFF, 0x0000FF, 3},
        {"FPS：60.00", 0xFFFFFF, 0x000000, 2},
    };
    for (const Variant& v : variants) {
        EXPECT_NE(cache.Get(renderer, v.text, v.color, v.edge, v.style).texture, first.texture) << v.text;
    }
    // The first text and its four variants; the repeated call added nothing.
    EXPECT_EQ(cache.Size(), 5u);
    // The edge adds a pixel on every side.
    int edged = 0;
    int plain = 0;
    SDL_QueryTexture(first.texture, nullptr, nullptr, &edged, nullptr);
    // Style 2 has no edge and is otherwise the same text, so the widths differ by one pixel on the
    // left and one on the right.
    SDL_QueryTexture(cache.Get(renderer, "FPS：60.00", 0xFFFFFF, 0x000000, 2).texture, nullptr, nullptr,
                     &plain, nullptr);
    EXPECT_EQ(edged, plain + 2);
}

TEST_F(TextCacheTest, ShiftJisTextDrawsLikeItsUtf8Form) {
    const RenderedText utf8 = cache.Get(renderer, "テスト", 0xFFFFFF, 0, 2);
    const RenderedText shiftJis = cache.Get(renderer, "\x83\x65\x83\x58\x83\x67", 0xFFFFFF, 0, 2);
    ASSERT_NE(shiftJis.texture, nullptr);
    int utf8Width = 0;
    int shiftJisWidth = 0;
    SDL_QueryTexture(utf8.texture, nullptr, nullptr, &utf8Width, nullptr);
    SDL_QueryTexture(shiftJis.texture, nullptr, nullptr, &shiftJisWidth, nullptr);
    EXPECT_EQ(shiftJisWidth, utf8Width);
    // Equal widths would also come from two equally wrong renderings, so three full-width
    // characters must at least be wider than one and a half font sizes.
    EXPECT_GT(utf8Width, 3 * TextCache::FontPixels / 2);
}

TEST_F(TextCacheTest, TextNotDrawnForASecondIsLetGoOnceTheCacheGrows) {
    const RenderedText steady = cache.Get(renderer, "steady", 0xFFFFFF, 0, 3);
    for (int i = 0; i < 300; ++i) {
        cache.Get(renderer, "score " + std::to_string(i), 0xFFFFFF, 0, 3);
    }
    // Only "steady" is asked for in these 62 frames, a little over a second at 60 a second. It
    // keeps its texture, while the 300 scores go unused and are dropped.
    for (int frame = 0; frame < 62; ++frame) {
        EXPECT_EQ(cache.Get(renderer, "steady", 0xFFFFFF, 0, 3).texture, steady.texture);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Get(renderer, "", 0xFFFFFF, 0, 3).texture, nullptr);
}
