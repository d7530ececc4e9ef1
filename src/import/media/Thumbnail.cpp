/*
 * Makes the song pictures, either from a source picture or from nothing but the title. Both ways
 * start from Blank, compute a Colour in floating point for each pixel and store it through Put,
 * which rounds, clamps and makes the pixel opaque. ThumbnailFrom reads its source through
 * SourcePixel, where edges and transparency are settled. GeneratedThumbnail draws a pattern seeded
 * by a hash of the title and lays the lettering over it last.
 */
#include "import/media/Thumbnail.h"

#include "platform/TextPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Channels on the 0..255 scale, free to run above it while light is added or pixels are summed;
// Put brings them back into range.
struct Colour {
    double r, g, b;
};

// Coordinates outside the picture read the nearest edge pixel, so the sampling needs no border
// checks; the picture must have at least one pixel. Weighting by alpha here keeps the hidden
// colours of transparent pixels out of the averages.
Colour SourcePixel(const RgbaPicture& source, int x, int y) {
    x = std::clamp(x, 0, source.width - 1);
    y = std::clamp(y, 0, source.height - 1);
    const std::uint8_t* p = &source.rgba[(static_cast<std::size_t>(y) * source.width + x) * 4];
    const double alpha = p[3] / 255.0;
    return {p[0] * alpha, p[1] * alpha, p[2] * alpha};
}

void Put(RgbaPicture& picture, int x, int y, const Colour& colour) {
    std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    p[0] = static_cast<std::uint8_t>(std::clamp(std::lround(colour.r), 0L, 255L));
    p[1] = static_cast<std::uint8_t>(std::clamp(std::lround(colour.g), 0L, 255L));
    p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(colour.b), 0L, 255L));
    p[3] = 255;
}

RgbaPicture Blank() {
    RgbaPicture picture;
    picture.width = ThumbnailWidth;
    picture.height = ThumbnailHeight;
    picture.rgba.assign(static_cast<std::size_t>(ThumbnailWidth) * ThumbnailHeight * 4, 0);
    return picture;
}

// Hue 0..1 at full saturation, as a colour of the given brightness 0..1.
Colour Hue(double hue, double brightness) {
    // The whole part of h picks one of six sectors, and x is the channel rising or falling within
    // it. Hue 0.5 gives h = 3 and x = 1, so sector 3 yields full green and blue.
    const double h = std::fmod(hue, 1.0) * 6.0;
    const double x = 1.0 - std::abs(std::fmod(h, 2.0) - 1.0);
    const Colour sectors[6] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const Colour c = sectors[static_cast<int>(h) % 6];
    return {c.r * 255 * brightness, c.g * 255 * brightness, c.b * 255 * brightness};
}

// `over` laid on `out` with its own transparency, its top-left corner at (left, top), clipped.
void Overlay(RgbaPicture& out, const RgbaPicture& over, int left, int top) {
    // A negative corner makes the loops start inside `over`, so no index falls before the start of
    // `out`.
    for (int y = std::max(0, -top); y < over.height && top + y < out.height; ++y) {
        for (int x = std::max(0, -left); x < over.width && left + x < out.width; ++x) {
            const std::uint8_t* p = &over.rgba[(static_cast<std::size_t>(y) * over.width + x) * 4];
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(top + y) * out.width + left + x) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                // Adding 127 rounds to nearest instead of down: 100 at alpha 200 over 10 is 20550
                // / 255 = 80.6 and becomes 81. The alpha byte of `out` is left as it is.
                q[channel] =
                    static_cast<std::uint8_t>((p[channel] * p[3] + q[channel] * (255 - p[3]) + 127) / 255);
            }
        }
    }
}

constexpr int TitleLargestPixels = 18;
constexpr int TitleSmallestPixels = 11;
constexpr int TitleMargin = 5;

} // namespace

RgbaPicture ThumbnailFrom(const RgbaPicture& source) {
    RgbaPicture out = Blank();
    // The larger ratio makes the source cover both sides. For 1920 x 1080 it is max(0.083, 0.111),
    // so 1440 x 1080 source pixels are used and left is 240.
    const double scale = std::max(static_cast<double>(ThumbnailWidth) / source.width,
                                  static_cast<double>(ThumbnailHeight) / source.height);
    const double left = (source.width - ThumbnailWidth / scale) / 2.0;
    const double top = (source.height - ThumbnailHeight / scale) / 2.0;
    for (int y = 0; y < ThumbnailHeight; ++y) {
        for (int x = 0; x < ThumbnailWidth; ++x) {
            Colour sum{0, 0, 0};
            if (scale < 1.0) {
                const int x0 = static_cast<int>(left + x / scale);
                // A block ends where the next one begins, so neighbours leave no gap; the minimum
                // of one pixel keeps count above zero.
                const int x1 = std::max(x0 + 1, static_cast<int>(left + (x + 1) / scale));
                const int y0 = static_cast<int>(top + y / scale);
                const int y1 = std::max(y0 + 1, static_cast<int>(top + (y + 1) / scale));
                for (int sy = y0; sy < y1; ++sy) {
                    for (int sx = x0; sx < x1; ++sx) {
                        const Colour c = SourcePixel(source, sx, sy);
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    }
                }
                const double count = static_cast<double>((x1 - x0) * (y1 - y0));
                sum = {sum.r / count, sum.g / count, sum.b / count};
            } else {
                // The two halves match pixel centres. At scale 2 with left 0, x = 0 gives -0.25;
                // floor makes that column -1 with fx = 0.75, where a plain cast would give column
                // 0 and a negative weight.
                const double sx = left + (x + 0.5) / scale - 0.5;
                const double sy = top + (y + 0.5) / scale - 0.5;
                const int ix = static_cast<int>(std::floor(sx));
                const int iy = static_cast<int>(std::floor(sy));
                const double fx = sx - ix;
                const double fy = sy - iy;
                const Colour c00 = SourcePixel(source, ix, iy), c10 = SourcePixel(source, ix + 1, iy);
                const Colour c01 = SourcePixel(source, ix, iy + 1), c11 = SourcePixel(source, ix + 1, iy + 1);
                const auto mix = [&](double a, double b, double c, double d) {
                    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
                };
                sum = {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
                       mix(c00.b, c10.b, c01.b, c11.b)};
            }
            Put(out, x, y, sum);
        }
    }
    return out;
}

RgbaPicture GeneratedThumbnail(const std::string& title) {
    std::uint32_t hash = 2166136261u; // FNV-1a: the same title always gets the same colour
    for (const char c : title) {
        // Through unsigned char, so bytes above 127 hash alike whether char is signed or not.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    const double hue = (hash % 360) / 360.0;
    const Colour glow = Hue(hue, 1.0);
    RgbaPicture out = Blank();
    const double cx = ThumbnailWidth / 2.0;
    const double cy = ThumbnailHeight / 2.0;
    for (int y = 0; y < ThumbnailHeight; ++y) {
        for (int x = 0; x < ThumbnailWidth; ++x) {
            const double depth = static_cast<double>(y) / ThumbnailHeight;
            Colour c{8 + 18 * depth, 10 + 12 * depth, 30 + 40 * depth}; // night sky, lighter at the horizon
            // dx and dy run from -1 to 1, so the diagonals meet the corners, and a constant radius
            // draws an ellipse: 0.35 is 28 pixels sideways but 21 upwards.
            const double dx = (x + 0.5 - cx) / cx;
            const double dy = (y + 0.5 - cy) / cy;
            // distance to the nearer diagonal: the paths the notes travel to the corners
            const double path = std::min(std::abs(dx - dy), std::abs(dx + dy)) * cy;
            const double radius = std::sqrt(dx * dx + dy * dy);
            const double line = std::exp(-path * path / 6.0) * (0.35 + 0.65 * std::min(radius, 1.0));
            const double ring = std::exp(-std::pow((radius - 0.35) * 30.0, 2.0)) * 0.8;
            const double core = std::exp(-radius * radius * 40.0);
            // Capped so that the glow colour is added at most once where line, ring and core
            // overlap.
            const double light = std::min(1.0, line + ring + core);
            c = {c.r + glow.r * light, c.g + glow.g * light, c.b + glow.b * light};
            // Hits roughly one pixel in 211; mixing in the hash gives a title the same stars each
            // time.
            const bool star = ((static_cast<std::uint32_t>(x * 7919 + y * 104729) ^ hash) % 211) == 0;
            if (star) {
                c = {c.r + 120, c.g + 120, c.b + 140};
            }
            Put(out, x, y, c);
        }
    }
    // The title in the game's own lettering, so the song can be told from its neighbours on the wheel.
    RgbaPicture text;
    if (DrawTextPicture(title, TitleLargestPixels, TitleSmallestPixels, ThumbnailWidth - 2 * TitleMargin,
                        text)) {
        // Centred, but never left of the margin: a text 100 pixels wide starts at 30.
        const int left = std::max(TitleMargin, (ThumbnailWidth - text.width) / 2);
        Overlay(out, text, left, ThumbnailHeight - TitleMargin - text.height);
    }
    return out;
}
