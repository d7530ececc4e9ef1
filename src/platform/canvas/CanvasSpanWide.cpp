/*
 * Copies canvas rows eight pixels at a time with AVX2, and on other processors offers nothing.
 * PickWideSpan hands out a WideSpan, which sends each row down one of four paths: CopySpan for
 * short rows or large coordinates, StraightSpan for unscaled ones, LevelSmoothSpan for smooth rows
 * that stay on one source line, and a general loop of Sample and Put for the rest. Each path ends
 * in Put, eight pixels at a time or singly, and pixels left over after the last full eight go
 * through the one-pixel code of CanvasSpan.h.
 */
#include "platform/canvas/CanvasSpan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace canvas {
namespace {

// Only these functions use AVX2; the program still runs where it is missing.
#define WIDE __attribute__((target("avx2")))

// Two 8-bit channels per 32-bit lane, each in a 16-bit half: x / 255 rounded, for x up to 65025.
WIDE inline __m256i Div255(__m256i x) {
    // (x + 128) * 257 / 65536 rounds exactly as the one-pixel form does over the whole range.
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Both halves of each lane: value | value << 16.
WIDE inline __m256i Twice(__m256i value) {
    // Spreads a weight over both channels of a lane, 0x40 becoming 0x00400040; the value must fit
    // in 16 bits.
    return _mm256_or_si256(value, _mm256_slli_epi32(value, 16));
}

// f and g must add up to 256 in every 16-bit half, which keeps the sums within 255 * 256 = 65280
// and so inside the half. With a = 100, b = 200 and f = 64, 100 * 192 + 200 * 64 = 32000, and the
// upper byte is 125.
WIDE inline __m256i Lerp(__m256i a, __m256i b, __m256i f, __m256i g) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i redBlue =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, low), g),
                                           _mm256_mullo_epi16(_mm256_and_si256(b, low), f)),
                          8);
    // Alpha and green already sit in the upper byte of their halves after the sum, so masking off
    // the lower byte takes the place of shifting down and up again.
    const __m256i alphaGreen = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), g),
                                                _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), f));
    return _mm256_or_si256(redBlue, _mm256_andnot_si256(low, alphaGreen));
}

WIDE inline __m256i Clamp(__m256i value, __m256i last) {
    return _mm256_max_epi32(_mm256_setzero_si256(), _mm256_min_epi32(value, last));
}

template <bool Smooth> WIDE inline __m256i Sample(const SpanSource& s, __m256i u, __m256i v) {
    const auto* base = reinterpret_cast<const int*>(s.corner);
    const __m256i lastX = _mm256_set1_epi32(s.lastX);
    const __m256i lastY = _mm256_set1_epi32(s.lastY);
    const __m256i pitch = _mm256_set1_epi32(s.pitch);
    if constexpr (!Smooth) {
        // The arithmetic shift rounds down for negative coordinates too, so a point just left of
        // the area becomes -1 and is clamped to texel 0. Gathering has no bounds check of its own;
        // the clamps keep its indices inside the area.
        const __m256i x = Clamp(_mm256_srai_epi32(u, 16), lastX);
        const __m256i y = Clamp(_mm256_srai_epi32(v, 16), lastY);
        return _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_mullo_epi32(y, pitch), x), 4);
    } else {
        const __m256i half = _mm256_set1_epi32(0x8000);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i byte = _mm256_set1_epi32(0xFF);
        // Texel centres lie at half coordinates, hence the shift by 0x8000. For u = 0x20000, us is
        // 0x18000: tx is 1 and fx is 128, an even mix of texels 1 and 2. At the edges x0 and x1
        // clamp to the same texel, which repeats the border.
        const __m256i us = _mm256_sub_epi32(u, half);
        const __m256i vs = _mm256_sub_epi32(v, half);
        const __m256i tx = _mm256_srai_epi32(us, 16);
        const __m256i ty = _mm256_srai_epi32(vs, 16);
        const __m256i x0 = Clamp(tx, lastX);
        const __m256i x1 = Clamp(_mm256_add_epi32(tx, one), lastX);
        const __m256i row0 = _mm256_mullo_epi32(Clamp(ty, lastY), pitch);
        const __m256i row1 = _mm256_mullo_epi32(Clamp(_mm256_add_epi32(ty, one), lastY), pitch);
        const __m256i p00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row0, x0), 4);
        const __m256i p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row0, x1), 4);
        const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row1, x0), 4);
        const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(row1, x1), 4);
        const __m256i weights = _mm256_set1_epi32(0x01000100);
        const __m256i fx = Twice(_mm256_and_si256(_mm256_srli_epi32(us, 8), byte));
        const __m256i fy = Twice(_mm256_and_si256(_mm256_srli_epi32(vs, 8), byte));
        const __m256i gx = _mm256_sub_epi32(weights, fx);
        const __m256i gy = _mm256_sub_epi32(weights, fy);
        return Lerp(Lerp(p00, p10, fy, gy), Lerp(p01, p11, fy, gy), fx, gx);
    }
}

template <CanvasPaint::Mix M>
WIDE inline void Put(Uint32* out, __m256i pixel, bool ownAlpha, const SpanPaint& paint) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    __m256i alpha = ownAlpha ? _mm256_srli_epi32(pixel, 24) : byte;
    if constexpr (M != CanvasPaint::Replace) {
        if (paint.opacity != 255) { // at full opacity the picture's own alpha stands as it is
            // The product is at most 65025, which still fits the lower half. The upper half stays
            // 0 through Div255, since 128 * 257 is below 65536, so the test for an all-zero alpha
            // below remains exact.
            alpha = Div255(_mm256_mullo_epi16(alpha, _mm256_set1_epi32(static_cast<int>(paint.opacity))));
        }
        if (_mm256_testz_si256(alpha, alpha)) {
            return; // nothing of these eight shows
        }
    }
    __m256i redBlue = _mm256_and_si256(pixel, low);
    __m256i green = _mm256_srli_epi16(pixel, 8); // alpha rides along in the upper half
    if (paint.tinted) {
        const auto light = [](unsigned upper, unsigned lower) {
            return static_cast<int>(upper << 16 | lower);
        };
        redBlue = Div255(_mm256_mullo_epi16(redBlue, _mm256_set1_epi32(light(paint.red, paint.blue))));
        // Alpha is multiplied by 255 and divided by 255 again, so only green changes.
        green = Div255(_mm256_mullo_epi16(green, _mm256_set1_epi32(light(255, paint.green))));
    }
    auto* target = reinterpret_cast<__m256i*>(out);
    if constexpr (M != CanvasPaint::Replace) {
        const __m256i below = _mm256_loadu_si256(target);
        const __m256i belowRedBlue = _mm256_and_si256(below, low);
        const __m256i belowGreen = _mm256_srli_epi16(below, 8);
        const __m256i strength = Twice(alpha);
        if constexpr (M == CanvasPaint::Blend) {
            // Gives 255 - alpha in both halves without a borrow between them. Red 200 at alpha 128
            // over 100 is 200 * 128 + 100 * 127 = 38300, which Div255 turns into 150. A pixel with
            // alpha 0 among visible ones keeps the full 255 and gets the colour below back.
            const __m256i keep = _mm256_sub_epi32(low, strength);
            redBlue = Div255(_mm256_add_epi16(_mm256_mullo_epi16(redBlue, strength),
                                              _mm256_mullo_epi16(belowRedBlue, keep)));
            green = Div255(
                _mm256_add_epi16(_mm256_mullo_epi16(green, strength), _mm256_mullo_epi16(belowGreen, keep)));
        } else {
            const __m256i most = _mm256_set1_epi16(255);
            // Two channels add up to at most 510, far from overflowing 16 bits, so the limit can
            // be applied after the sum.
            redBlue = _mm256_min_epu16(
                _mm256_add_epi16(belowRedBlue, Div255(_mm256_mullo_epi16(redBlue, strength))), most);
            green = _mm256_min_epu16(
                _mm256_add_epi16(belowGreen, Div255(_mm256_mullo_epi16(green, strength))), most);
        }
    }
    const __m256i solid = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // The mask drops the alpha that travelled with green; the written pixel is opaque whatever the
    // source held.
    const __m256i result =
        _mm256_or_si256(_mm256_or_si256(redBlue, solid), _mm256_slli_epi32(_mm256_and_si256(green, byte), 8));
    _mm256_storeu_si256(target, result);
}

// Lanes hold coordinates in 32 bits; a span whose coordinates would not fit is left to CopySpan.
bool Fits(Fixed value) {
    // 2^30 is 16384 source pixels, half of what a signed lane can hold, which leaves room for the
    // half-texel shift and the neighbour at tx + 1.
    constexpr Fixed Limit = Fixed{1} << 30;
    return value > -Limit && value < Limit;
}

// A row of the picture copied at its own size: eight neighbouring pixels at a time, no gathering.
template <CanvasPaint::Mix M>
WIDE void StraightSpan(Uint32* out, int count, SpanSource source, SpanPaint paint, const Uint32* from) {
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + done));
        Put<M>(out + done, pixels, source.ownAlpha, paint);
    }
    for (; done < count; ++done) {
        canvas::Put<M>(out[done], from[done], source.ownAlpha, paint);
    }
}

// Texels 0..15 of a window held in two registers.
WIDE inline __m256i Pick(__m256i lower, __m256i upper, __m256i offset) {
    // The permutation looks at only the lowest three bits of an offset, so both registers are read
    // at offset mod 8 and the comparison chooses between them. Offset 10 reads entry 2 of each and
    // takes the upper one. Offsets must lie in 0..15.
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(lower, offset),
                              _mm256_permutevar8x32_epi32(upper, offset),
                              _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7)));
}

// Longest stretch of one source row mixed ahead of a level smooth span, and the zeros after it that
// a sixteen-texel window may read past its end.
constexpr int MixedRowLimit = 4096;
constexpr int WindowPadding = 16;

// A smooth span along one source row pair: the two rows are mixed once over the texels the span
// reaches, so each pixel gathers two texels instead of four.
template <CanvasPaint::Mix M>
WIDE bool LevelSmoothSpan(Uint32* out, int count, SpanSource source, SpanPaint paint, Fixed u, Fixed v,
                          Fixed du) {
    const Fixed first = u - 0x8000;
    const Fixed last = first + du * (count - 1);
    // min and max cover rows that run backwards as well, where du is negative. The extra 1 in the
    // upper bound is the right-hand neighbour of the last pixel.
    const int from = std::clamp(static_cast<int>(std::min(first, last) >> 16), 0, source.lastX);
    const int to = std::clamp(static_cast<int>((std::max(first, last) >> 16) + 1), 0, source.lastX);
    // Nothing has been drawn yet, so the caller can still take the general loop.
    if (to - from + 1 > MixedRowLimit) {
        return false;
    }
    alignas(32) Uint32 mixed[MixedRowLimit + WindowPadding];
    const Fixed vs = v - 0x8000;
    const int ty = static_cast<int>(vs >> 16);
    const Uint32* row0 = source.corner + std::clamp(ty, 0, source.lastY) * source.pitch;
    const Uint32* row1 = source.corner + std::clamp(ty + 1, 0, source.lastY) * source.pitch;
    const auto fy = static_cast<unsigned>(vs >> 8) & 0xFF;
    const __m256i f = _mm256_set1_epi32(static_cast<int>(fy | fy << 16));
    const __m256i g = _mm256_sub_epi32(_mm256_set1_epi32(0x01000100), f);
    int x = from;
    // x - from grows in eights from an array aligned to 32 bytes, as the aligned store requires.
    // Loads stop at texel to, which is never beyond lastX.
    for (; x + 8 <= to + 1; x += 8) {
        const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + x));
        const __m256i lower = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + x));
        _mm256_store_si256(reinterpret_cast<__m256i*>(mixed + (x - from)), Lerp(upper, lower, f, g));
    }
    for (; x <= to; ++x) {
        // The qualifier is needed: the eight-pixel Lerp declared above hides the one-pixel one.
        mixed[x - from] = canvas::Lerp(row0[x], row1[x], fy);
    }
    // A window can start at the last mixed texel and read 15 more. The zeros are loaded but not
    // picked, because x0 and x1 never exceed to.
    std::fill(mixed + (to - from + 1), mixed + (to - from + 1) + WindowPadding, 0u);
    const auto* base = reinterpret_cast<const int*>(mixed);
    const __m256i lastX = _mm256_set1_epi32(source.lastX);
    const __m256i start = _mm256_set1_epi32(from);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i weights = _mm256_set1_epi32(0x01000100);
    const auto lane = [&](int i) { return static_cast<int>(first + du * i); };
    __m256i us = _mm256_setr_epi32(lane(0), lane(1), lane(2), lane(3), lane(4), lane(5), lane(6), lane(7));
    const __m256i step = _mm256_set1_epi32(static_cast<int>(du * 8));
    // At most two texels a pixel, eight pixels reach at most sixteen neighbouring texels: two
    // registers' worth, picked from by permutation rather than gathered.
    const bool near = du >= -0x20000 && du <= 0x20000;
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i tx = _mm256_srai_epi32(us, 16);
        const __m256i x0 = _mm256_sub_epi32(Clamp(tx, lastX), start);
        const __m256i x1 = _mm256_sub_epi32(Clamp(_mm256_add_epi32(tx, one), lastX), start);
        const __m256i fx = Twice(_mm256_and_si256(_mm256_srli_epi32(us, 8), byte));
        __m256i left;
        __m256i right;
        if (near) {
            // The lower end is the window's start whichever way du runs. At du = 0x20000 the
            // eighth pixel lies 14 texels on and its right neighbour 15, the last offset Pick can
            // serve.
            const Fixed ends[2] = {first + du * done, first + du * (done + 7)};
            const int lowest =
                std::clamp(static_cast<int>(std::min(ends[0], ends[1]) >> 16), 0, source.lastX) - from;
            const Uint32* window = mixed + lowest;
            const __m256i lower = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
            const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8));
            const __m256i at = _mm256_set1_epi32(lowest);
            left = Pick(lower, upper, _mm256_sub_epi32(x0, at));
            right = Pick(lower, upper, _mm256_sub_epi32(x1, at));
        } else {
            left = _mm256_i32gather_epi32(base, x0, 4);
            right = _mm256_i32gather_epi32(base, x1, 4);
        }
        Put<M>(out + done, Lerp(left, right, fx, _mm256_sub_epi32(weights, fx)), source.ownAlpha, paint);
        us = _mm256_add_epi32(us, step);
    }
    // Takes u and not first, since the smooth Sample subtracts the half texel itself.
    CopySpan<true, M>(out + done, count - done, source, paint, u + du * done, v, du, 0);
    return true;
}

template <bool Smooth, CanvasPaint::Mix M>
WIDE void WideSpan(Uint32* out, int count, const SpanSource& from, const SpanPaint& how, Fixed u, Fixed v,
                   Fixed du, Fixed dv) {
    // Copies, passed on by value: what out points to might otherwise be them, to be read again
    // after every store.
    const SpanSource source = from;
    const SpanPaint paint = how;
    // Coordinates change evenly along the row, so checking both ends covers every pixel between
    // them. The steps are checked separately because du * 8 and dv * 8 go into 32-bit lanes too.
    if (count < 8 || !Fits(u) || !Fits(v) || !Fits(u + du * count) || !Fits(v + dv * count) ||
        !Fits(du * 8) || !Fits(dv * 8)) {
        CopySpan<Smooth, M>(out, count, source, paint, u, v, du, dv);
        return;
    }
    if constexpr (Smooth) {
        if (dv == 0 && LevelSmoothSpan<M>(out, count, source, paint, u, v, du)) {
            return;
        }
    } else {
        const int x = static_cast<int>(u >> 16);
        const int y = static_cast<int>(v >> 16);
        // A step of exactly one texel and a range wholly inside the source mean that no pixel
        // needs clamping, so texels can be loaded as a block. A row starting at x = -1 fails this
        // and goes to the general loop, which repeats the edge texel.
        if (dv == 0 && du == 0x10000 && x >= 0 && x + count - 1 <= source.lastX && y >= 0 &&
            y <= source.lastY) {
            StraightSpan<M>(out, count, source, paint, source.corner + y * source.pitch + x);
            return;
        }
    }
    const auto lane = [](Fixed start, Fixed step, int i) { return static_cast<int>(start + step * i); };
    // Each lane starts one pixel further on, and a step moves all of them by eight. With u = 0 and
    // du = 0x8000 the unsmoothed lanes read texels 0, 0, 1, 1, 2, 2, 3, 3, and stepU is 0x40000,
    // four texels.
    __m256i us = _mm256_setr_epi32(lane(u, du, 0), lane(u, du, 1), lane(u, du, 2), lane(u, du, 3),
                                   lane(u, du, 4), lane(u, du, 5), lane(u, du, 6), lane(u, du, 7));
    __m256i vs = _mm256_setr_epi32(lane(v, dv, 0), lane(v, dv, 1), lane(v, dv, 2), lane(v, dv, 3),
                                   lane(v, dv, 4), lane(v, dv, 5), lane(v, dv, 6), lane(v, dv, 7));
    const __m256i stepU = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int>(dv * 8));
    int done = 0;
    for (; done + 8 <= count; done += 8) {
        Put<M>(out + done, Sample<Smooth>(source, us, vs), source.ownAlpha, paint);
        us = _mm256_add_epi32(us, stepU);
        vs = _mm256_add_epi32(vs, stepV);
    }
    CopySpan<Smooth, M>(out + done, count - done, source, paint, u + du * done, v + dv * done, du, dv);
}

} // namespace

SpanFunction PickWideSpan(bool smooth, CanvasPaint::Mix mix) {
    // The processor is asked once, on the first call. The answer has to come before any WideSpan
    // runs, as its instructions would fault without AVX2.
    static const bool available = __builtin_cpu_supports("avx2");
    static constexpr SpanFunction wide[2][3] = {
        {WideSpan<false, CanvasPaint::Replace>, WideSpan<false, CanvasPaint::Blend>,
         WideSpan<false, CanvasPaint::Add>},
        {WideSpan<true, CanvasPaint::Replace>, WideSpan<true, CanvasPaint::Blend>,
         WideSpan<true, CanvasPaint::Add>},
    };
    return available ? wide[smooth ? 1 : 0][mix] : nullptr;
}

} // namespace canvas

#else

namespace canvas {

// Null makes PickSpan fall back to CopySpan on processors other than x86.
SpanFunction PickWideSpan(bool, CanvasPaint::Mix) {
    return nullptr;
}

} // namespace canvas

#endif
