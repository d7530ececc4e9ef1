/*
 * Draws the pictures of the result screen and saves them in one folder: a full background and
 * three sprite sheets. WriteAll runs four writers that share nothing but the folder, so their
 * order is free. The background fixes panels, rules and the rank seal at absolute screen
 * positions, so a change there has to be matched by whatever is drawn on top of it. The sheets
 * place their cells by array index or digit value, so reordering an array moves the pictures in
 * its sheet.
 */
#include "ResultImages.h"

#include "Art.h"
#include "Palette.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

// The rounded outline is built twice because filling uses up the path and the edge is drawn on
// another canvas, the glow layer. The dark body lets 18 percent of the background through.
void Panel(const Canvas& canvas, double x, double y, double w, double h, const Rgba& edge) {
    cairo_t* cr = canvas.Cr();
    Art::RoundedRect(cr, x, y, w, h, 14);
    cairo_set_source_rgba(cr, 0.04, 0.04, 0.15, 0.82);
    cairo_fill(cr);
    canvas.Glow(
        [&](const Canvas& layer) {
            Art::RoundedRect(layer.Cr(), x, y, w, h, 14);
            layer.SetColour(edge);
            cairo_set_line_width(layer.Cr(), 2.0);
            cairo_stroke(layer.Cr());
        },
        4, 1.5);
}

} // namespace

ResultImages::ResultImages(std::filesystem::path folder) : folder(std::move(folder)) {}

void ResultImages::WriteAll() const {
    WriteBackground();
    WriteRanks();
    WriteLabels();
    WriteDigits();
}

void ResultImages::WriteBackground() const {
    Canvas back(640, 480);
    cairo_t* cr = back.Cr();
    Art::Backdrop(back, Palette::Night, Palette::Violet);
    Art::Nebula(back, 480, 280, 240, 200, Palette::Magenta.WithAlpha(0.22));
    Art::Nebula(back, 160, 250, 240, 200, Palette::Cyan.WithAlpha(0.10));
    Rng rng(31);
    Art::Stars(back, rng, 120, 0, 0, 640, 480, 0.7);
    // Title band: the game writes "-RESULT- title difficulty" at (100, 64).
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 640, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.0, Palette::Magenta.r, Palette::Magenta.g, Palette::Magenta.b,
                                      0.45);
    cairo_pattern_add_color_stop_rgba(band, 0.7, Palette::Plum.r, Palette::Plum.g, Palette::Plum.b, 0.25);
    cairo_pattern_add_color_stop_rgba(band, 1.0, Palette::Plum.r, Palette::Plum.g, Palette::Plum.b, 0.0);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 56, 640, 32);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    back.SetColour(Palette::Magenta.WithAlpha(0.8));
    cairo_rectangle(cr, 0, 88, 640, 1.5);
    cairo_fill(cr);
    Art::TextLook watermark =
        Art::OutlinedLook(Palette::Ice.WithAlpha(0.9), Palette::Cyan.WithAlpha(0.9), Palette::Cyan, 6);
    Art::NeonText(back, "RESULT", 110, 28, 34, watermark);
    // Left panel: the five counts and the clear mark; right: score, rank and record.
    Panel(back, 10, 132, 312, 250, Palette::Cyan.WithAlpha(0.8));
    Panel(back, 332, 132, 298, 250, Palette::Magenta.WithAlpha(0.8));
    back.SetColour(Palette::Ice.WithAlpha(0.12));
    cairo_set_line_width(cr, 1.0);
    for (int row = 0; row < 5; ++row) {
        // The half pixel centres a 1 px line on a pixel row; on a whole number it would be smeared
        // over two rows. The rules lie 40 px apart, from 178.5 to 338.5, inside a panel that ends
        // at 382.
        const double y = 178.5 + row * 40;
        cairo_move_to(cr, 24, y);
        cairo_line_to(cr, 308, y);
    }
    // The right panel's one rule is level with the first on the left and is stroked in the same
    // path.
    cairo_move_to(cr, 346, 178.5);
    cairo_line_to(cr, 616, 178.5);
    cairo_stroke(cr);
    // Rank seal: the stamp lands centred on (480, 278).
    back.Glow(
        [](const Canvas& layer) {
            layer.SetColour(Palette::Gold.WithAlpha(0.35));
            cairo_set_line_width(layer.Cr(), 2.0);
            // Radius 86 keeps the ring between the rule at 178.5 and the panel's lower edge at
            // 382: it spans 192 to 364.
            cairo_arc(layer.Cr(), 480, 278, 86, 0, 2 * std::numbers::pi);
            cairo_stroke(layer.Cr());
        },
        4, 1.0);
    back.SetColour(Palette::Ice.WithAlpha(0.08));
    // Two pixels smaller than the ring, whose 2 px stroke starts at 85, so disc and ring do not
    // overlap.
    cairo_arc(cr, 480, 278, 84, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    back.Save(folder / "backResult.png");
}

void ResultImages::WriteRanks() const {
    struct Rank {
        const char* letter;
        Rgba light;
        Rgba deep;
    };
    const std::array<Rank, 6> ranks{{
        {"S", Rgba::Hex(0xfff3b0), Palette::Gold},
        {"A", Rgba::Hex(0xffd0f4), Palette::Magenta},
        {"B", Rgba::Hex(0xd0fbff), Palette::Cyan},
        {"C", Rgba::Hex(0xdcffd8), Palette::Lime},
        {"D", Rgba::Hex(0xd8d0ff), Rgba::Hex(0x8a6cff)},
        {"E", Rgba::Hex(0xd0d0dc), Rgba::Hex(0x80809a)},
    }};
    Canvas sheet(576, 128);
    for (int i = 0; i < 6; ++i) {
        Canvas stamp(96, 128);
        cairo_t* cr = stamp.Cr();
        // The path is needed twice, for the filled body on the stamp and for the outline on the
        // glow layer, so it takes the context as a parameter. Its sides at 12 and 84 are both 36
        // px from the middle line at 48.
        const auto shield = [](cairo_t* c) {
            cairo_move_to(c, 48, 10);
            cairo_line_to(c, 84, 24);
            cairo_line_to(c, 84, 70);
            cairo_curve_to(c, 84, 96, 64, 110, 48, 118);
            cairo_curve_to(c, 32, 110, 12, 96, 12, 70);
            cairo_line_to(c, 12, 24);
            cairo_close_path(c);
        };
        shield(cr);
        // The gradient spans the shield exactly, from its top at 10 to its lower point at 118.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 10, 0, 118);
        cairo_pattern_add_color_stop_rgba(fill, 0.0, 0.10, 0.08, 0.30, 0.92);
        cairo_pattern_add_color_stop_rgba(fill, 1.0, 0.03, 0.03, 0.12, 0.92);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        stamp.Glow(
            [&](const Canvas& layer) {
                shield(layer.Cr());
                layer.SetColour(ranks[i].deep);
                cairo_set_line_width(layer.Cr(), 3.0);
                cairo_stroke(layer.Cr());
            },
            4, 2.0);
        Art::TextLook look = Art::OutlinedLook(ranks[i].light, ranks[i].deep, ranks[i].deep, 6);
        look.glowStrength = 2.0;
        look.outline = 2.0;
        Art::NeonText(stamp, ranks[i].letter, 48, 62, 64, look);
        // Six stamps side by side fill 6 * 96 = 576 px: rank C, i = 3, starts at 288.
        sheet.PaintAt(stamp, i * 96, 0);
    }
    sheet.Save(folder / "result.png");
}

void ResultImages::WriteLabels() const {
    struct Label {
        const char* text;
        Rgba top;
        Rgba bottom;
        Rgba glow;
    };
    const std::array<Label, 9> labels{{
        {"PERFECT", Rgba::Hex(0xfffbe6), Palette::Gold, Palette::Magenta},
        {"GREAT", Rgba::Hex(0xffe6fb), Palette::Magenta, Palette::Magenta},
        {"GOOD", Rgba::Hex(0xe6feff), Palette::Cyan, Palette::Cyan},
        {"BAD", Rgba::Hex(0xd8ccff), Rgba::Hex(0x8a6cff), Palette::Plum},
        {"MISS", Rgba::Hex(0xc8c8d8), Rgba::Hex(0x7a7a90), Palette::Coral},
        {"ALL PERFECT!!", Rgba::Hex(0xfffbe6), Palette::Gold, Palette::Magenta},
        {"FULL COMBO!!", Rgba::Hex(0xfff6c8), Palette::Gold, Palette::Cyan},
        {"SCORE", Palette::Ice, Palette::Cyan, Palette::Cyan},
        {"NEW RECORD!", Rgba::Hex(0xffe6fb), Palette::Coral, Palette::Magenta},
    }};
    Canvas sheet(256, 216);
    for (int i = 0; i < 9; ++i) {
        Canvas cell(256, 24);
        const double size = 17;
        // NeonText is given the middle of the text, so the width has to be measured first, at the
        // same size: a word 100 px wide gets its middle at 56 and runs from 6 to 106.
        const double width = cell.TextWidth(labels[i].text, size);
        // Left-aligned: the counts are printed right-aligned further along the same row.
        Art::NeonText(cell, labels[i].text, 6 + width / 2, 12, size,
                      Art::OutlinedLook(labels[i].top, labels[i].bottom, labels[i].glow, 3));
        // One row of 24 px per label: SCORE, i = 7, starts at 168, and nine rows fill the 216 px.
        sheet.PaintAt(cell, 0, i * 24);
    }
    sheet.Save(folder / "judge2.png");
}

// A single row, unlike the two rows of five in PlayImages: digit 7 starts at 168.
void ResultImages::WriteDigits() const {
    Canvas sheet(240, 24);
    for (int digit = 0; digit < 10; ++digit) {
        Canvas cell(24, 24);
        Art::NeonText(cell, std::to_string(digit), 12, 12, 19,
                      Art::OutlinedLook(Palette::Ice, Rgba::Hex(0xaef6ff), Palette::Cyan, 3));
        sheet.PaintAt(cell, digit * 24, 0);
    }
    sheet.Save(folder / "num3.png");
}
