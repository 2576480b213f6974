// Draws the engine demo's images with Cairo into img/ of the data folder given: buttons and check
// boxes with their four states side by side, a frame strip of a turning arc, a soft particle and the glyph strip
// of the demo's bitmap font. Every picture is made here, so the demo carries no artwork from elsewhere.

#include "Arguments.h"
#include "Drawing.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using lumo::gen::GlyphStrip;
using lumo::gen::measureGlyphStrip;
using lumo::gen::roundedRect;
using lumo::gen::save;

constexpr double PI = 3.14159265358979323846;

// Normal, pressed, hover, disabled: one cell each, left to right.
bool buttons(const std::string& folder, std::uint32_t seed)
{
    const int w = 200, h = 50;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * w, h);
    auto* g = cairo_create(surface);
    const double shades[4][3] = {{0.20, 0.45, 0.75}, {0.12, 0.30, 0.55}, {0.30, 0.60, 0.95}, {0.4, 0.4, 0.4}};
    for (int i = 0; i < 4; ++i) {
        auto* paint = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(paint, 0, shades[i][0] + 0.15, shades[i][1] + 0.15, shades[i][2] + 0.05);
        cairo_pattern_add_color_stop_rgb(paint, 1, shades[i][0], shades[i][1], shades[i][2]);
        roundedRect(g, i * w + 2, 2, w - 4, h - 4, 12);
        cairo_set_source(g, paint);
        cairo_fill_preserve(g);
        cairo_pattern_destroy(paint);
        cairo_set_source_rgba(g, 1, 1, 1, 0.8);
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
    }
    cairo_destroy(g);
    return save(surface, folder + "/button.png", seed);
}

// Unchecked, pressed, hover, checked.
bool checkBox(const std::string& folder, std::uint32_t seed)
{
    const int s = 32;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * s, s);
    auto* g = cairo_create(surface);
    for (int i = 0; i < 4; ++i) {
        roundedRect(g, i * s + 3, 3, s - 6, s - 6, 5);
        cairo_set_source_rgb(g, i == 2 ? 0.95 : 0.85, i == 2 ? 0.95 : 0.85, 0.9);
        cairo_fill_preserve(g);
        cairo_set_source_rgb(g, 0.1, 0.2, 0.4);
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
        if (i == 3 || i == 1) {
            cairo_move_to(g, i * s + 8, 16);
            cairo_line_to(g, i * s + 14, 23);
            cairo_line_to(g, i * s + 25, 9);
            cairo_set_line_width(g, 4);
            cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
            cairo_set_source_rgb(g, 0.1, 0.6, 0.2);
            cairo_stroke(g);
        }
    }
    cairo_destroy(g);
    return save(surface, folder + "/check.png", seed);
}

// Eight frames of an arc turning once around.
bool spinner(const std::string& folder, std::uint32_t seed)
{
    const int s = 64, frames = 8;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frames * s, s);
    auto* g = cairo_create(surface);
    for (int i = 0; i < frames; ++i) {
        const double a = 2 * PI * i / frames;
        cairo_new_path(g);
        cairo_arc(g, i * s + s / 2.0, s / 2.0, s / 2.0 - 8, a, a + 1.5 * PI);
        cairo_set_line_width(g, 8);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(g, 1.0, 0.75 - 0.05 * i, 0.2 + 0.08 * i);
        cairo_stroke(g);
    }
    cairo_destroy(g);
    return save(surface, folder + "/spinner.png", seed);
}

bool spark(const std::string& folder, std::uint32_t seed)
{
    const int s = 12;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s, s);
    auto* g = cairo_create(surface);
    auto* paint = cairo_pattern_create_radial(s / 2.0, s / 2.0, 0, s / 2.0, s / 2.0, s / 2.0);
    cairo_pattern_add_color_stop_rgba(paint, 0, 1, 1, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(paint, 1, 1, 0.6, 0.1, 0);
    cairo_set_source(g, paint);
    cairo_paint(g);
    cairo_pattern_destroy(paint);
    cairo_destroy(g);
    return save(surface, folder + "/spark.png", seed);
}

// The bitmap font's glyphs in one line, in the order data/fonts/title.xml lists them: printable ASCII, then the
// German letters. Each glyph is a bold outlined letter; the first pixel row marks its width with an opaque run,
// and a clear pixel column parts it from the next.
bool fontStrip(const std::string& folder, std::uint32_t seed)
{
    const int h = 30;
    const double size = 22;
    const GlyphStrip strip = measureGlyphStrip(size);
    const auto& glyphs = strip.glyphs;
    const auto& widths = strip.widths;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, strip.total, h);
    auto* g = cairo_create(surface);
    cairo_select_font_face(g, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(g, size);
    int x = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        cairo_set_source_rgba(g, 1, 1, 1, 1);
        cairo_rectangle(g, x, 0, widths[i], 1);
        cairo_fill(g);
        cairo_save(g);
        cairo_rectangle(g, x, 1, widths[i], h - 1);
        cairo_clip(g);
        cairo_move_to(g, x + 1, h - 7);
        cairo_text_path(g, glyphs[i].c_str());
        cairo_set_source_rgb(g, 1.0, 0.78, 0.25);
        cairo_fill_preserve(g);
        cairo_set_source_rgb(g, 0.35, 0.12, 0.02);
        cairo_set_line_width(g, 1.2);
        cairo_stroke(g);
        cairo_restore(g);
        x += widths[i] + 1;
    }
    cairo_destroy(g);
    return save(surface, folder + "/font.png", seed);
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    const std::filesystem::path images = arguments->folder / "img";
    std::error_code failure;
    std::filesystem::create_directories(images, failure);
    if (failure) {
        std::fprintf(stderr, "cannot make %s\n", images.c_str());
        return 1;
    }
    const std::string folder = images.string();
    const std::uint32_t seed = arguments->seed;
    const bool ok = buttons(folder, seed) && checkBox(folder, seed) && spinner(folder, seed) && spark(folder, seed) &&
                    fontStrip(folder, seed);
    return ok ? 0 : 1;
}
