/*
 * Checks how a renderer is picked: two tables cover the reading of the user's setting and of the
 * GL renderer string, and the last test opens a renderer for each wish and looks at the class it
 * gets.
 */
#include "platform/sdl/video/renderers/RendererChoice.h"
#include "platform/sdl/video/renderers/CanvasRenderer.h"

#include <gtest/gtest.h>

TEST(RendererChoiceTest, TheSettingIsReadWithoutCaseAndAnythingElseIsAuto) {
    struct Case {
        const char* setting;
        RendererChoice::Wish wish;
    };
    // The whole word has to match, whatever its case: "canvas2" is not taken for "canvas".
    const Case cases[] = {
        {"auto", RendererChoice::Auto},     {"gpu", RendererChoice::Gpu},       {"GPU", RendererChoice::Gpu},
        {"canvas", RendererChoice::Canvas}, {"Canvas", RendererChoice::Canvas}, {"", RendererChoice::Auto},
        {"opengl", RendererChoice::Auto},   {"canvas2", RendererChoice::Auto},  {"1", RendererChoice::Auto},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RendererChoice::WishOf(c.setting), c.wish) << c.setting;
    }
}

TEST(RendererChoiceTest, MesaSoftwareRasterisersAreToldFromGraphicsHardware) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // The telling name may stand anywhere, as in "Gallium 0.4 on llvmpipe", but "LLVM" alone
    // proves nothing, since the AMD hardware entry contains it too.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RendererChoice::IsSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
    }
}

TEST(RendererChoiceTest, WhereNothingIsShownTheCanvasDrawsWhateverTheWish) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (RendererChoice::Wish wish : {RendererChoice::Auto, RendererChoice::Gpu, RendererChoice::Canvas}) {
        const auto renderer = RendererChoice::Open("choice", 640, 480, false, nullptr, wish, "llvmpipe");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The cast gives null for a renderer of another class, so this fails if the Gpu wish is
        // followed here.
        EXPECT_NE(dynamic_cast<CanvasRenderer*>(renderer.get()), nullptr) << wish;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
