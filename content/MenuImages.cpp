/*
 * Draws the menu pictures with cairo and saves them as PNG files in one folder. WriteAll runs one
 * writer per screen element; each makes its own canvases, paints from back to front and saves, so
 * the writers share nothing but the folder path and their order is free. Within a writer the order
 * matters, because later paint covers earlier paint and the CLEAR and DEST_OUT steps cut into
 * whatever is already there. Several sheets are grids of fixed cells, so their cell sizes and
 * positions are part of the format.
 */
#include "MenuImages.h"

#include "Art.h"
#include "Palette.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

// Synthwave floor: a perspective grid below the horizon.
void NeonFloor(const Canvas& canvas, double horizon, const Rgba& colour) {
    cairo_t* cr = canvas.Cr();
    const double w = canvas.Width();
    const double h = canvas.Height();
    // A 40 px haze above the horizon, rising from transparent to 0.35 alpha where it meets the
    // grid.
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, horizon - 40, 0, horizon);
    cairo_pattern_add_color_stop_rgba(floor, 0.0, colour.r, colour.g, colour.b, 0.0);
    cairo_pattern_add_color_stop_rgba(floor, 1.0, colour.r, colour.g, colour.b, 0.35);
    cairo_set_source(cr, floor);
    cairo_rectangle(cr, 0, horizon - 40, w, 40);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so the local one can be released
    // as soon as drawing is done.
    cairo_pattern_destroy(floor);
    canvas.Glow(
        [&](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            cairo_set_line_width(lc, 1.5);
            // Lines fan out from the middle: neighbours are 6 px apart at the horizon and 90 px
            // apart at the bottom. They end 10 px below the canvas so that no line end shows.
            for (int i = -14; i <= 14; ++i) {
                cairo_move_to(lc, w / 2 + i * 6, horizon);
                cairo_line_to(lc, w / 2 + i * 90, h + 10);
            }
            for (int i = 0; i < 9; ++i) {
                // The exponent crowds the rows towards the horizon. Row 0 lies on it and row 8 on
                // the bottom edge, while row 4 is only 0.5^1.9, about 27 %, of the way down. The
                // divisor is 8.0 because integer division would put rows 0 to 7 all on the
                // horizon.
                const double y = horizon + (h - horizon) * std::pow(i / 8.0, 1.9);
                cairo_move_to(lc, 0, y);
                cairo_line_to(lc, w, y);
            }
            cairo_pattern_t* fade = cairo_pattern_create_linear(0, horizon, 0, h);
            cairo_pattern_add_color_stop_rgba(fade, 0.0, colour.r, colour.g, colour.b, 0.15);
            cairo_pattern_add_color_stop_rgba(fade, 1.0, colour.r, colour.g, colour.b, 0.9);
            cairo_set_source(lc, fade);
            // All lines were collected in one path, so this single stroke gives them one common
            // fade and crossings do not add up.
            cairo_stroke(lc);
            cairo_pattern_destroy(fade);
        },
        3, 1.5);
}

} // namespace

// The initialiser reads the parameter, not the member of the same name, and moves the path out of
// it.
MenuImages::MenuImages(std::filesystem::path folder) : folder(std::move(folder)) {}

// Each call writes files of its own and reads none written by another, so one can be added,
// dropped or moved without touching the rest.
void MenuImages::WriteAll() const {
    WriteTitle();
    WriteSelectBackground();
    WritePanelFrame();
    WriteThumbnailFrames();
    WriteDifficulty();
    WriteLoading();
    WriteFade();
    WritePause();
    WritePress();
    WriteFont();
}

void MenuImages::WriteTitle() const {
    Canvas title(Art::ScreenWidth, Art::ScreenHeight);
    cairo_t* cr = title.Cr();
    Art::Backdrop(title, Palette::Night, Palette::Violet);
    Art::Nebula(title, 320, 330, 420, 120, Palette::Magenta.WithAlpha(0.35));
    Art::Nebula(title, 150, 90, 260, 140, Palette::Cyan.WithAlpha(0.10));
    // The seed is a constant, so nothing here changes the star field from one run to the next.
    Rng rng(11);
    Art::Stars(title, rng, 160, 0, 0, Art::ScreenWidth, 320, 0.9);
    // A setting sun of rings behind the logo, cut by the horizon.
    title.Glow(
        [](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            cairo_pattern_t* sun = cairo_pattern_create_linear(0, 90, 0, 330);
            cairo_pattern_add_color_stop_rgba(sun, 0.0, Palette::Gold.r, Palette::Gold.g, Palette::Gold.b,
                                              0.85);
            cairo_pattern_add_color_stop_rgba(sun, 1.0, Palette::Magenta.r, Palette::Magenta.g,
                                              Palette::Magenta.b, 0.85);
            cairo_set_source(lc, sun);
            // With y pointing down, the arc from pi to 2 pi is the upper half of the disc, from y
            // 110 to the horizon at 250. Closing the path adds the flat base. The gradient runs on
            // to y 330, so the base is only two thirds of the way to magenta.
            cairo_arc(lc, 320, 250, 140, std::numbers::pi, 2 * std::numbers::pi);
            cairo_close_path(lc);
            cairo_fill(lc);
            cairo_pattern_destroy(sun);
            // CLEAR erases inside the filled shapes and ignores the source colour. It is set after
            // the sun has been filled, so the bars cut slits out of it.
            cairo_set_operator(lc, CAIRO_OPERATOR_CLEAR);
            for (int i = 0; i < 6; ++i) {
                // Six slits start at y 200, 209 and so on to 245, and grow from 2 to 7 px in
                // height. They span x 150 to 490, wider than the disc's 180 to 460, so each cuts
                // right through.
                const double y = 200 + i * 9.0;
                cairo_rectangle(lc, 150, y, 340, 2.0 + i * 1.0);
            }
            cairo_fill(lc);
        },
        12, 1.5);
    // An opaque fill hides everything below the horizon, including any sun glow that spilled over
    // it. It has to come after the sun and before the floor, which is drawn on top of it.
    cairo_set_source_rgba(cr, Palette::Night.r, Palette::Night.g, Palette::Night.b, 1.0);
    cairo_rectangle(cr, 0, 250, Art::ScreenWidth, Art::ScreenHeight - 250);
    cairo_fill(cr);
    NeonFloor(title, 250, Palette::Magenta);

    // The lettering comes last so that it lies over both sun and floor.
    Art::TextLook logo = Art::OutlinedLook(Rgba::Hex(0xf2fdff), Palette::Cyan, Palette::Magenta, 10);
    logo.glowStrength = 2.5;
    logo.outline = 2.5;
    Art::NeonText(title, "ZELVONIA", 320, 178, 84, logo);
    Art::NeonText(title, "FOUR  CORNERS  OF  THE  BEAT", 320, 238, 16,
                  Art::OutlinedLook(Palette::Ice, Rgba::Hex(0xffc8f2), Palette::Magenta, 4));
    Art::TextLook prompt = Art::OutlinedLook(Palette::Ice, Rgba::Hex(0xc8f8ff), Palette::Cyan, 6);
    Art::NeonText(title, "PRESS  Z  KEY", 320, 382, 24, prompt);
    Art::NeonText(title, "ESC : EXIT", 320, 452, 11,
                  Art::OutlinedLook(Rgba::Hex(0xb8b0d8), Rgba::Hex(0x9890c0), Palette::Plum, 2));
    title.Save(folder / "backTitle.png");
}

void MenuImages::WriteSelectBackground() const {
    Canvas back(Art::ScreenWidth, Art::ScreenHeight);
    cairo_t* cr = back.Cr();
    // Mostly night, thin enough that the colour-cycling fill underneath tints the whole screen.
    cairo_pattern_t* veil = cairo_pattern_create_linear(0, 0, Art::ScreenWidth, Art::ScreenHeight);
    cairo_pattern_add_color_stop_rgba(veil, 0.0, Palette::Night.r, Palette::Night.g, Palette::Night.b, 0.90);
    cairo_pattern_add_color_stop_rgba(veil, 0.6, Palette::Navy.r, Palette::Navy.g, Palette::Navy.b, 0.80);
    cairo_pattern_add_color_stop_rgba(veil, 1.0, Palette::Violet.r, Palette::Violet.g, Palette::Violet.b,
                                      0.72);
    cairo_set_source(cr, veil);
    cairo_paint(cr);
    cairo_pattern_destroy(veil);
    // Diagonal windows let more of the fill through.
    cairo_save(cr);
    // DEST_OUT lowers the alpha already there by the source alpha and ignores the source colour.
    // At 0.22 a veil of 0.90 drops to 0.90 * 0.78, about 0.70.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (int i = 0; i < 5; ++i) {
        const double x = 120 + i * 120;
        cairo_move_to(cr, x, 0);
        // The bands widen from 26 px for i = 0 to 50 px for i = 4. They start 120 px apart, so
        // they never overlap and no spot is thinned twice.
        cairo_line_to(cr, x + 26 + i * 6, 0);
        cairo_line_to(cr, x - 200 + 26 + i * 6, Art::ScreenHeight);
        cairo_line_to(cr, x - 200, Art::ScreenHeight);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
        cairo_fill(cr);
    }
    // Puts the normal operator back; otherwise the header and foot fills below would cut holes
    // instead of painting.
    cairo_restore(cr);
    Rng rng(23);
    Art::Stars(back, rng, 90, 0, 0, Art::ScreenWidth, Art::ScreenHeight, 0.7);
    // The wheel's track: the thumbnails' centres run on this circle.
    back.Glow(
        [](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            layer.SetColour(Palette::Cyan.WithAlpha(0.7));
            cairo_set_line_width(lc, 2.0);
            // The centre lies 140 px left of the screen, so just part of this right half shows:
            // the inner ring reaches x 140, the outer one x 160.
            cairo_arc(lc, -140, 240, 280, -0.5 * std::numbers::pi, 0.5 * std::numbers::pi);
            cairo_stroke(lc);
            layer.SetColour(Palette::Magenta.WithAlpha(0.5));
            cairo_set_line_width(lc, 1.0);
            cairo_arc(lc, -140, 240, 300, -0.5 * std::numbers::pi, 0.5 * std::numbers::pi);
            cairo_stroke(lc);
            for (int k = -2; k <= 2; ++k) {
                // Knobs sit on the outer ring every 45 degrees. k = 0 gives (160, 240) and k = 1
                // about (72, 452); k = -2 and 2 land at x -140, off the screen.
                const double a = k * std::numbers::pi / 4;
                layer.SetColour(Palette::Ice);
                cairo_arc(lc, -140 + 300 * std::cos(a), 240 + 300 * std::sin(a), 4, 0, 2 * std::numbers::pi);
                cairo_fill(lc);
            }
        },
        4, 1.5);
    // Header band for the screen name, and a foot band for the hint.
    cairo_pattern_t* header = cairo_pattern_create_linear(0, 0, 0, 56);
    cairo_pattern_add_color_stop_rgba(header, 0.0, 0.02, 0.02, 0.08, 0.85);
    cairo_pattern_add_color_stop_rgba(header, 1.0, 0.02, 0.02, 0.08, 0.35);
    cairo_set_source(cr, header);
    cairo_rectangle(cr, 0, 0, Art::ScreenWidth, 56);
    cairo_fill(cr);
    cairo_pattern_destroy(header);
    back.Glow(
        [](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, Art::ScreenWidth, 0);
            cairo_pattern_add_color_stop_rgba(line, 0.0, Palette::Magenta.r, Palette::Magenta.g,
                                              Palette::Magenta.b, 0.0);
            cairo_pattern_add_color_stop_rgba(line, 0.5, Palette::Magenta.r, Palette::Magenta.g,
                                              Palette::Magenta.b, 1.0);
            cairo_pattern_add_color_stop_rgba(line, 1.0, Palette::Cyan.r, Palette::Cyan.g, Palette::Cyan.b,
                                              1.0);
            cairo_set_source(lc, line);
            // The first rule covers the last two rows of the 56 px header, and the second sits
            // directly above the foot band that starts at y 457. Moving a band means moving its
            // rule.
            cairo_rectangle(lc, 0, 54, Art::ScreenWidth, 2);
            cairo_rectangle(lc, 0, 456, Art::ScreenWidth, 1);
            cairo_fill(lc);
            cairo_pattern_destroy(line);
        },
        3, 1.5);
    cairo_set_source_rgba(cr, 0.02, 0.02, 0.08, 0.6);
    cairo_rectangle(cr, 0, 457, Art::ScreenWidth, Art::ScreenHeight - 457);
    cairo_fill(cr);
    Art::NeonText(back, "ZELVONIA", 580, 30, 18,
                  Art::OutlinedLook(Palette::Ice, Palette::Cyan, Palette::Magenta, 4));
    back.Save(folder / "backSelect.png");
}

void MenuImages::WritePanelFrame() const {
    // Drawn at (255, 60); the game writes its labels at x 95 and values at x 115 of this picture, the
    // rank at (265, 280) and the difficulty row in the band from y 340.
    constexpr int W = 384;
    // Both sizes must stay constexpr: the glow lambda below captures nothing and can use them only
    // as compile-time constants.
    constexpr int H = 400;
    Canvas frame(W, H);
    cairo_t* cr = frame.Cr();
    // The same rectangle is traced again for the glowing edge, so the two calls have to keep the
    // same numbers. The 6 px inset leaves room for the glow.
    Art::RoundedRect(cr, 6, 6, W - 12, H - 12, 18);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, 0.05, 0.06, 0.18, 0.88);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, 0.10, 0.05, 0.24, 0.88);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    frame.Glow(
        [](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            Art::RoundedRect(lc, 6, 6, W - 12, H - 12, 18);
            cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, W, H);
            cairo_pattern_add_color_stop_rgb(edge, 0.0, Palette::Cyan.r, Palette::Cyan.g, Palette::Cyan.b);
            cairo_pattern_add_color_stop_rgb(edge, 1.0, Palette::Magenta.r, Palette::Magenta.g,
                                             Palette::Magenta.b);
            cairo_set_source(lc, edge);
            cairo_set_line_width(lc, 2.5);
            cairo_stroke(lc);
            cairo_pattern_destroy(edge);
            for (const double y : {48.0, 98.0, 148.0, 198.0}) {
                // Save and restore confine the move and rotation to one marker. Without them each
                // diamond would be placed relative to the one before.
                cairo_save(lc);
                cairo_translate(lc, 80, y);
                cairo_rotate(lc, std::numbers::pi / 4);
                layer.SetColour(Palette::Gold);
                // An 8 px square turned by 45 degrees reaches about 5.7 px from its centre at x
                // 80, so it ends short of the labels at x 95.
                cairo_rectangle(lc, -4, -4, 8, 8);
                cairo_fill(lc);
                cairo_restore(lc);
            }
        },
        5, 1.5);
    cairo_set_line_width(cr, 1.0);
    for (const double y : {234.0, 330.0}) {
        cairo_pattern_t* rule = cairo_pattern_create_linear(30, 0, W - 30, 0);
        cairo_pattern_add_color_stop_rgba(rule, 0.0, 1, 1, 1, 0.0);
        cairo_pattern_add_color_stop_rgba(rule, 0.5, 1, 1, 1, 0.35);
        cairo_pattern_add_color_stop_rgba(rule, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, rule);
        // The half pixel centres the 1 px line on a pixel row. On a whole coordinate it would
        // smear at half strength over two rows.
        cairo_move_to(cr, 30, y + 0.5);
        cairo_line_to(cr, W - 30, y + 0.5);
        cairo_stroke(cr);
        cairo_pattern_destroy(rule);
    }
    // A tab on the left edge carries the panel's name.
    cairo_save(cr);
    cairo_translate(cr, 36, 150);
    // The quarter turn makes the text read upwards, and the translation before it makes (36, 150)
    // the point it turns about.
    cairo_rotate(cr, -std::numbers::pi / 2);
    frame.TextPath("SONG  INFO", 0, 0, 14, FontStyle::Bold);
    frame.SetColour(Palette::Cyan.WithAlpha(0.55));
    cairo_fill(cr);
    cairo_restore(cr);
    frame.Save(folder / "frame.png");
}

void MenuImages::WriteThumbnailFrames() const {
    // Both are centred on a 160 x 120 thumbnail: 10 px of margin all round.
    Canvas shade(180, 140);
    cairo_t* cr = shade.Cr();
    // The shadow gets a canvas of its own so that the blur touches nothing else. It lies 1 px
    // right of and 3 px below the outline drawn later, so it shows mostly at the lower edge.
    Canvas shadow(180, 140);
    shadow.SetColour(Rgba{0, 0, 0, 0.85});
    Art::RoundedRect(shadow.Cr(), 8, 10, 166, 126, 8);
    cairo_fill(shadow.Cr());
    shadow.Blur(4);
    shade.Paint(shadow);
    shade.Glow(
        [](const Canvas& layer) {
            layer.SetColour(Palette::Cyan.WithAlpha(0.9));
            cairo_set_line_width(layer.Cr(), 2.0);
            Art::RoundedRect(layer.Cr(), 7, 7, 166, 126, 6);
            cairo_stroke(layer.Cr());
        },
        3, 1.5);
    // Cuts the middle out after shadow and glow are down, leaving just the 10 px border and a
    // clear window of exactly the thumbnail's size.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 10, 10, 160, 120);
    cairo_fill(cr);
    shade.Save(folder / "shade.png");

    // Laid over the chosen thumbnail without its alpha, so it is an opaque light: bright rim, soft
    // centre, at the size of the thumbnail.
    Canvas blink(160, 120);
    cr = blink.Cr();
    // The corners are 100 px from the centre, which is 90 % of the way from the 10 px circle to
    // the 110 px one, so the outer colour is nearly reached there.
    cairo_pattern_t* light = cairo_pattern_create_radial(80, 60, 10, 80, 60, 110);
    cairo_pattern_add_color_stop_rgb(light, 0.0, 0.75, 0.95, 1.0);
    cairo_pattern_add_color_stop_rgb(light, 1.0, 0.95, 0.55, 1.0);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    blink.SetColour(Rgba{1, 1, 1, 1});
    cairo_set_line_width(cr, 6.0);
    // The 6 px stroke is centred on its path, so a 3 px inset makes the rim cover exactly the
    // outer 6 px of the picture.
    cairo_rectangle(cr, 3, 3, 154, 114);
    cairo_stroke(cr);
    blink.Save(folder / "blink.png");
}

void MenuImages::WriteDifficulty() const {
    const std::array<std::pair<const char*, Rgba>, 4> labels{{
        {"EASY", Palette::Lime},
        {"NORMAL", Palette::Cyan},
        {"HARD", Palette::Gold},
        {"EXPERT", Palette::Magenta},
    }};
    // The labels stand 80 px apart, so the badge keeps to the left 80 px of its cell. The game prints
    // the level at (60, 22) of the cell before drawing the label: the badge keeps a window open there.
    const auto badge = [](cairo_t* cr) { Art::RoundedRect(cr, 2, 4, 77, 56, 9); };
    // The window runs to x 81, past the badge's right edge at 79, so clearing it also opens the
    // outline on that side.
    const auto window = [](cairo_t* cr) { Art::RoundedRect(cr, 55, 19, 26, 23, 5); };
    // Four columns of 128 x 64 cells, one per difficulty in the order of labels: the normal label
    // in the top row, its highlight below.
    Canvas sheet(512, 128);
    for (int d = 0; d < 4; ++d) {
        const Rgba colour = labels[d].second;
        Canvas label(128, 64);
        cairo_t* cr = label.Cr();
        badge(cr);
        label.SetColour(Rgba{0.04, 0.05, 0.16, 0.9});
        cairo_fill(cr);
        label.Glow(
            [&](const Canvas& layer) {
                badge(layer.Cr());
                layer.SetColour(colour.WithAlpha(0.8));
                cairo_set_line_width(layer.Cr(), 1.5);
                cairo_stroke(layer.Cr());
            },
            2, 1.0);
        Art::NeonText(label, labels[d].first, 41, 13, 11, Art::OutlinedLook(Palette::Ice, colour, colour, 2));
        label.TextPath("LV", 36, 31, 9, FontStyle::Bold);
        label.SetColour(colour.WithAlpha(0.9));
        cairo_fill(cr);
        // The clear follows the fill, outline and text, so none of them can cover the window
        // again. The restore brings back normal painting for the pips.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        window(cr);
        cairo_fill(cr);
        cairo_restore(cr);
        label.SetColour(colour.WithAlpha(0.8));
        for (int pip = 0; pip <= d; ++pip) {
            // Difficulty d gets d + 1 pips, 8 px apart and centred on x 41: for d = 3 they stand
            // at 29, 37, 45 and 53.
            cairo_arc(cr, 41 - d * 4 + pip * 8, 52, 2.2, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        }
        sheet.PaintAt(label, d * 128, 0);

        Canvas highlight(128, 64);
        cr = highlight.Cr();
        highlight.Glow(
            [&](const Canvas& layer) {
                badge(layer.Cr());
                layer.SetColour(Palette::Ice);
                cairo_set_line_width(layer.Cr(), 3.0);
                cairo_stroke(layer.Cr());
            },
            3, 2.5);
        badge(cr);
        highlight.SetColour(colour.WithAlpha(0.22));
        cairo_fill(cr);
        // The highlight needs the same window, or its tint would lie over the level number. The
        // operator is not reset because nothing more is drawn on this canvas.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        window(cr);
        cairo_fill(cr);
        sheet.PaintAt(highlight, d * 128, 64);
    }
    sheet.Save(folder / "difficulty.png");
}

void MenuImages::WriteLoading() const {
    // Two 64 px cells side by side, the outer ring on the left and the inner one on the right,
    // each centred in its cell.
    Canvas circles(128, 64);
    Canvas outer(64, 64);
    outer.Glow(
        [](const Canvas& layer) {
            cairo_t* cr = layer.Cr();
            layer.SetColour(Palette::Cyan);
            cairo_set_line_width(cr, 4.0);
            for (int i = 0; i < 3; ++i) {
                // Starts a separate piece; without it cairo would join the end of the previous arc
                // to the start of this one with a straight line.
                cairo_new_sub_path(cr);
                cairo_arc(cr, 32, 32, 25, i * 2 * std::numbers::pi / 3, i * 2 * std::numbers::pi / 3 + 1.3);
            }
            cairo_stroke(cr);
        },
        3, 1.5);
    Canvas inner(64, 64);
    inner.Glow(
        [](const Canvas& layer) {
            cairo_t* cr = layer.Cr();
            layer.SetColour(Palette::Magenta);
            cairo_set_line_width(cr, 3.0);
            for (int i = 0; i < 8; ++i) {
                cairo_new_sub_path(cr);
                // Each of the eight dashes spans 0.45 of the 0.785 radians between starts, so a
                // little over half the ring is drawn.
                cairo_arc(cr, 32, 32, 16, i * std::numbers::pi / 4, i * std::numbers::pi / 4 + 0.45);
            }
            cairo_stroke(cr);
            layer.SetColour(Palette::Gold);
            cairo_arc(cr, 32, 32, 4, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        },
        3, 1.5);
    circles.PaintAt(outer, 0, 0);
    circles.PaintAt(inner, 64, 0);
    circles.Save(folder / "loadCircle.png");

    Canvas loading(256, 32);
    Art::TextLook look = Art::OutlinedLook(Palette::Ice, Rgba::Hex(0xbfefff), Palette::Cyan, 4);
    const double width = loading.TextWidth("NOW LOADING", 20);
    // Half the measured width is added so that the text begins near x 8. The dots follow from 8 px
    // behind its end, 10 px apart.
    Art::NeonText(loading, "NOW LOADING", 8 + width / 2, 16, 20, look);
    for (int dot = 0; dot < 3; ++dot) {
        Art::NeonText(loading, ".", 16 + width + dot * 10, 16, 20,
                      Art::OutlinedLook(Palette::Ice, Palette::Magenta, Palette::Magenta, 4));
    }
    loading.Save(folder / "loading.png");
}

void MenuImages::WriteFade() const {
    constexpr std::array<double, 5> density{0.14, 0.32, 0.52, 0.72, 0.88};
    // Six 32 px cells in rising density: five from the table and a last one that is fully opaque.
    Canvas fade(192, 32);
    cairo_t* cr = fade.Cr();
    for (int cell = 0; cell < 5; ++cell) {
        for (int y = 0; y < 32; ++y) {
            // Faint diagonal weave so the wipe reads as a pattern rather than a flat dim.
            const double weave = ((y % 4) < 2) ? 0.06 : -0.06;
            cairo_set_source_rgba(cr, 0.02, 0.02, 0.06,
                                  std::min(1.0, density[cell] + weave * (1.0 - density[cell])));
            cairo_rectangle(cr, cell * 32, y, 32, 1);
            cairo_fill(cr);
        }
    }
    // The last cell is solid black without a weave, so it hides the screen completely.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_rectangle(cr, 160, 0, 32, 32);
    cairo_fill(cr);
    fade.Save(folder / "fade.png");
}

void MenuImages::WritePause() const {
    const std::array<const char*, 3> items{"RESUME", "RETRY", "SONG SELECT"};
    Canvas sheet(128, 96);
    for (int i = 0; i < 3; ++i) {
        Canvas item(128, 32);
        cairo_t* cr = item.Cr();
        Art::RoundedRect(cr, 3, 3, 122, 26, 13);
        item.SetColour(Rgba{0.05, 0.05, 0.18, 0.9});
        // Keeps the path so that the stroke below can outline the same pill; a plain fill would
        // discard it.
        cairo_fill_preserve(cr);
        item.SetColour(Palette::Cyan.WithAlpha(0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The third label is the longest, so it is set smaller to fit the 122 px pill.
        Art::NeonText(item, items[i], 64, 16, i == 2 ? 13 : 15,
                      Art::OutlinedLook(Palette::Ice, Palette::Cyan, Palette::Magenta, 3));
        sheet.PaintAt(item, 0, i * 32);
    }
    sheet.Save(folder / "pause.png");
}

void MenuImages::WritePress() const {
    // One block of a spectrum bar, added onto the screen; the 1 px gap separates the blocks.
    Canvas block(10, 10);
    cairo_t* cr = block.Cr();
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 10);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, 0.35, 0.85, 1.0, 0.8);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, 0.55, 0.20, 0.95, 0.6);
    cairo_set_source(cr, fill);
    cairo_rectangle(cr, 1, 1, 8, 8);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    block.Save(folder / "press.png");
}

void MenuImages::WriteFont() const {
    Canvas sheet(256, 256);
    // Covers the printable ASCII characters except the space, whose cell stays transparent like
    // those of the control codes.
    for (int code = 33; code < 127; ++code) {
        Canvas cell(16, 16);
        cairo_t* cr = cell.Cr();
        const std::string glyph(1, static_cast<char>(code));
        cell.TextPath(glyph, 8, 8, 13, FontStyle::Mono);
        cell.SetColour(Rgba{0, 0, 0, 0.8});
        cairo_set_line_width(cr, 2.0);
        // The dark outline goes first and keeps the path. The white fill then covers its inner
        // half, leaving a 1 px rim outside the glyph; the other order would eat into the letter.
        cairo_stroke_preserve(cr);
        cell.SetColour(Rgba{1, 1, 1, 1});
        cairo_fill(cr);
        // The cell follows directly from the character code, 16 to a row: 'A' is 65, so it lands
        // in column 1, row 4, at (16, 64).
        sheet.PaintAt(cell, (code % 16) * 16, (code / 16) * 16);
    }
    sheet.Save(folder / "fonts.png");
}
