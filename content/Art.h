#pragma once
// Drawing recipes shared by the pictures, so that every word and panel has the same look.
#include "Canvas.h"
#include "Rng.h"

#include <string>

namespace Art {

// The game's screen, which the backgrounds fill.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

struct TextLook {
    Rgba top;    // fill at the top of the letters
    Rgba bottom; // fill at the bottom
    Rgba glow;   // halo colour
    int glowRadius = 6;
    double glowStrength = 1.5;
    double outline = 0.0; // dark rim width in px, 0 for none
    FontStyle style = FontStyle::Bold;
};

// The menus' and the result's words: a 1.5 px rim and a halo of `glowRadius` px.
TextLook OutlinedLook(const Rgba& top, const Rgba& bottom, const Rgba& glow, int glowRadius);
// A word with gradient fill, dark rim and neon halo, centred on (cx, cy).
void NeonText(const Canvas& canvas, const std::string& text, double cx, double cy, double size,
              const TextLook& look);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Vertical gradient over the whole canvas.
void Backdrop(const Canvas& canvas, const Rgba& top, const Rgba& bottom);
// Scattered twinkling points with small glows inside the rectangle.
void Stars(const Canvas& canvas, Rng& rng, int count, double x, double y, double w, double h, double alpha);
// Soft elliptic light blob centred on (cx, cy).
void Nebula(const Canvas& canvas, double cx, double cy, double rx, double ry, const Rgba& colour);

} // namespace Art
