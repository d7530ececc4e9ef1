#pragma once
// One row of a copy into the software canvas: pixels sampled along a line of the source, tinted
// and mixed into the frame. Every variant computes the same values; the vector ones only do it
// eight pixels at a time.
#include "platform/canvas/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace canvas {

using Fixed = std::int64_t; // source coordinates in 1/65536 source pixels

struct SpanSource {
    const Uint32* corner; // the area's top-left pixel
    int pitch;            // in pixels
    int lastX;
    int lastY;
    bool ownAlpha;
};

struct SpanPaint {
    unsigned opacity;
    unsigned red;
    unsigned green;
    unsigned blue;
    bool tinted;
};

using SpanFunction = void (*)(Uint32* out, int count, const SpanSource& source, const SpanPaint& paint,
                              Fixed u, Fixed v, Fixed du, Fixed dv);

// The fastest span this processor runs for the sampling and mix.
SpanFunction PickSpan(bool smooth, CanvasPaint::Mix mix);
// The eight-pixel variants, or null where the processor lacks AVX2.
SpanFunction PickWideSpan(bool smooth, CanvasPaint::Mix mix);

// std::llround without the library call, which costs more than the rest of a short row: halves
// away from zero.
inline Fixed Round(double x) {
    constexpr double Exact = 4503599627370496.0; // 2^52: from here on every double is whole
    if (!(std::abs(x) < Exact)) {
        return std::llround(x); // whole already, out of range or not a number
    }
    const auto whole = static_cast<Fixed>(x);           // towards zero
    const double rest = x - static_cast<double>(whole); // exact
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// x / 255, rounded; exact for 0..65025.
inline unsigned Div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// a + (b - a) * f / 256 in each channel, two channels per multiplication.
inline Uint32 Lerp(Uint32 a, Uint32 b, unsigned f) {
    const unsigned g = 256 - f;
    const Uint32 redBlue = ((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f) >> 8 & 0x00FF00FF;
    const Uint32 alphaGreen = ((a >> 8 & 0x00FF00FF) * g + (b >> 8 & 0x00FF00FF) * f) & 0xFF00FF00;
    return redBlue | alphaGreen;
}

template <bool Smooth> inline Uint32 Sample(const SpanSource& s, Fixed u, Fixed v) {
    if constexpr (!Smooth) {
        const int x = std::clamp(static_cast<int>(u >> 16), 0, s.lastX);
        const int y = std::clamp(static_cast<int>(v >> 16), 0, s.lastY);
        return s.corner[y * s.pitch + x];
    } else {
        // The four texels around the point, weighted by how near their centres are.
        const Fixed us = u - 0x8000;
        const Fixed vs = v - 0x8000;
        const int tx = static_cast<int>(us >> 16);
        const int ty = static_cast<int>(vs >> 16);
        const int x0 = std::clamp(tx, 0, s.lastX);
        const int x1 = std::clamp(tx + 1, 0, s.lastX);
        const Uint32* row0 = s.corner + std::clamp(ty, 0, s.lastY) * s.pitch;
        const Uint32* row1 = s.corner + std::clamp(ty + 1, 0, s.lastY) * s.pitch;
        const unsigned fx = static_cast<unsigned>(us >> 8) & 0xFF;
        const unsigned fy = static_cast<unsigned>(vs >> 8) & 0xFF;
        // Rows first, so that a span along one row can mix its two source rows once for all its pixels.
        return Lerp(Lerp(row0[x0], row1[x0], fy), Lerp(row0[x1], row1[x1], fy), fx);
    }
}

template <CanvasPaint::Mix M>
inline void Put(Uint32& out, Uint32 pixel, bool ownAlpha, const SpanPaint& paint) {
    unsigned alpha = ownAlpha ? pixel >> 24 : 255;
    if constexpr (M != CanvasPaint::Replace) {
        alpha = Div255(alpha * paint.opacity);
        if (alpha == 0) {
            return;
        }
    }
    unsigned r = pixel >> 16 & 0xFF;
    unsigned g = pixel >> 8 & 0xFF;
    unsigned b = pixel & 0xFF;
    if (paint.tinted) {
        r = Div255(r * paint.red);
        g = Div255(g * paint.green);
        b = Div255(b * paint.blue);
    }
    if constexpr (M == CanvasPaint::Blend) {
        const unsigned keep = 255 - alpha;
        r = Div255(r * alpha + (out >> 16 & 0xFF) * keep);
        g = Div255(g * alpha + (out >> 8 & 0xFF) * keep);
        b = Div255(b * alpha + (out & 0xFF) * keep);
    } else if constexpr (M == CanvasPaint::Add) {
        r = std::min(255u, (out >> 16 & 0xFF) + Div255(r * alpha));
        g = std::min(255u, (out >> 8 & 0xFF) + Div255(g * alpha));
        b = std::min(255u, (out & 0xFF) + Div255(b * alpha));
    }
    out = 0xFF000000u | r << 16 | g << 8 | b;
}

template <bool Smooth, CanvasPaint::Mix M>
void CopySpan(Uint32* out, int count, const SpanSource& source, const SpanPaint& paint, Fixed u, Fixed v,
              Fixed du, Fixed dv) {
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        Put<M>(out[i], Sample<Smooth>(source, u, v), source.ownAlpha, paint);
    }
}

} // namespace canvas
