#pragma once
// A cairo image surface with the few drawing helpers every picture of the game data needs:
// colours, centred text, soft glows made by blurring a layer, and PNG output.
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>

struct Rgba {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    Rgba WithAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Linear mix towards other; t = 0 keeps this colour.
    Rgba Mix(const Rgba& other, double t) const;
    static Rgba Hex(unsigned rgb, double alpha = 1.0);
};

enum class FontStyle { Bold, Regular, Mono };

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return cr; }
    int Width() const { return width; }
    int Height() const { return height; }

    void SetColour(const Rgba& colour) const;
    // Three box passes approximate a gaussian of about this radius in pixels.
    void Blur(int radius);
    void Paint(const Canvas& layer, double alpha = 1.0, cairo_operator_t op = CAIRO_OPERATOR_OVER) const;
    // Places a whole picture with its top-left corner at (x, y): how sheets of cells are assembled.
    void PaintAt(const Canvas& cell, double x, double y, bool flipX = false, bool flipY = false) const;
    // Draws with draw() into a layer, lays a blurred copy of it underneath (strength may exceed 1 for a
    // brighter halo) and the sharp layer on top.
    void Glow(const std::function<void(const Canvas&)>& draw, int radius, double strength = 1.0) const;

    // Adds the outline of text to the current path, centred on (cx, cy): horizontally on the ink and
    // vertically on the capital height, so words of one size share a baseline.
    void TextPath(const std::string& text, double cx, double cy, double size,
                  FontStyle style = FontStyle::Bold) const;
    double TextWidth(const std::string& text, double size, FontStyle style = FontStyle::Bold) const;

    void Save(const std::filesystem::path& path) const;

private:
    void SelectFont(double size, FontStyle style) const;

    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* cr;
};
