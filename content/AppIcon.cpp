/*
 * Draws the same vector picture afresh for each listed size instead of scaling one bitmap, and
 * stores each result as a PNG in its own folder. WriteAll creates the folder before Write draws on
 * a new Canvas, because saving does not create folders. Write measures everything in
 * thirty-seconds of the side, paints the tile first and then lays the notes and the ring over it.
 */
#include "AppIcon.h"

#include "Canvas.h"
#include "Palette.h"

#include <cmath>

namespace {

// Lane colours, lanes 0..3: top-left, top-right, bottom-left, bottom-right.
const Rgba LaneColours[4] = {Rgba::Hex(0xff5c78), Rgba::Hex(0x5ac8ff), Rgba::Hex(0x78f082),
                             Rgba::Hex(0xffd250)};

// Only adds the path; the caller fills it. Cairo joins the four clockwise quarter arcs with
// straight edges, so the radius must not exceed half the size.
void RoundedTile(cairo_t* cr, double size, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, size - radius, radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, size - radius, size - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, radius, size - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace

const std::vector<int>& AppIcon::Sizes() {
    static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

void AppIcon::WriteAll(const std::filesystem::path& folder) {
    for (const int size : Sizes()) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::create_directories(folder / name / "apps");
        Write(folder / name / "apps" / "zelvonia.png", size);
    }
}

void AppIcon::Write(const std::filesystem::path& file, int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    const double s = size;
    const double unit = s / 32.0; // the design is laid out on the 32-pixel grid of the window icon

    RoundedTile(cr, s, 6 * unit);
    // The corners lie about 0.707 of the side from the centre, so a radius of 0.72 lets the
    // gradient run almost to its end colour there.
    cairo_pattern_t* ground = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s * 0.72);
    cairo_pattern_add_color_stop_rgb(ground, 0, Palette::Violet.r, Palette::Violet.g, Palette::Violet.b);
    cairo_pattern_add_color_stop_rgb(ground, 1, Palette::Night.r, Palette::Night.g, Palette::Night.b);
    cairo_set_source(cr, ground);
    cairo_fill(cr);
    cairo_pattern_destroy(ground);

    // One diamond per quadrant on the diagonal towards its corner; a glow only where it can be seen.
    const auto notes = [&](const Canvas& layer) {
        for (int lane = 0; lane < 4; ++lane) {
            // Bit 0 of the lane picks the side and bit 1 the row. At size 32, lane 0 is centred on
            // (7.5, 7.5) and spans 3 to 12 on both axes.
            const double cx = s / 2 + (lane % 2 == 0 ? -1 : 1) * 8.5 * unit;
            const double cy = s / 2 + (lane < 2 ? -1 : 1) * 8.5 * unit;
            const double r = 4.5 * unit;
            cairo_move_to(layer.Cr(), cx, cy - r);
            cairo_line_to(layer.Cr(), cx + r, cy);
            cairo_line_to(layer.Cr(), cx, cy + r);
            cairo_line_to(layer.Cr(), cx - r, cy);
            cairo_close_path(layer.Cr());
            layer.SetColour(LaneColours[lane]);
            cairo_fill(layer.Cr());
        }
        cairo_arc(layer.Cr(), s / 2, s / 2, 4.5 * unit, 0, 2 * M_PI);
        cairo_set_line_width(layer.Cr(), 2 * unit);
        layer.SetColour(Palette::Ice);
        cairo_stroke(layer.Cr());
    };
    if (size >= 48) {
        canvas.Glow(notes, static_cast<int>(std::lround(unit * 1.5)), 0.8);
    } else {
        notes(canvas);
    }
    canvas.Save(file);
}
