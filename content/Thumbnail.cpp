/*
 * Paints a song's picture in layers on one canvas and saves it. Write lays down the backdrop and
 * stars, hands over to the scene painter chosen by look.scene, then darkens the bottom strip and
 * sets the title on it, so the order of calls is the stacking order. Two of the scenes go on
 * drawing from the generator that placed the stars, so one draw more or less shifts what follows
 * it.
 */
#include "Thumbnail.h"

#include "Art.h"
#include "Palette.h"

#include <cmath>
#include <numbers>

namespace {

// The scenes place many shapes by plain numbers that fit this size, so changing W or H alone would
// not rescale them.
constexpr int W = 160;
constexpr int H = 120;

void Harbor(const Canvas& canvas, const ThumbnailLook& look, Rng& rng) {
    cairo_t* cr = canvas.Cr();
    // A moon, a row of lit cranes and its reflection broken up by the water.
    canvas.Glow(
        [&](const Canvas& layer) {
            layer.SetColour(look.glow);
            cairo_arc(layer.Cr(), 112, 34, 15, 0, 2 * std::numbers::pi);
            cairo_fill(layer.Cr());
        },
        6, 2.0);
    // The water covers whatever was painted below y 74, so the reflection has to come after it.
    canvas.SetColour(Palette::Night);
    cairo_rectangle(cr, 0, 74, W, H - 74);
    cairo_fill(cr);
    for (int i = 0; i < 9; ++i) {
        // Blocks 12 wide stand 18 apart; shifted by up to 3 either way, two neighbours may touch
        // but not overlap.
        const double x = 4 + i * 18 + rng.Range(-3, 3);
        const double h = rng.Range(10, 30);
        canvas.SetColour(Rgba::Hex(0x0a0c24));
        cairo_rectangle(cr, x, 74 - h, 12, h);
        cairo_fill(cr);
        canvas.SetColour(look.accent.WithAlpha(0.9));
        // One window per full 6 pixels of height, in alternating columns: h = 20 gives 3, the last
        // ending 17 below the top.
        for (int w = 0; w < static_cast<int>(h / 6); ++w) {
            if (rng.Chance(0.6)) {
                cairo_rectangle(cr, x + 2 + (w % 2) * 5, 74 - h + 3 + w * 6, 3, 2);
                cairo_fill(cr);
            }
        }
    }
    for (int y = 78; y < H; y += 3) {
        const double width = rng.Range(8, 26);
        // The reflection fades with depth, from alpha 0.55 at y 78 to about 0.12 at y 117, the
        // last strip.
        canvas.SetColour(look.glow.WithAlpha(0.55 * (1.0 - (y - 78) / 50.0)));
        cairo_rectangle(cr, 112 - width / 2 + rng.Range(-4, 4), y, width, 1.5);
        cairo_fill(cr);
    }
}

void Skyline(const Canvas& canvas, const ThumbnailLook& look, Rng& rng) {
    cairo_t* cr = canvas.Cr();
    Art::Nebula(canvas, 80, 88, 110, 50, look.glow.WithAlpha(0.8));
    double x = 0;
    // Towers are added until they pass the right edge, where the last one may be cut off.
    while (x < W) {
        const double width = rng.Range(10, 22);
        const double height = rng.Range(25, 70);
        canvas.SetColour(Rgba::Hex(0x0b0a26));
        cairo_rectangle(cr, x, H - height, width - 1, height);
        cairo_fill(cr);
        canvas.SetColour(look.accent.WithAlpha(0.85));
        for (double wy = H - height + 4; wy < H - 4; wy += 5) {
            // Stopping 4 short keeps the 2 pixel windows inside the tower: a width of 10 leaves a
            // single column, at x + 2.
            for (double wx = x + 2; wx < x + width - 4; wx += 4) {
                if (rng.Chance(0.35)) {
                    cairo_rectangle(cr, wx, wy, 2, 2);
                    cairo_fill(cr);
                }
            }
        }
        x += width;
    }
    // Light trails of the relay racing across the towers.
    canvas.Glow(
        [&](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            cairo_set_line_width(lc, 2.0);
            for (int i = 0; i < 3; ++i) {
                layer.SetColour(i == 1 ? look.glow : look.accent);
                // Both ends lie outside the picture, so the trails show no start or end.
                cairo_move_to(lc, -10, 96 - i * 9);
                cairo_curve_to(lc, 50, 70 - i * 12, 110, 90 - i * 6, 170, 40 - i * 8);
                cairo_stroke(lc);
            }
        },
        3, 2.0);
}

void Comet(const Canvas& canvas, const ThumbnailLook& look) {
    cairo_t* cr = canvas.Cr();
    canvas.Glow(
        [&](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            cairo_pattern_t* tail = cairo_pattern_create_linear(10, 100, 118, 30);
            cairo_pattern_add_color_stop_rgba(tail, 0.0, look.accent.r, look.accent.g, look.accent.b, 0.0);
            cairo_pattern_add_color_stop_rgba(tail, 1.0, look.glow.r, look.glow.g, look.glow.b, 1.0);
            cairo_set_source(lc, tail);
            cairo_move_to(lc, 10, 108);
            cairo_line_to(lc, 114, 26);
            cairo_line_to(lc, 124, 38);
            cairo_close_path(lc);
            cairo_fill(lc);
            // The context holds its own reference to the source pattern, so this releases only the
            // local one.
            cairo_pattern_destroy(tail);
            layer.SetColour(Rgba{1, 1, 1, 1});
            cairo_arc(lc, 119, 32, 6, 0, 2 * std::numbers::pi);
            cairo_fill(lc);
        },
        6, 2.5);
    // A planet's limb in the corner.
    cairo_arc(cr, 10, 150, 70, 0, 2 * std::numbers::pi);
    canvas.SetColour(Rgba::Hex(0x0c0a2a));
    // Preserving the path lets the stroke below outline the same circle.
    cairo_fill_preserve(cr);
    canvas.SetColour(look.accent.WithAlpha(0.7));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

} // namespace

void Thumbnail::Write(const ThumbnailLook& look, const std::string& title,
                      const std::filesystem::path& path) {
    Canvas canvas(W, H);
    Art::Backdrop(canvas, Palette::Night, look.sky);
    Rng rng(look.seed);
    Art::Stars(canvas, rng, 40, 0, 0, W, H * 0.7, 0.9);
    switch (look.scene) {
    case ThumbnailScene::Harbor:
        Harbor(canvas, look, rng);
        break;
    case ThumbnailScene::Skyline:
        Skyline(canvas, look, rng);
        break;
    case ThumbnailScene::Comet:
        Comet(canvas, look);
        break;
    }
    cairo_t* cr = canvas.Cr();
    // The shade runs from clear at y 92 to 0.85 at the bottom, about half dark at y 108 where the
    // title is placed.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 92, 0, H);
    cairo_pattern_add_color_stop_rgba(shade, 0.0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1.0, 0.01, 0.01, 0.05, 0.85);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, 92, W, H - 92);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    Art::TextLook text;
    text.top = Palette::Ice;
    text.bottom = look.glow.Mix(Palette::Ice, 0.5);
    text.glow = look.glow;
    text.glowRadius = 3;
    text.outline = 1.2;
    Art::NeonText(canvas, title, W / 2.0, 108, 14, text);
    canvas.Save(path);
}
