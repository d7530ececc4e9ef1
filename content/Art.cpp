/*
 * Builds the shared look of words, panels and backgrounds from cairo paths and gradients on a
 * Canvas supplied by the caller. The functions keep no state of their own: Stars takes its
 * randomness from the caller's generator, and NeonText takes its colours and sizes from a
 * TextLook, which OutlinedLook can prepare. RoundedRect only adds a path, while the others paint
 * at once. Layers therefore appear in the order of the calls.
 */
#include "Art.h"

#include <cmath>
#include <numbers>

namespace Art {

TextLook OutlinedLook(const Rgba& top, const Rgba& bottom, const Rgba& glow, int glowRadius) {
    TextLook look;
    look.top = top;
    look.bottom = bottom;
    look.glow = glow;
    look.glowRadius = glowRadius;
    look.glowStrength = 1.5;
    look.outline = 1.5;
    return look;
}

void NeonText(const Canvas& canvas, const std::string& text, double cx, double cy, double size,
              const TextLook& look) {
    // The stroke fattens the letters before the blur, so thin strokes still give a visible halo.
    // At size 50 the line is 4 px wide and reaches 2 px beyond the letter edge. Glow also lays
    // this layer on top unblurred, so the rim and the gradient must be painted after it.
    canvas.Glow(
        [&](const Canvas& layer) {
            layer.TextPath(text, cx, cy, size, look.style);
            layer.SetColour(look.glow);
            cairo_set_line_width(layer.Cr(), size * 0.08);
            cairo_stroke_preserve(layer.Cr());
            cairo_fill(layer.Cr());
        },
        look.glowRadius, look.glowStrength);
    cairo_t* cr = canvas.Cr();
    canvas.TextPath(text, cx, cy, size, look.style);
    // A stroke is centred on the path, so half of it falls inside the letters and is covered by
    // the fill; doubling the width leaves the full rim outside. Preserving the path lets the fill
    // below reuse it.
    if (look.outline > 0.0) {
        canvas.SetColour(Rgba::Hex(0x05061a, 0.9));
        cairo_set_line_width(cr, look.outline * 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // The gradient spans 0.8 of the font size around cy. Parts of letters beyond that keep the end
    // colours, because cairo pads gradients by default.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - size * 0.4, 0, cy + size * 0.4);
    cairo_pattern_add_color_stop_rgba(fill, 0.0, look.top.r, look.top.g, look.top.b, look.top.a);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, look.bottom.r, look.bottom.g, look.bottom.b, look.bottom.a);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// Replaces nothing in the current path and paints nothing. The radius must be at most half the
// shorter side, or the corner arcs overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double half = std::numbers::pi / 2.0;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -half, 0.0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0.0, half);
    cairo_arc(cr, x + radius, y + h - radius, radius, half, 2.0 * half);
    cairo_arc(cr, x + radius, y + radius, radius, 2.0 * half, 3.0 * half);
    cairo_close_path(cr);
}

void Backdrop(const Canvas& canvas, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, canvas.Height());
    cairo_pattern_add_color_stop_rgba(fill, 0.0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(fill, 1.0, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(canvas.Cr(), fill);
    cairo_paint(canvas.Cr());
    cairo_pattern_destroy(fill);
}

void Stars(const Canvas& canvas, Rng& rng, int count, double x, double y, double w, double h, double alpha) {
    cairo_t* cr = canvas.Cr();
    for (int i = 0; i < count; ++i) {
        const double sx = x + rng.Unit() * w;
        const double sy = y + rng.Unit() * h;
        // Multiplying two draws favours small stars: two draws of 0.5 give a radius of 0.8, where
        // a single one would give 1.2. The order and number of draws per star fix the picture for
        // a given generator state, so changing them moves all later stars.
        const double size = 0.4 + rng.Unit() * rng.Unit() * 1.6;
        const double bright = alpha * (0.35 + 0.65 * rng.Unit());
        const Rgba tint = rng.Chance(0.3) ? Rgba::Hex(0xbfe8ff) : Rgba::Hex(0xf0e0ff);
        cairo_pattern_t* halo = cairo_pattern_create_radial(sx, sy, 0, sx, sy, size * 4.0);
        cairo_pattern_add_color_stop_rgba(halo, 0.0, tint.r, tint.g, tint.b, bright * 0.45);
        cairo_pattern_add_color_stop_rgba(halo, 1.0, tint.r, tint.g, tint.b, 0.0);
        cairo_set_source(cr, halo);
        cairo_arc(cr, sx, sy, size * 4.0, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        canvas.SetColour(tint.WithAlpha(bright));
        cairo_arc(cr, sx, sy, size, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

// Draws a unit circle in a scaled space, which turns the round gradient into an ellipse. Neither
// rx nor ry may be zero, since cairo cannot invert such a scale; the save and restore keep the
// scale away from later drawing.
void Nebula(const Canvas& canvas, double cx, double cy, double rx, double ry, const Rgba& colour) {
    cairo_t* cr = canvas.Cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* blob = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1.0);
    cairo_pattern_add_color_stop_rgba(blob, 0.0, colour.r, colour.g, colour.b, colour.a);
    // Falls faster than a straight fade: an alpha of 0.4 is down to 0.14 halfway out instead of
    // 0.2, leaving a bright core with a faint edge.
    cairo_pattern_add_color_stop_rgba(blob, 0.5, colour.r, colour.g, colour.b, colour.a * 0.35);
    cairo_pattern_add_color_stop_rgba(blob, 1.0, colour.r, colour.g, colour.b, 0.0);
    cairo_set_source(cr, blob);
    cairo_arc(cr, 0, 0, 1.0, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(blob);
    cairo_restore(cr);
}

} // namespace Art
