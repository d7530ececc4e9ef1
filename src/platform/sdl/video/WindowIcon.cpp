/*
 * Computes the icon pixel by pixel from distances to its shapes, without any drawing calls. For
 * each pixel, the distance to the tile, the note and the ring becomes a coverage from 0 to 1. The
 * tile's coverage sets the alpha, and the other two blend their colours over the tile's.
 */
#include "platform/sdl/video/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    double r;
    double g;
    double b;
};

constexpr Rgb Tile{18, 22, 52};
constexpr Rgb Ring{240, 240, 255};
// Lane colours, lanes 0..3: top-left, top-right, bottom-left, bottom-right.
constexpr Rgb LaneColors[4] = {{255, 92, 120}, {90, 200, 255}, {120, 240, 130}, {255, 210, 80}};

// Distances are negative inside a shape: -0.5 or less gives 1, the edge itself 0.5, and 0.5 or
// more gives 0.
double Coverage(double distance) {
    return std::clamp(0.5 - distance, 0.0, 1.0); // one pixel of smoothing at every edge
}

} // namespace

SDL_Surface* WindowIcon::Create() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return nullptr;
    }
    const double centre = Size / 2.0;
    for (int y = 0; y < Size; ++y) {
        // The pitch counts bytes, so it is applied before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < Size; ++x) {
            // The half puts the sample in the middle of the pixel, so px runs evenly from -15.5 to
            // 15.5.
            const double px = x + 0.5 - centre;
            const double py = y + 0.5 - centre;
            // Rounded tile.
            const double corner = 6.0;
            // Distance beyond the inner square of 10 either way. The corner pixel has 5.5 on both
            // axes, 7.8 in all, which is over the radius of 6 and so transparent.
            const double qx = std::max(std::abs(px) - (centre - corner), 0.0);
            const double qy = std::max(std::abs(py) - (centre - corner), 0.0);
            const double alpha = Coverage(std::hypot(qx, qy) - corner);
            Rgb color = Tile;
            // A diamond note in each quadrant, on the diagonal towards its corner.
            const int lane = (px < 0 ? 0 : 1) + (py < 0 ? 0 : 2);
            // Taking absolute values folds the four quadrants into one, so a single note centred
            // at (8.5, 8.5) serves all lanes.
            const double noteX = std::abs(px) - 8.5;
            const double noteY = std::abs(py) - 8.5;
            // The sum of both offsets grows faster than the true distance to a slanted edge;
            // dividing by the root of 2 corrects that and keeps the smoothing one pixel wide.
            const double note = Coverage((std::abs(noteX) + std::abs(noteY) - 4.5) / std::sqrt(2.0));
            const double ring = Coverage(std::abs(std::hypot(px, py) - 4.5) - 1.0);
            const auto mix = [&color](const Rgb& over, double amount) {
                color = {color.r + (over.r - color.r) * amount, color.g + (over.g - color.g) * amount,
                         color.b + (over.b - color.b) * amount};
            };
            // The ring is mixed after the note, so it lies on top where they meet.
            mix(LaneColors[lane], note);
            mix(Ring, ring);
            row[x] = static_cast<Uint32>(std::lround(alpha * 255)) << 24 |
                     static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 |
                     static_cast<Uint32>(color.b);
        }
    }
    return icon;
}
