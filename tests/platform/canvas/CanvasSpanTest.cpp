/*
 * Holds the fast canvas routines to simpler references that must agree bit for bit. Random spans
 * are drawn once by the one-pixel function and once by its wide counterpart over the same
 * background, and the inline rounding is compared with std::llround. Both random generators have
 * fixed seeds, so a failing trial comes back on the next run.
 */
#include "platform/canvas/CanvasSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using canvas::Fixed;

// The eight-pixel spans must give exactly what the one-pixel spans give, for every sampling, mix,
// tint and transparency, on spans that run backwards, slant, leave the picture and end mid-block.
TEST(CanvasSpanTest, WideSpansGiveExactlyWhatNarrowSpansGive) {
    constexpr int Width = 37;
    constexpr int Height = 29;
    std::mt19937 random(7);
    std::vector<Uint32> picture(Width * Height);
    for (Uint32& pixel : picture) {
        pixel = random();
        if (random() % 4 == 0) {
            pixel &= 0x00FFFFFF; // fully transparent
        }
    }
    struct Kernel {
        bool smooth;
        CanvasPaint::Mix mix;
    };
    // The entries here and in narrow must keep the same order, since index k pairs a wide function
    // with its reference.
    const Kernel kernels[] = {{false, CanvasPaint::Replace}, {false, CanvasPaint::Blend},
                              {false, CanvasPaint::Add},     {true, CanvasPaint::Replace},
                              {true, CanvasPaint::Blend},    {true, CanvasPaint::Add}};
    const canvas::SpanFunction narrow[] = {
        canvas::CopySpan<false, CanvasPaint::Replace>, canvas::CopySpan<false, CanvasPaint::Blend>,
        canvas::CopySpan<false, CanvasPaint::Add>,     canvas::CopySpan<true, CanvasPaint::Replace>,
        canvas::CopySpan<true, CanvasPaint::Blend>,    canvas::CopySpan<true, CanvasPaint::Add>};
    // One null answer is taken to mean that the processor has no wide spans for any kernel, and
    // the whole test is skipped.
    if (canvas::PickWideSpan(false, CanvasPaint::Blend) == nullptr) {
        GTEST_SKIP() << "this processor has no wide spans";
    }
    for (int k = 0; k < 6; ++k) {
        const canvas::SpanFunction wide = canvas::PickWideSpan(kernels[k].smooth, kernels[k].mix);
        for (int trial = 0; trial < 400; ++trial) {
            const bool ownAlpha = trial % 2 == 0;
            // The two limits are the last valid column and row, 36 and 28, not the sizes.
            const canvas::SpanSource source{picture.data(), Width, Width - 1, Height - 1, ownAlpha};
            const bool tinted = trial % 3 == 0;
            const auto channel = [&] { return static_cast<unsigned>(random() % 256); };
            // Without a tint each channel must be 255, the neutral value, to agree with the tinted
            // flag passed below.
            const auto light = [&] { return tinted ? channel() : 255u; };
            const unsigned opacity = trial % 7 == 0 ? 255u : channel(); // full opacity has a shortcut
            const canvas::SpanPaint paint{opacity, light(), light(), light(), tinted};
            // 1 to 60 pixels covers spans shorter than one block of eight as well as whole blocks
            // with a remainder, such as 60 = 7 * 8 + 4.
            const int count = 1 + static_cast<int>(random() % 60);
            // Level spans at the picture's own size, level stretched ones, and slanted ones.
            const Fixed u = static_cast<Fixed>(random() % (Width * 0x14000)) - Width * 0x2000;
            // Positions have 16 fractional bits. v runs from -3.625 to just under 32.625 on a
            // picture 29 rows high, and u likewise overshoots by an eighth of the width at both
            // ends, so some spans start outside.
            const Fixed v = static_cast<Fixed>(random() % (Height * 0x14000)) - Height * 0x2000;
            Fixed du = static_cast<Fixed>(random() % 0x30000) - 0x18000;
            Fixed dv = trial % 4 == 1 ? static_cast<Fixed>(random() % 0x20000) - 0x10000 : 0;
            if (trial % 5 == 0) {
                // Exactly one texel per pixel on a level line; this overrides a slant chosen
                // above.
                du = 0x10000;
                dv = 0;
            }
            std::vector<Uint32> expected(static_cast<std::size_t>(count));
            for (Uint32& pixel : expected) {
                pixel = random() | 0xFF000000u;
            }
            // Copied before either function runs, because both draw in place and need the same
            // background.
            std::vector<Uint32> got = expected;
            narrow[k](expected.data(), count, source, paint, u, v, du, dv);
            wide(got.data(), count, source, paint, u, v, du, dv);
            ASSERT_EQ(got, expected) << "kernel " << k << ", trial " << trial << ", " << count << " pixels";
        }
    }
}

// Row starts are rounded for every row of every copy; the inline rounding must be std::llround's.
TEST(CanvasSpanTest, RoundingIsLlroundsHalvesAwayFromZero) {
    // Halves go away from zero, not to the even neighbour: 2.5 gives 3 and -2.5 gives -3. From
    // 2^52 on a double has no fraction, so those values must come back unchanged.
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             1.5,
                             2.5,
                             -2.5,
                             0.49999999999999994, // adding a half would round this up
                             -0.49999999999999994,
                             65535.999999,
                             -65536.5,
                             4503599627370495.5, // the last halves below 2^52
                             -4503599627370495.5,
                             4503599627370496.0,
                             9007199254740994.0,
                             -1.0e18};
    for (const double value : values) {
        EXPECT_EQ(canvas::Round(value), std::llround(value)) << value;
    }
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> coordinates(-1.0e9, 1.0e9);
    for (int i = 0; i < 10000; ++i) {
        const double value = coordinates(random);
        ASSERT_EQ(canvas::Round(value), std::llround(value)) << value;
        // Random values hardly ever land on a half, so one is built from each: -3.7 becomes -3.5,
        // which must round to -4, where adding a half and flooring would give -3.
        const double half = std::floor(value) + 0.5;
        ASSERT_EQ(canvas::Round(half), std::llround(half)) << half;
    }
}

} // namespace
