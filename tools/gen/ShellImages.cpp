// Draws the widget images of the shell screens into a data folder:
//   sysbtn.png             button tiles: left end, middle, right end (24 × 40 each); row 0 normal, row 1 lit
//   images/checkbox.png    one pair of 32 × 32 frames: unchecked, checked
//   images/slider.png      slider track: empty left, middle, right, then filled left, middle, right (16 × 24)
//   images/knob.png        the slider's pointer, 20 × 28
// The middle pieces are drawn so that they repeat seamlessly: every colour change inside them is vertical.
//
// Usage: lumo_gen_shell_images <data folder> <seed>

#include "Arguments.h"
#include "Drawing.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using lumo::gen::roundedRect;

struct Rgb {
    double r, g, b;
};

// A vertical gradient from top to bottom.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom)
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

void stroke(cairo_t* cr, Rgb colour, double width)
{
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

bool write(cairo_surface_t* surface, const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

template <class Draw>
bool image(const std::filesystem::path& file, int width, int height, std::uint32_t seed, Draw draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    lumo::gen::turnHues(surface, seed);
    const bool ok = write(surface, file);
    cairo_surface_destroy(surface);
    return ok;
}

void buttonRow(cairo_t* cr, double y, Rgb top, Rgb bottom, Rgb border)
{
    // One button across the three pieces; the ends take the rounded corners.
    roundedRect(cr, 1, y + 1, 70, 38, 10);
    fillVertical(cr, y + 1, y + 39, top, bottom);
    stroke(cr, border, 2);
}

void checkFrame(cairo_t* cr, double x, bool checked)
{
    roundedRect(cr, x + 3, 3, 26, 26, 5);
    fillVertical(cr, 3, 29, {0.96, 0.96, 0.92}, {0.80, 0.82, 0.78});
    stroke(cr, {0.20, 0.26, 0.36}, 2);
    if (checked) {
        cairo_move_to(cr, x + 8, 16);
        cairo_line_to(cr, x + 14, 23);
        cairo_line_to(cr, x + 25, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        stroke(cr, {0.10, 0.55, 0.20}, 4);
    }
}

void track(cairo_t* cr, double x, Rgb top, Rgb bottom)
{
    roundedRect(cr, x + 1, 8, 46, 8, 4);
    fillVertical(cr, 8, 16, top, bottom);
    stroke(cr, {0.15, 0.18, 0.25}, 1);
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    const std::filesystem::path& data = arguments->folder;
    const std::uint32_t seed = arguments->seed;
    bool ok = image(data / "sysbtn.png", 72, 80, seed, [](cairo_t* cr) {
        buttonRow(cr, 0, {0.45, 0.55, 0.72}, {0.18, 0.25, 0.40}, {0.10, 0.13, 0.22});
        buttonRow(cr, 40, {0.98, 0.82, 0.45}, {0.80, 0.52, 0.15}, {0.40, 0.24, 0.05});
    });
    ok = image(data / "images" / "checkbox.png", 64, 32, seed,
               [](cairo_t* cr) {
                   checkFrame(cr, 0, false);
                   checkFrame(cr, 32, true);
               }) &&
         ok;
    ok = image(data / "images" / "slider.png", 96, 24, seed,
               [](cairo_t* cr) {
                   track(cr, 0, {0.30, 0.32, 0.36}, {0.50, 0.52, 0.56});
                   track(cr, 48, {0.95, 0.75, 0.30}, {0.75, 0.45, 0.10});
               }) &&
         ok;
    ok = image(data / "images" / "knob.png", 20, 28, seed,
               [](cairo_t* cr) {
                   roundedRect(cr, 2, 2, 16, 24, 6);
                   fillVertical(cr, 2, 26, {0.92, 0.94, 0.98}, {0.55, 0.60, 0.70});
                   stroke(cr, {0.12, 0.15, 0.22}, 2);
               }) &&
         ok;
    return ok ? 0 : 1;
}
