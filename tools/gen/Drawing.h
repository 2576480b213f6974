#pragma once

// What the picture generators share: a rounded rectangle path and writing a surface as a PNG file.

#include <cairo.h>

#include <cstdio>
#include <numbers>
#include <string>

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

} // namespace lumo::gen
