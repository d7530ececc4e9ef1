/*
 * Wraps a cairo surface and its context, and adds colour, blur, layering, text and PNG output.
 * Most methods issue cairo calls on the context, whereas Blur edits the pixel bytes directly and
 * has to synchronise with cairo before and after. Glow combines them by drawing into a temporary
 * canvas, blurring a copy and painting both back. Colour, font and path persist in the context
 * between calls, so a text path stays pending until the caller strokes or fills it.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Mixes alpha as well as colour and does not clamp t: red 0.2 towards 0.6 at t = 0.25 gives 0.3,
// while a t outside 0 to 1 can leave the valid range.
Rgba Rgba::Mix(const Rgba& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

// Takes red from the highest of the three low bytes: 0x5ac8ff gives 90, 200 and 255, each divided
// by 255. Bits above these are ignored.
Rgba Rgba::Hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// The context is created from the surface, so the surface member must stay declared before it. A
// new ARGB32 surface starts fully transparent, which lets layers be painted over one another.
Canvas::Canvas(int width, int height)
    : width(width), height(height), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr(cairo_create(surface)) {
    cairo_font_options_t* options = cairo_font_options_create();
    // No hinting: glyph shapes must not depend on the machine's font settings.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Canvas::SetColour(const Rgba& colour) const {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
}

namespace {

// One running-sum box pass over count values spaced stride apart, for each of the 4 channels.
void BoxPass(std::uint8_t* data, int count, int stride, int radius, std::vector<int>& scratch) {
    // Works from a copy, because the results overwrite data while later windows still need the
    // original values.
    scratch.assign(static_cast<std::size_t>(count) * 4, 0);
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) {
            scratch[static_cast<std::size_t>(i) * 4 + c] = data[static_cast<std::size_t>(i) * stride + c];
        }
    }
    const int window = 2 * radius + 1;
    for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            if (i >= 0 && i < count) {
                sum += scratch[static_cast<std::size_t>(i) * 4 + c];
            }
        }
        for (int i = 0; i < count; ++i) {
            // Divides by the full window even at the borders, so everything outside counts as
            // transparent and edges fade. With radius 1, a row of 255 gives 170 at its ends.
            // Rounding down in every channel keeps colour from exceeding alpha, as premultiplied
            // pixels require.
            data[static_cast<std::size_t>(i) * stride + c] = static_cast<std::uint8_t>(sum / window);
            // Moves the window to i + 1 by dropping one value and adding one, so the cost per
            // value does not grow with the radius.
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0) {
                sum -= scratch[static_cast<std::size_t>(out) * 4 + c];
            }
            if (in < count) {
                sum += scratch[static_cast<std::size_t>(in) * 4 + c];
            }
        }
    }
}

} // namespace

void Canvas::Blur(int radius) {
    if (radius <= 0) {
        return;
    }
    // Pending drawing must reach the pixels before they are read here, and cairo must be told of
    // the change afterwards.
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<int> scratch;
    // Premultiplied pixels blur correctly channel by channel.
    for (int pass = 0; pass < 3; ++pass) {
        // Rows step by 4 bytes per pixel, columns by the stride, which may include padding. Three
        // passes spread a pixel up to three radii: 18 px for radius 6.
        for (int y = 0; y < height; ++y) {
            BoxPass(data + static_cast<std::size_t>(y) * stride, width, 4, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            BoxPass(data + static_cast<std::size_t>(x) * 4, height, stride, radius, scratch);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Canvas::Paint(const Canvas& layer, double alpha, cairo_operator_t op) const {
    cairo_save(cr);
    cairo_set_operator(cr, op);
    cairo_set_source_surface(cr, layer.surface, 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void Canvas::PaintAt(const Canvas& cell, double x, double y, bool flipX, bool flipY) const {
    cairo_save(cr);
    // A negative scale mirrors around the origin, so the origin first moves to the far edge. A
    // cell 40 wide, flipped at x = 100, starts at 140 and runs back to 100.
    cairo_translate(cr, x + (flipX ? cell.width : 0), y + (flipY ? cell.height : 0));
    cairo_scale(cr, flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
    cairo_set_source_surface(cr, cell.surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::Glow(const std::function<void(const Canvas&)>& draw, int radius, double strength) const {
    Canvas sharp(width, height);
    draw(sharp);
    Canvas halo(width, height);
    halo.Paint(sharp);
    halo.Blur(radius);
    // One paint cannot exceed full alpha, so a strength of 1.5 becomes a pass at 1 and one at 0.5.
    // They blend rather than add: halo alpha 0.4 becomes 0.52. A strength of zero leaves only the
    // sharp layer.
    for (double left = strength; left > 0.0; left -= 1.0) {
        Paint(halo, std::min(left, 1.0));
    }
    Paint(sharp);
}

void Canvas::SelectFont(double size, FontStyle style) const {
    const char* family = style == FontStyle::Mono ? "DejaVu Sans Mono" : "DejaVu Sans";
    const cairo_font_weight_t weight =
        style == FontStyle::Regular ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD;
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr, size);
}

void Canvas::TextPath(const std::string& text, double cx, double cy, double size, FontStyle style) const {
    SelectFont(size, style);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text.c_str(), &ink);
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    // Bearings are measured from the pen position and the baseline. If H has a y bearing of -36
    // and a height of 36, the baseline lands 18 below cy, whatever letters the text has.
    cairo_move_to(cr, cx - (ink.x_bearing + ink.width / 2.0),
                  cy - (capital.y_bearing + capital.height / 2.0));
    cairo_text_path(cr, text.c_str());
}

// Measures the ink, as the centring in TextPath does, so trailing spaces do not count. It also
// leaves the chosen font set on the context.
double Canvas::TextWidth(const std::string& text, double size, FontStyle style) const {
    SelectFont(size, style);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text.c_str(), &ink);
    return ink.width;
}

void Canvas::Save(const std::filesystem::path& path) const {
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string());
    }
}
