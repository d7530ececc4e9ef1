/*
 * Draws the pictures of the play screen with cairo and saves them under fixed names in one folder.
 * WriteAll runs the writers in turn; they hand nothing to one another, so their order is free.
 * What ties them together is geometry: the note sheet, the target overlay and the background's
 * tunnel rings are sized from RingRadius, so changing it moves the three together. Sprite sheets
 * are built from small cells, painted on canvases of their own and pasted at a position computed
 * from an index.
 */
#include "PlayImages.h"

#include "Art.h"
#include "Palette.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

// A note cell is 320 px square with the screen centre at its inner corner; its ring is judged when it
// meets the target ring of the same radius around the screen centre.
constexpr int NoteCell = 320;
constexpr double RingRadius = 292.0;
// The stroke is centred on RingRadius, so the ring covers radii 285 to 299 and leaves 21 px of the
// 320 px cell for the glow outside it. WriteHitCircle derives its slot from the same value.
constexpr double RingWidth = 14.0;

// Only adds to the path; the caller strokes or fills. The new sub-path matters because cairo_arc
// would otherwise draw a straight line from the current point to the start of the circle.
void Circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
}

// The top-left lane's cell; the other lanes are mirror images of it.
void DrawQuadrantNote(const Canvas& cell) {
    cairo_t* cr = cell.Cr();
    const double c = NoteCell;
    // The stops are fractions of the outer radius 302: 0.96 falls at about 290, so the haze is
    // strongest just under the ring and has faded out at the rim.
    cairo_pattern_t* fan = cairo_pattern_create_radial(c, c, 0, c, c, RingRadius + 10);
    cairo_pattern_add_color_stop_rgba(fan, 0.0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(fan, 0.75, 1, 1, 1, 0.02);
    cairo_pattern_add_color_stop_rgba(fan, 0.96, 1, 1, 1, 0.12);
    cairo_pattern_add_color_stop_rgba(fan, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, fan);
    cairo_move_to(cr, c, c);
    // Cairo's y axis points down and angles grow clockwise, so pi to 1.5 pi runs from the left to
    // the top, the top-left quarter seen from (320, 320). The arc joins on to the corner point set
    // before it, which makes a closed wedge.
    cairo_arc(cr, c, c, RingRadius + 10, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The context holds its own reference to its source, so dropping ours here does not pull the
    // pattern from under it.
    cairo_pattern_destroy(fan);

    cell.Glow(
        [](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            layer.SetColour(Rgba{1.0, 0.96, 1.0, 0.95});
            cairo_set_line_width(lc, RingWidth);
            cairo_arc(lc, NoteCell, NoteCell, RingRadius, std::numbers::pi, 1.5 * std::numbers::pi);
            cairo_stroke(lc);
            layer.SetColour(Rgba{1, 1, 1, 0.55});
            cairo_set_line_width(lc, 3.0);
            cairo_arc(lc, NoteCell, NoteCell, RingRadius - 30, std::numbers::pi, 1.5 * std::numbers::pi);
            cairo_stroke(lc);
            // A gem in the middle of the arc marks the lane's direction.
            const double gx = NoteCell + RingRadius * std::cos(1.25 * std::numbers::pi);
            // Both coordinates come to 320 - 292 * 0.7071, about 113.5, which is on the cell's
            // diagonal.
            const double gy = NoteCell + RingRadius * std::sin(1.25 * std::numbers::pi);
            cairo_save(lc);
            cairo_translate(lc, gx, gy);
            cairo_rotate(lc, 0.25 * std::numbers::pi);
            layer.SetColour(Rgba{1, 1, 1, 1});
            // Turned by 45 degrees, the square shows a flat side to the centre; that side is 13 px
            // from its middle, so it stands 6 px proud of the ring's 7 px half width.
            cairo_rectangle(lc, -13, -13, 26, 26);
            cairo_fill(lc);
            cairo_restore(lc);
        },
        8, 2.0);
    cell.SetColour(Rgba{1, 1, 1, 1});
    cairo_set_line_width(cr, 4.0);
    cairo_arc(cr, c, c, RingRadius, std::numbers::pi, 1.5 * std::numbers::pi);
    cairo_stroke(cr);
}

// Fields not set here keep the defaults of TextLook. WriteDigits narrows the halo afterwards, and
// WriteJudge widens it for its second frame.
Art::TextLook WordLook(const Rgba& top, const Rgba& bottom, const Rgba& glow) {
    Art::TextLook look;
    look.top = top;
    look.bottom = bottom;
    look.glow = glow;
    look.glowRadius = 5;
    look.glowStrength = 1.5;
    look.outline = 1.5;
    return look;
}

} // namespace

PlayImages::PlayImages(std::filesystem::path folder) : folder(std::move(folder)) {}

void PlayImages::WriteAll() const {
    WriteNotes();
    WriteHitCircle();
    WriteCentreCircles();
    WriteEffects();
    WriteCombo();
    WriteDigits();
    WriteJudge();
    WriteMeter();
    WriteBackground();
}

// The inner corners of the four cells have to meet at (320, 320) in the sheet. Hence the copies in
// the right column are flipped left to right, those in the bottom row top to bottom, and the last
// one both ways.
void PlayImages::WriteNotes() const {
    Canvas cell(NoteCell, NoteCell);
    DrawQuadrantNote(cell);
    Canvas sheet(2 * NoteCell, 2 * NoteCell);
    sheet.PaintAt(cell, 0, 0);
    sheet.PaintAt(cell, NoteCell, 0, true, false);
    sheet.PaintAt(cell, 0, NoteCell, false, true);
    sheet.PaintAt(cell, NoteCell, NoteCell, true, true);
    sheet.Save(folder / "note.png");
}

void PlayImages::WriteHitCircle() const {
    Canvas overlay(Art::ScreenWidth, Art::ScreenHeight);
    cairo_t* cr = overlay.Cr();
    const double cx = Art::ScreenWidth / 2.0;
    const double cy = Art::ScreenHeight / 2.0;
    // Faint lane dividers from the centre circle outwards.
    overlay.SetColour(Palette::Ice.WithAlpha(0.10));
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, cx, 0);
    // The lines stop 60 px short of the middle. The tick marks in WriteCentreCircles reach 54 px
    // from their own middle, so the two do not touch when centred on the same point.
    cairo_line_to(cr, cx, cy - 60);
    cairo_move_to(cr, cx, cy + 60);
    cairo_line_to(cr, cx, Art::ScreenHeight);
    cairo_move_to(cr, 0, cy);
    cairo_line_to(cr, cx - 60, cy);
    cairo_move_to(cr, cx + 60, cy);
    cairo_line_to(cr, Art::ScreenWidth, cy);
    cairo_stroke(cr);
    // The slot that a note's ring fills exactly when it is judged.
    overlay.SetColour(Palette::Violet.WithAlpha(0.2));
    // 20 px wide, covering radii 282 to 302: the 14 px ring plus 3 px on either side. The two cyan
    // lines below run along exactly these edges.
    cairo_set_line_width(cr, RingWidth + 6);
    Circle(cr, cx, cy, RingRadius);
    cairo_stroke(cr);
    overlay.Glow(
        [&](const Canvas& layer) {
            cairo_t* lc = layer.Cr();
            layer.SetColour(Palette::Cyan.WithAlpha(0.9));
            cairo_set_line_width(lc, 2.5);
            Circle(lc, cx, cy, RingRadius - RingWidth / 2 - 3);
            cairo_stroke(lc);
            Circle(lc, cx, cy, RingRadius + RingWidth / 2 + 3);
            cairo_stroke(lc);
            // Brackets where each lane's ring meets the screen edge.
            layer.SetColour(Palette::Magenta);
            cairo_set_line_width(lc, 4.0);
            // Four short arcs, above and below the horizontal axis at the left and the right. At
            // radius 292 a bracket starts about 29 px along the ring from the axis and is about 35
            // px long (0.12 * 292).
            for (const double angle : {std::numbers::pi, 0.0}) {
                for (const double spread : {-1.0, 1.0}) {
                    const double a0 = angle + spread * 0.10;
                    const double a1 = angle + spread * 0.22;
                    cairo_new_sub_path(lc);
                    // cairo_arc sweeps towards larger angles and adds full turns to an end that is
                    // smaller than the start. For spread -1 at angle 0 the ends are -0.10 and
                    // -0.22, so without the swap it would draw nearly the whole circle instead of
                    // the bracket.
                    if (spread > 0) {
                        cairo_arc(lc, cx, cy, RingRadius, a0, a1);
                    } else {
                        cairo_arc(lc, cx, cy, RingRadius, a1, a0);
                    }
                    cairo_stroke(lc);
                }
            }
            for (const double angle : {0.25 * std::numbers::pi, 0.75 * std::numbers::pi,
                                       1.25 * std::numbers::pi, 1.75 * std::numbers::pi}) {
                const double gx = cx + RingRadius * std::cos(angle);
                const double gy = cy + RingRadius * std::sin(angle);
                // The gem centres lie about 206 px above and below the middle, so they are dropped
                // when the screen is lower than about 413 px.
                if (gy < 0 || gy > Art::ScreenHeight) {
                    continue;
                }
                cairo_save(lc);
                cairo_translate(lc, gx, gy);
                cairo_rotate(lc, 0.25 * std::numbers::pi);
                cairo_rectangle(lc, -15, -15, 30, 30);
                // The path is not part of the saved state and was already placed when the
                // rectangle was added, so the turned square survives the restore and is stroked
                // below.
                cairo_restore(lc);
                cairo_set_line_width(lc, 2.5);
                cairo_stroke(lc);
            }
        },
        5, 2.0);
    overlay.Save(folder / "hitCircle.png");
}

void PlayImages::WriteCentreCircles() const {
    Canvas centre(128, 128);
    centre.Glow(
        [](const Canvas& layer) {
            cairo_t* cr = layer.Cr();
            layer.SetColour(Palette::Magenta);
            cairo_set_line_width(cr, 4.0);
            Circle(cr, 64, 64, 40);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 3.0);
            // Eight ticks, 45 degrees apart. The extra pi / 8 turns them by half a step, to 22.5,
            // 67.5 and so on, which keeps them off the horizontal and vertical axes.
            for (int i = 0; i < 8; ++i) {
                const double a = i * std::numbers::pi / 4 + std::numbers::pi / 8;
                cairo_move_to(cr, 64 + 46 * std::cos(a), 64 + 46 * std::sin(a));
                cairo_line_to(cr, 64 + 54 * std::cos(a), 64 + 54 * std::sin(a));
            }
            cairo_stroke(cr);
            layer.SetColour(Palette::Plum.WithAlpha(0.6));
            // The 4 px ring at radius 40 has its inner edge at 38, so the disc fills up to it
            // without covering it, although it is drawn later.
            Circle(cr, 64, 64, 38);
            cairo_fill(cr);
        },
        6, 2.0);
    centre.Save(folder / "centerCircle.png");

    Canvas blue(96, 96);
    blue.Glow(
        [](const Canvas& layer) {
            cairo_t* cr = layer.Cr();
            // The inner circle sits up and to the left of the outer one, which puts the highlight
            // off centre and makes the disc look like a lit ball.
            cairo_pattern_t* orb = cairo_pattern_create_radial(42, 42, 2, 48, 48, 24);
            cairo_pattern_add_color_stop_rgba(orb, 0.0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(orb, 0.45, Palette::Cyan.r, Palette::Cyan.g, Palette::Cyan.b,
                                              1);
            cairo_pattern_add_color_stop_rgba(orb, 1.0, 0.10, 0.30, 0.85, 0.9);
            cairo_set_source(cr, orb);
            Circle(cr, 48, 48, 22);
            cairo_fill(cr);
            cairo_pattern_destroy(orb);
            layer.SetColour(Palette::Cyan);
            cairo_set_line_width(cr, 2.0);
            Circle(cr, 48, 48, 29);
            cairo_stroke(cr);
        },
        6, 2.0);
    blue.Save(folder / "blueCircle.png");
}

void PlayImages::WriteEffects() const {
    Canvas wave(64, 64);
    wave.Glow(
        [](const Canvas& layer) {
            layer.SetColour(Palette::Ice);
            cairo_set_line_width(layer.Cr(), 3.0);
            Circle(layer.Cr(), 32, 32, 24);
            cairo_stroke(layer.Cr());
        },
        3, 2.0);
    wave.Save(folder / "wave.png");

    Canvas sphere(64, 64);
    sphere.Glow(
        [](const Canvas& layer) {
            cairo_pattern_t* orb = cairo_pattern_create_radial(24, 22, 2, 32, 32, 24);
            cairo_pattern_add_color_stop_rgba(orb, 0.0, 1, 1, 1, 1);
            cairo_pattern_add_color_stop_rgba(orb, 0.5, Palette::Magenta.r, Palette::Magenta.g,
                                              Palette::Magenta.b, 1);
            cairo_pattern_add_color_stop_rgba(orb, 1.0, 0.25, 0.05, 0.45, 1);
            cairo_set_source(layer.Cr(), orb);
            Circle(layer.Cr(), 32, 32, 22);
            cairo_fill(layer.Cr());
            cairo_pattern_destroy(orb);
        },
        5, 1.5);
    sphere.Save(folder / "sphere.png");

    Canvas bonus(384, 128);
    cairo_t* cr = bonus.Cr();
    for (int i = 0; i < 24; ++i) {
        const double a = i * std::numbers::pi / 12;
        // Long and short rays alternate: the fade to clear ends at 180 px for even ones and at 108
        // px for odd ones.
        const double len = (i % 2 == 0) ? 1.0 : 0.6;
        cairo_pattern_t* ray = cairo_pattern_create_radial(192, 64, 10, 192, 64, 180 * len);
        cairo_pattern_add_color_stop_rgba(ray, 0.0, Palette::Gold.r, Palette::Gold.g, Palette::Gold.b, 0.6);
        cairo_pattern_add_color_stop_rgba(ray, 1.0, Palette::Gold.r, Palette::Gold.g, Palette::Gold.b, 0.0);
        cairo_set_source(cr, ray);
        cairo_move_to(cr, 192, 64);
        // The corners use 200 px across but 60 px down, so the burst follows the wide 384 by 128
        // picture and stays 4 px clear of its top and bottom.
        cairo_line_to(cr, 192 + 200 * std::cos(a - 0.05), 64 + 60 * std::sin(a - 0.05));
        cairo_line_to(cr, 192 + 200 * std::cos(a + 0.05), 64 + 60 * std::sin(a + 0.05));
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(ray);
    }
    Art::NeonText(bonus, "COMBO BONUS", 192, 34, 20, WordLook(Palette::Ice, Palette::Cyan, Palette::Cyan));
    Art::NeonText(bonus, "+10000", 192, 80, 48,
                  WordLook(Rgba::Hex(0xfffbe0), Palette::Gold, Palette::Magenta));
    bonus.Save(folder / "effect1.png");

    Canvas ready(320, 112);
    cr = ready.Cr();
    ready.Glow(
        [](const Canvas& layer) {
            layer.SetColour(Palette::Cyan);
            cairo_rectangle(layer.Cr(), 20, 14, 280, 3);
            cairo_rectangle(layer.Cr(), 20, 95, 280, 3);
            cairo_fill(layer.Cr());
        },
        4, 1.5);
    Art::NeonText(ready, "READY?", 160, 56, 58,
                  WordLook(Palette::Ice, Rgba::Hex(0xffa8ee), Palette::Magenta));
    ready.Save(folder / "ready.png");
}

void PlayImages::WriteCombo() const {
    Canvas normal(160, 40);
    Art::NeonText(normal, "COMBO", 80, 20, 26, WordLook(Palette::Ice, Palette::Cyan, Palette::Cyan));
    normal.Save(folder / "combo.png");
    Canvas hot(160, 40);
    Art::NeonText(hot, "COMBO", 80, 20, 26, WordLook(Rgba::Hex(0xfff6c8), Palette::Gold, Palette::Magenta));
    hot.Save(folder / "combo2.png");
}

void PlayImages::WriteDigits() const {
    const std::array<std::pair<const char*, Art::TextLook>, 2> styles{{
        {"num.png", WordLook(Palette::Ice, Palette::Cyan, Palette::Cyan)},
        {"num2.png", WordLook(Rgba::Hex(0xfff6c8), Rgba::Hex(0xff9a3c), Palette::Magenta)},
    }};
    for (const auto& [name, look] : styles) {
        Canvas sheet(160, 64);
        for (int digit = 0; digit < 10; ++digit) {
            Canvas cell(32, 32);
            // A tight halo: the 32 px cells sit side by side and must not show their edges.
            Art::TextLook tight = look;
            tight.glowRadius = 2;
            Art::NeonText(cell, std::to_string(digit), 16, 16, 29, tight);
            // Two rows of five: digit 7 goes to column 2, row 1, at (64, 32).
            sheet.PaintAt(cell, (digit % 5) * 32, (digit / 5) * 32);
        }
        sheet.Save(folder / name);
    }
}

void PlayImages::WriteJudge() const {
    struct Grade {
        const char* word;
        Rgba top;
        Rgba bottom;
        Rgba glow;
    };
    const std::array<Grade, 5> grades{{
        {"PERFECT", Rgba::Hex(0xfffbe6), Palette::Gold, Palette::Magenta},
        {"GREAT", Rgba::Hex(0xffe6fb), Palette::Magenta, Palette::Magenta},
        {"GOOD", Rgba::Hex(0xe6feff), Palette::Cyan, Palette::Cyan},
        {"BAD", Rgba::Hex(0xd8ccff), Rgba::Hex(0x8a6cff), Palette::Plum},
        {"MISS", Rgba::Hex(0xb8b8c8), Rgba::Hex(0x6a6a80), Palette::Coral},
    }};
    // Grades run down and frames across: GOOD in its second frame, g = 2 and frame = 1, sits at
    // (256, 128). A sixth grade needs a taller sheet and a larger loop bound as well.
    Canvas sheet(512, 320);
    for (int g = 0; g < 5; ++g) {
        for (int frame = 0; frame < 2; ++frame) {
            Canvas cell(256, 64);
            Art::TextLook look = WordLook(grades[g].top, grades[g].bottom, grades[g].glow);
            if (frame == 1) {
                // The second frame flickers brighter: the two alternate every frame while the word shows.
                look.bottom = look.bottom.Mix(Palette::Ice, 0.5);
                look.glowRadius = 7;
                look.glowStrength = 2.5;
            }
            Art::NeonText(cell, grades[g].word, 128, 32, 38, look);
            sheet.PaintAt(cell, frame * 256, g * 64);
        }
    }
    sheet.Save(folder / "judge.png");
}

void PlayImages::WriteMeter() const {
    const std::array<Rgba, 5> colours{Rgba::Hex(0x3a6cff), Palette::Cyan, Palette::Lime, Palette::Gold,
                                      Palette::Magenta};
    Canvas meter(40, 8);
    cairo_t* cr = meter.Cr();
    for (int i = 0; i < 5; ++i) {
        // A darkened 8 px square goes down first and a 6 px square on top of it, so that a 1 px
        // border remains: for i = 2 the cell covers 16 to 24 and the bar 17 to 23.
        meter.SetColour(colours[i].Mix(Palette::Night, 0.45));
        cairo_rectangle(cr, i * 8, 0, 8, 8);
        cairo_fill(cr);
        cairo_pattern_t* bar = cairo_pattern_create_linear(i * 8, 0, i * 8 + 8, 0);
        const Rgba light = colours[i].Mix(Palette::Ice, 0.35);
        cairo_pattern_add_color_stop_rgb(bar, 0.0, colours[i].r, colours[i].g, colours[i].b);
        cairo_pattern_add_color_stop_rgb(bar, 0.5, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(bar, 1.0, colours[i].r, colours[i].g, colours[i].b);
        cairo_set_source(cr, bar);
        cairo_rectangle(cr, i * 8 + 1, 1, 6, 6);
        cairo_fill(cr);
        cairo_pattern_destroy(bar);
    }
    meter.Save(folder / "meter.png");
}

void PlayImages::WriteBackground() const {
    Canvas back(Art::ScreenWidth, Art::ScreenHeight);
    cairo_t* cr = back.Cr();
    Art::Backdrop(back, Palette::Night, Palette::Navy);
    const double cx = Art::ScreenWidth / 2.0;
    const double cy = Art::ScreenHeight / 2.0;
    Art::Nebula(back, cx, cy, 360, 300, Palette::Violet.WithAlpha(0.55));
    Art::Nebula(back, 120, 380, 220, 140, Palette::Magenta.WithAlpha(0.10));
    Art::Nebula(back, 540, 90, 220, 140, Palette::Cyan.WithAlpha(0.08));
    // A fixed seed repeats the same sequence, so the sky does not change from one run to the next.
    Rng rng(7);
    Art::Stars(back, rng, 140, 0, 0, Art::ScreenWidth, Art::ScreenHeight, 0.7);
    // Tunnel: rays and rings that lead the eye from the centre to the targets.
    for (int i = 0; i < 32; ++i) {
        // The rays are 11.25 degrees apart and turned by half a step, so that none falls on the
        // axes where WriteHitCircle draws the lane dividers.
        const double a = i * std::numbers::pi / 16 + std::numbers::pi / 32;
        cairo_pattern_t* ray = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 420);
        // The stops run from radius 40 to 420, so 0.6 lies at 268: the rays are brightest just
        // inside the target ring.
        cairo_pattern_add_color_stop_rgba(ray, 0.0, 0.6, 0.5, 1.0, 0.0);
        cairo_pattern_add_color_stop_rgba(ray, 0.6, 0.6, 0.5, 1.0, 0.10);
        cairo_pattern_add_color_stop_rgba(ray, 1.0, 0.6, 0.5, 1.0, 0.02);
        cairo_set_source(cr, ray);
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, cx + 40 * std::cos(a), cy + 40 * std::sin(a));
        cairo_line_to(cr, cx + 420 * std::cos(a), cy + 420 * std::sin(a));
        cairo_stroke(cr);
        cairo_pattern_destroy(ray);
    }
    for (int ring = 1; ring <= 5; ++ring) {
        // The exponent bunches the rings near the centre for depth: the radii come to about 22,
        // 67, 129, 204 and 292, and the last one coincides with the target ring.
        const double radius = RingRadius * std::pow(ring / 5.0, 1.6);
        back.SetColour(Palette::Cyan.WithAlpha(0.025 + 0.012 * ring));
        cairo_set_line_width(cr, 1.5);
        Circle(cr, cx, cy, radius);
        cairo_stroke(cr);
    }
    // Painted last, so it darkens everything drawn before it. It is clear up to radius 200 and
    // reaches full strength at 420; past that a cairo gradient keeps its last colour, so the
    // corners stay dark too. At the target ring its alpha is about 0.25.
    cairo_pattern_t* vignette = cairo_pattern_create_radial(cx, cy, 200, cx, cy, 420);
    cairo_pattern_add_color_stop_rgba(vignette, 0.0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(vignette, 1.0, 0.01, 0.01, 0.05, 0.6);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
    back.Save(folder / "backGame.png");
}
