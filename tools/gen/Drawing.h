#pragma once

// What the picture generators share: a rounded rectangle path, the seed's turn of every colour and writing a
// surface as a PNG file.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace lumo::gen {

// A closed path around the rectangle with corners of radius r.
inline void roundedRect(cairo_t* g, double x, double y, double w, double h, double r)
{
    constexpr double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(g);
    cairo_arc(g, x + w - r, y + r, r, -quarter, 0);
    cairo_arc(g, x + w - r, y + h - r, r, 0, quarter);
    cairo_arc(g, x + r, y + h - r, r, quarter, 2 * quarter);
    cairo_arc(g, x + r, y + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(g);
}

// Writes surface to file and destroys it; false (and a line on stderr) when the file cannot be written.
inline bool save(cairo_surface_t* surface, const std::string& file)
{
    const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    cairo_surface_destroy(surface);
    return ok;
}

// Turns the hue of every pixel of an image surface by the seed's angle, about the grey axis, so that greys stay
// grey and neither an alpha value nor a shape changes. Seed 1 keeps the colours as drawn; each further seed turns
// them by another golden angle, which keeps neighbouring seeds far apart on the colour wheel.
inline void turnHues(cairo_surface_t* surface, std::uint32_t seed)
{
    if (seed == 1 || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return;
    constexpr double goldenAngle = 137.50776405003785;
    const double degrees = std::fmod(goldenAngle * (static_cast<double>(seed) - 1.0), 360.0);
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle) / std::numbers::sqrt3;
    const double same = c + (1.0 - c) / 3.0;
    const double ahead = (1.0 - c) / 3.0 + s;
    const double behind = (1.0 - c) / 3.0 - s;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Premultiplied 0xAARRGGBB in native order: the turn is linear, so it works on the premultiplied
            // channels, each kept within its alpha.
            unsigned char* at = data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4;
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, at, sizeof pixel);
            const double alpha = static_cast<double>(pixel >> 24);
            const double r = static_cast<double>((pixel >> 16) & 0xFF);
            const double g = static_cast<double>((pixel >> 8) & 0xFF);
            const double b = static_cast<double>(pixel & 0xFF);
            const auto channel = [alpha](double value) {
                return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, alpha)));
            };
            pixel = (pixel & 0xFF000000U) | channel(same * r + behind * g + ahead * b) << 16 |
                    channel(ahead * r + same * g + behind * b) << 8 | channel(behind * r + ahead * g + same * b);
            std::memcpy(at, &pixel, sizeof pixel);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The seed's colours, then save.
inline bool save(cairo_surface_t* surface, const std::string& file, std::uint32_t seed)
{
    turnHues(surface, seed);
    return save(surface, file);
}

// The characters of the bitmap fonts' glyph strips, in the order their font files list them (printable ASCII, then
// the German letters), each with the width its bold DejaVu Sans glyph of that size takes (its advance and a pixel
// on either side), measured on a scratch surface; total is the strip's width with a clear column after each glyph.
struct GlyphStrip {
    std::vector<std::string> glyphs;
    std::vector<int> widths;
    int total = 0;
};

inline GlyphStrip measureGlyphStrip(double size)
{
    std::string chars;
    for (char c = ' '; c <= '~'; ++c)
        chars += c;
    chars += "\u00E4\u00F6\u00FC\u00C4\u00D6\u00DC\u00DF";
    GlyphStrip strip;
    auto* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    auto* m = cairo_create(scratch);
    cairo_select_font_face(m, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(m, size);
    for (std::size_t i = 0; i < chars.size();) {
        const auto lead = static_cast<unsigned char>(chars[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        strip.glyphs.push_back(chars.substr(i, n));
        i += n;
        cairo_text_extents_t e;
        cairo_text_extents(m, strip.glyphs.back().c_str(), &e);
        strip.widths.push_back(static_cast<int>(std::ceil(e.x_advance)) + 2);
        strip.total += strip.widths.back() + 1;
    }
    cairo_destroy(m);
    cairo_surface_destroy(scratch);
    return strip;
}

} // namespace lumo::gen

// In sanitised builds the leak report leaves out the font configuration that fontconfig keeps for the whole process
// (freed only by FcFini, which Cairo's font cache would outlive); anything of ours is still reported. Defined here,
// not inline: every generator is one source file that includes this header once.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
