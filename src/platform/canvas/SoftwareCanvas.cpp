/*
 * Records fills and textured copies as commands and paints them only when the frame is read. Fill
 * clips its area at once, while CopyQuad turns a quad into one or two polygons, each with an
 * affine mapping from screen to source. Pixels then runs the whole list, in draw order, over
 * separate bands of rows, on several threads if the estimated work is large enough, and empties
 * it. FillRows and CopyRows each paint only their band's share of a command, so the threads never
 * write the same pixel and the pixel writes need no lock.
 */
#include "platform/canvas/SoftwareCanvas.h"

#include "platform/canvas/CanvasSpan.h"

#include <algorithm>
#include <cmath>

namespace {

using canvas::Fixed;
using canvas::SpanPaint;

constexpr double FixedOne = 65536.0;

// Corners this close count as the same place.
constexpr double CornerEpsilon = 1.0e-3;

template <CanvasPaint::Mix M> void FillSpan(Uint32* out, int count, Uint32 pixel, const SpanPaint& paint) {
    for (int i = 0; i < count; ++i) {
        canvas::Put<M>(out[i], pixel, false, paint);
    }
}

// The last member is true only when the light differs from white, since multiplying by white
// changes nothing.
SpanPaint ToSpanPaint(const CanvasPaint& paint) {
    const SDL_Color& light = paint.light;
    return SpanPaint{paint.opacity, light.r, light.g, light.b,
                     light.r != 255 || light.g != 255 || light.b != 255};
}

bool Near(double a, double b) {
    return std::abs(a - b) < CornerEpsilon;
}

// Where the polygon's edges cross the row whose centre is at `centre`: the leftmost and rightmost
// crossing; false when no edge crosses it.
bool EdgesAt(const SDL_FPoint* corners, int count, double centre, double& left, double& right) {
    bool crossed = false;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint& a = corners[i];
        const SDL_FPoint& b = corners[(i + 1) % count];
        const double low = std::min(a.y, b.y);
        const double high = std::max(a.y, b.y);
        // An edge owns its upper end but not its lower one, so polygons that meet at a height do
        // not both claim a row centred there. A horizontal edge has low equal to high and is
        // always skipped, which also keeps the division below from dividing by zero.
        if (centre < low || centre >= high) {
            continue;
        }
        const double x = a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y);
        left = crossed ? std::min(left, x) : x;
        right = crossed ? std::max(right, x) : x;
        crossed = true;
    }
    return crossed;
}

} // namespace

// More threads than this gain nothing on a 640 x 480 frame; bands of 40 rows share the work out
// evenly without visiting every draw too often.
constexpr int MostThreads = 4;
constexpr int Bands = 12;
// Below this many covered pixels (six whole frames) one thread draws the frame in a millisecond or
// two; waking the others for it took a third more processor time in all without a sooner frame.
constexpr long SharedWork = 6L * SoftwareCanvas::Width * SoftwareCanvas::Height;

SoftwareCanvas::SoftwareCanvas()
    : pixels(static_cast<std::size_t>(Width * Height), 0xFF000000u), rows(Height, Bands, MostThreads) {}

void SoftwareCanvas::Clear() {
    Fill(SDL_Rect{0, 0, Width, Height}, 0, CanvasPaint{});
}

const Uint32* SoftwareCanvas::Pixels() {
    if (!commands.empty()) {
        rows.Run(
            [this](int top, int bottom) {
                // Every band walks the full list from the start, so overlapping pictures build up
                // in draw order on each row whichever thread paints it.
                for (const Command& command : commands) {
                    if (command.fill) {
                        FillRows(command, top, bottom);
                    } else {
                        CopyRows(command, top, bottom);
                    }
                }
            },
            work > SharedWork);
        // The list may be emptied only after Run has returned, as the threads read it until then.
        // Reading again without new draws returns the same frame at no cost.
        commands.clear();
        work = 0;
    }
    return pixels.data();
}

void SoftwareCanvas::Fill(SDL_Rect area, Uint32 rgb, const CanvasPaint& paint) {
    // Clipping here lets FillRows index the frame without further column checks: x -10 with width
    // 30 becomes columns 0 to 19. An area wholly outside ends up with its start at or past its end
    // and is dropped.
    const int x0 = std::max(area.x, 0);
    const int x1 = std::min(area.x + area.w, Width);
    const int y0 = std::max(area.y, 0);
    const int y1 = std::min(area.y + area.h, Height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    if (paint.mix == CanvasPaint::Replace && x0 == 0 && y0 == 0 && x1 == Width && y1 == Height) {
        commands.clear(); // every pixel is painted over: nothing drawn before can show
        work = 0;
    }
    // A full-frame fill adds 640 * 480 = 307200. Pixels shares the work only above six times that,
    // 1843200, so exactly six full fills still run on one thread.
    work += static_cast<long>(x1 - x0) * (y1 - y0);
    Command command{};
    command.fill = true;
    command.paint = paint;
    command.area = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    command.rgb = rgb;
    commands.push_back(command);
}

void SoftwareCanvas::FillRows(const Command& command, int top, int bottom) {
    const SpanPaint spanPaint = ToSpanPaint(command.paint);
    // The frame's alpha is kept at 255, so 0x102030 becomes 0xFF102030 whatever the top byte of
    // the colour held.
    const Uint32 pixel = 0xFF000000u | command.rgb;
    const SDL_Rect& area = command.area;
    Uint32 painted = 0; // what a replacing fill leaves, whatever was below
    canvas::Put<CanvasPaint::Replace>(painted, pixel, false, spanPaint);
    // The rows common to the area and this band; when they do not meet, the start is not below the
    // end and the loop does nothing.
    for (int y = std::max(area.y, top); y < std::min(area.y + area.h, bottom); ++y) {
        Uint32* out = &pixels[static_cast<std::size_t>(y * Width + area.x)];
        switch (command.paint.mix) {
        case CanvasPaint::Replace:
            std::fill(out, out + area.w, painted);
            break;
        case CanvasPaint::Blend:
            FillSpan<CanvasPaint::Blend>(out, area.w, pixel, spanPaint);
            break;
        case CanvasPaint::Add:
            FillSpan<CanvasPaint::Add>(out, area.w, pixel, spanPaint);
            break;
        }
    }
}

void SoftwareCanvas::CopyQuad(const CanvasSource& source, const SDL_FPoint corners[4],
                              const CanvasPaint& paint) {
    if (source.surface == nullptr || source.area.w <= 0 || source.area.h <= 0) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) {
            return; // a corner nowhere: no shape to cover
        }
    }
    const auto w = static_cast<float>(source.area.w);
    const auto h = static_cast<float>(source.area.h);
    const SDL_FPoint texels[4] = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    Mapping mapping{};
    // The diagonals of a parallelogram share their midpoint, so opposite corners have equal sums.
    // Corners (0,0), (10,0), (12,5), (2,5) give 12 and 12 across, 5 and 5 down. Three corners then
    // fix the mapping and the fourth follows from it.
    const bool parallelogram = Near(corners[0].x + corners[2].x, corners[1].x + corners[3].x) &&
                               Near(corners[0].y + corners[2].y, corners[1].y + corners[3].y);
    if (parallelogram) {
        const SDL_FPoint screen[3] = {corners[0], corners[1], corners[3]};
        const SDL_FPoint mapped[3] = {texels[0], texels[1], texels[3]};
        if (MapTriangle(screen, mapped, mapping)) {
            AddPolygon(source, corners, 4, mapping, paint);
        }
        return;
    }
    for (const int third : {1, 3}) {
        // With third 1 this picks corners 0, 1, 2 and with third 3 corners 0, 2, 3. Each triangle
        // gets its own mapping, as one affine mapping cannot fit four free corners. A triangle
        // without area is left out while the other is still drawn.
        const int second = third == 1 ? 1 : 2;
        const int last = third == 1 ? 2 : 3;
        const SDL_FPoint screen[3] = {corners[0], corners[second], corners[last]};
        const SDL_FPoint mapped[3] = {texels[0], texels[second], texels[last]};
        if (MapTriangle(screen, mapped, mapping)) {
            AddPolygon(source, screen, 3, mapping, paint);
        }
    }
}

// Solves for the affine mapping that sends the three screen points to their texels, by Cramer's
// rule on the two edges leaving point 0. Screen (100,50), (300,50), (100,150) onto texels (0,0),
// (100,0), (0,50) gives a determinant of 20000, ux and vy 0.5, uy and vx 0, u0 -50 and v0 -25. A
// mirrored shape only makes the determinant negative, which divides out.
bool SoftwareCanvas::MapTriangle(const SDL_FPoint screen[3], const SDL_FPoint texels[3], Mapping& mapping) {
    const double e1x = screen[1].x - screen[0].x;
    const double e1y = screen[1].y - screen[0].y;
    const double e2x = screen[2].x - screen[0].x;
    const double e2y = screen[2].y - screen[0].y;
    const double determinant = e1x * e2y - e1y * e2x;
    if (std::abs(determinant) < 1.0e-9) {
        return false; // no area: nothing to cover
    }
    const double f1u = texels[1].x - texels[0].x;
    const double f1v = texels[1].y - texels[0].y;
    const double f2u = texels[2].x - texels[0].x;
    const double f2v = texels[2].y - texels[0].y;
    mapping.ux = (e2y * f1u - e1y * f2u) / determinant;
    mapping.uy = (e1x * f2u - e2x * f1u) / determinant;
    mapping.vx = (e2y * f1v - e1y * f2v) / determinant;
    mapping.vy = (e1x * f2v - e2x * f1v) / determinant;
    mapping.u0 = texels[0].x - mapping.ux * screen[0].x - mapping.uy * screen[0].y;
    mapping.v0 = texels[0].y - mapping.vx * screen[0].x - mapping.vy * screen[0].y;
    return true;
}

void SoftwareCanvas::AddPolygon(const CanvasSource& source, const SDL_FPoint* corners, int count,
                                const Mapping& mapping, const CanvasPaint& paint) {
    Command command{};
    command.fill = false;
    command.paint = paint;
    command.source = source;
    // The corners are copied because the caller's array may be a local one that is gone before the
    // command runs. The source keeps only a pointer to its surface. A command has room for four
    // corners, so count must not exceed that.
    std::copy(corners, corners + count, command.corners);
    command.count = count;
    command.mapping = mapping;
    commands.push_back(command);
    const auto [left, right] = std::minmax_element(
        corners, corners + count, [](const SDL_FPoint& a, const SDL_FPoint& b) { return a.x < b.x; });
    const auto [top, bottom] = std::minmax_element(
        corners, corners + count, [](const SDL_FPoint& a, const SDL_FPoint& b) { return a.y < b.y; });
    // Both ends are clamped to the frame, so a picture from -20 to 100 counts 100 columns and one
    // wholly outside counts 0. The result only steers the choice of threads and does not affect
    // what is painted.
    const auto span = [](float low, float high, int most) {
        return static_cast<long>(std::clamp(high, 0.0f, static_cast<float>(most)) -
                                 std::clamp(low, 0.0f, static_cast<float>(most)));
    };
    work += span(left->x, right->x, Width) * span(top->y, bottom->y, Height);
}

void SoftwareCanvas::CopyRows(const Command& command, int top, int bottom) {
    const SDL_FPoint* corners = command.corners;
    const int count = command.count;
    const Mapping& mapping = command.mapping;
    double highest = corners[0].y;
    double lowest = corners[0].y;
    for (int i = 1; i < count; ++i) {
        highest = std::min<double>(highest, corners[i].y);
        lowest = std::max<double>(lowest, corners[i].y);
    }
    // A row belongs to the shape when its centre, y + 0.5, lies from the top edge up to but not
    // including the bottom one. Edges at 10.2 and 12.5 give ceil(9.7) = 10 and ceil(12.0) = 12, so
    // rows 10 and 11. Clamping before the cast keeps corners far outside the frame within int
    // range.
    const int y0 = std::max(top, static_cast<int>(std::ceil(std::clamp(highest, 0.0, double{Height}) - 0.5)));
    const int y1 =
        std::min(bottom, static_cast<int>(std::ceil(std::clamp(lowest, 0.0, double{Height}) - 0.5)));
    if (y0 >= y1) {
        return;
    }
    // A copy that lands on whole pixels at its own size reads texel centres: smoothing changes nothing.
    const bool unscaled = mapping.ux == 1.0 && mapping.uy == 0.0 && mapping.vx == 0.0 && mapping.vy == 1.0 &&
                          mapping.u0 == std::floor(mapping.u0) && mapping.v0 == std::floor(mapping.v0);
    // The pixel loop is chosen once per command and band, so the choice of sampling and mix is not
    // repeated for each row.
    const canvas::SpanFunction span = canvas::PickSpan(command.paint.smooth && !unscaled, command.paint.mix);
    const SpanPaint spanPaint = ToSpanPaint(command.paint);
    const SDL_Surface* surface = command.source.surface;
    const SDL_Rect& area = command.source.area;
    // The pitch is in bytes and the pixels have four, hence the division. The pointer starts at
    // the area's own corner because the mapping counts source pixels from there; the two sizes
    // less one are the last column and row of the area.
    const canvas::SpanSource spanSource{static_cast<const Uint32*>(surface->pixels) +
                                            area.y * (surface->pitch / 4) + area.x,
                                        surface->pitch / 4, area.w - 1, area.h - 1, command.source.ownAlpha};
    // The source steps for one pixel to the right, with 16 fraction bits: a picture drawn at twice
    // its size has ux 0.5 and steps by 32768. Steps down the frame are not needed, as each row's
    // start is worked out afresh and rounding does not build up from row to row.
    const Fixed du = canvas::Round(mapping.ux * FixedOne);
    const Fixed dv = canvas::Round(mapping.vx * FixedOne);
    // An upright rectangle crosses the same two upright edges on every row, at its corners' columns.
    const bool upright = count == 4 && corners[0].y == corners[1].y && corners[2].y == corners[3].y &&
                         corners[0].x == corners[3].x && corners[1].x == corners[2].x;
    const auto column = [](double x) {
        return static_cast<int>(std::ceil(std::clamp(x, 0.0, double{Width}) - 0.5));
    };
    // The smaller and larger x are sorted out because a mirrored picture has its left corners on
    // the right. Edges at 10 and 20 cover columns 10 to 19. These values hold only for upright
    // shapes; others replace them on each row.
    const int uprightX0 = column(std::min<double>(corners[0].x, corners[1].x));
    const int uprightX1 = column(std::max<double>(corners[0].x, corners[1].x));
    // Without slant every row starts at the same source column.
    const bool level = upright && mapping.uy == 0.0;
    const Fixed levelU =
        canvas::Round((mapping.ux * (uprightX0 + 0.5) + mapping.uy * (y0 + 0.5) + mapping.u0) * FixedOne);
    for (int y = y0; y < y1; ++y) {
        const double centre = y + 0.5;
        int x0 = uprightX0;
        int x1 = uprightX1;
        if (!upright) {
            double left = Width;
            double right = 0.0;
            if (!EdgesAt(corners, count, centre, left, right)) {
                continue;
            }
            x0 = column(left);
            x1 = column(right);
        }
        // A narrow part can fall between two pixel centres: edges at 10.6 and 11.4 both round to
        // column 11, so nothing is painted on that row.
        if (x0 >= x1) {
            continue;
        }
        // The mapping is taken at the pixel's centre, not its corner. A copy at its own size
        // placed at column 100 has u0 -100, so its first pixel reads 100.5 - 100 = 0.5, the middle
        // of source column 0.
        const double firstX = x0 + 0.5;
        const Fixed u =
            level ? levelU
                  : canvas::Round((mapping.ux * firstX + mapping.uy * centre + mapping.u0) * FixedOne);
        const double v = mapping.vx * firstX + mapping.vy * centre + mapping.v0;
        span(&pixels[static_cast<std::size_t>(y * Width + x0)], x1 - x0, spanSource, spanPaint, u,
             canvas::Round(v * FixedOne), du, dv);
    }
}
