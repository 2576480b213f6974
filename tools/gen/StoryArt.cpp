// Draws the story pictures with Cairo into img/story of the data folder given: six
// scenes of 400 × 240 for the demo's opening and closing stories (data/game/speech/intro and …/final), a
// lighthouse on a bay by day, in a storm, at dawn with the keeper's map, with the map whole, with its lamp lit and
// with the keeper at its door. The tests give their stand-in images the same size.

#include "Arguments.h"
#include "Drawing.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

using lumo::gen::roundedRect;
using lumo::gen::save;

// Builds each scene by painting back to front on one Cairo context: the sky covers the whole
// surface, then come the bay, the tower, the map or the figure, each hiding what lies under it.
// The scenes share these painters and differ in colours, wave height, light and the order of
// calls. main makes the output folder first, then runs the scenes one by one through picture,
// which passes the finished surface and the seed to save. Coordinates are pixels with y growing
// downwards, and the horizon is at H * 0.7 = 168.
constexpr int W = 400;
constexpr int H = 240;
constexpr double PI = std::numbers::pi;

// Red, green and blue from 0 to 1, as Cairo takes them, for the two ends of the gradient.
struct Sky {
    double top[3];
    double bottom[3];
};

void sky(cairo_t* g, const Sky& colours)
{
    // The gradient ends at the horizon, y = 168. Cairo extends the last colour beyond it, so the
    // paint still fills the surface down to the bottom, where bay covers it.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, H * 0.7);
    cairo_pattern_add_color_stop_rgb(gradient, 0, colours.top[0], colours.top[1], colours.top[2]);
    cairo_pattern_add_color_stop_rgb(gradient, 1, colours.bottom[0], colours.bottom[1], colours.bottom[2]);
    cairo_set_source(g, gradient);
    cairo_paint(g);
    cairo_pattern_destroy(gradient);
}

// The bay: water below the horizon with a few waves, and the cliff the lighthouse stands on.
void bay(cairo_t* g, double waves, double light)
{
    // light scales the water and cliff colours, while the wave lines keep the same faint white in
    // every scene.
    cairo_rectangle(g, 0, H * 0.7, W, H * 0.3);
    cairo_set_source_rgb(g, 0.1 * light, 0.25 * light, 0.45 * light);
    cairo_fill(g);
    cairo_set_source_rgba(g, 1, 1, 1, 0.35);
    cairo_set_line_width(g, 2);
    // waves is the height of the swing in pixels. Each 20-pixel step advances the sine by one
    // radian, and adding row shifts each line by one more, so the three do not run in parallel.
    for (int row = 0; row < 3; ++row) {
        const double y = H * 0.76 + row * 18;
        cairo_move_to(g, 0, y);
        for (int x = 0; x <= W; x += 20)
            cairo_line_to(g, x, y + std::sin(x / 20.0 + row) * waves);
        cairo_stroke(g);
    }
    // Drawn after the waves so that the rock hides their right-hand ends.
    cairo_move_to(g, 250, H);
    cairo_line_to(g, 270, H * 0.62);
    cairo_line_to(g, W, H * 0.58);
    cairo_line_to(g, W, H);
    cairo_close_path(g);
    cairo_set_source_rgb(g, 0.3 * light, 0.27 * light, 0.22 * light);
    cairo_fill(g);
}

// The tower with its red bands, and its lamp lit or dark.
void lighthouse(cairo_t* g, bool lit)
{
    // 144, close to the cliff's top edge under the tower, so the two must be moved together.
    const double base = H * 0.6;
    cairo_move_to(g, 310, base);
    cairo_line_to(g, 318, 70);
    cairo_line_to(g, 342, 70);
    cairo_line_to(g, 350, base);
    cairo_close_path(g);
    cairo_set_source_rgb(g, 0.95, 0.95, 0.92);
    cairo_fill(g);
    // The tower widens downwards, so each band grows by a pixel on both sides: 32, 34, then 36
    // wide, all centred on x = 330.
    for (int band = 0; band < 3; ++band) {
        const double y = 85 + band * 22;
        cairo_rectangle(g, 314 - band, y, 32 + 2 * band, 9);
        cairo_set_source_rgb(g, 0.75, 0.15, 0.12);
        cairo_fill(g);
    }
    roundedRect(g, 316, 50, 28, 20, 4);
    cairo_set_source_rgb(g, lit ? 1.0 : 0.25, lit ? 0.9 : 0.25, lit ? 0.4 : 0.3);
    cairo_fill(g);
    // The beam starts at the middle of the lamp room, (330, 60), and widens to the left. It is
    // translucent, so whatever was painted before it shows through.
    if (lit) {
        cairo_move_to(g, 330, 60);
        cairo_line_to(g, 60, 20);
        cairo_line_to(g, 60, 100);
        cairo_close_path(g);
        cairo_set_source_rgba(g, 1, 0.95, 0.6, 0.3);
        cairo_fill(g);
    }
}

void circle(cairo_t* g, double x, double y, double r, double red, double green, double blue)
{
    // cairo_arc would draw a line from any current point to the arc's start. This relies on the
    // path being empty, as cairo_fill and cairo_stroke leave it.
    cairo_arc(g, x, y, r, 0, 2 * PI);
    cairo_set_source_rgb(g, red, green, blue);
    cairo_fill(g);
}

// The keeper's map: a parchment with a dotted route; whole or with a piece missing.
void map(cairo_t* g, double x, double y, bool whole)
{
    roundedRect(g, x, y, 110, 70, 6);
    cairo_set_source_rgb(g, 0.9, 0.82, 0.6);
    cairo_fill(g);
    // The gap is an opaque patch over the lower right of the parchment, not a hole, so the
    // background does not show through.
    if (!whole) {
        cairo_rectangle(g, x + 70, y + 35, 40, 35);
        cairo_set_source_rgb(g, 0.3, 0.27, 0.22);
        cairo_fill(g);
    }
    const double dashes[] = {4, 4};
    cairo_set_dash(g, dashes, 2, 0);
    cairo_set_source_rgb(g, 0.6, 0.2, 0.1);
    cairo_set_line_width(g, 2);
    cairo_move_to(g, x + 12, y + 55);
    cairo_curve_to(g, x + 40, y + 10, x + 70, y + 60, x + 95, y + 20);
    cairo_stroke(g);
    // The dash pattern stays set on the context, so it is turned off here to keep later strokes
    // solid.
    cairo_set_dash(g, nullptr, 0, 0);
}

// x and y give the centre of the head. The body hangs below it, so the feet are at y + 31.
void keeper(cairo_t* g, double x, double y)
{
    circle(g, x, y, 7, 0.9, 0.75, 0.6);
    cairo_rectangle(g, x - 7, y + 7, 14, 24);
    cairo_set_source_rgb(g, 0.2, 0.3, 0.55);
    cairo_fill(g);
}

// One picture: the painter draws on a fresh surface, which is then written to folder/name.
template <class Painter>
bool picture(const std::string& folder, std::uint32_t seed, const char* name, Painter paint)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* g = cairo_create(surface);
    paint(g);
    // Only the context is released here. The surface holds its own reference and stays valid for
    // save.
    cairo_destroy(g);
    return save(surface, folder + "/" + name, seed);
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    const std::string folder = (arguments->folder / "img" / "story").string();
    const std::uint32_t seed = arguments->seed;
    std::error_code failure;
    // With an error code this overload reports failure there instead of throwing, and a folder
    // that already exists is no error.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        std::fprintf(stderr, "cannot make %s\n", folder.c_str());
        return 1;
    }
    const Sky day{{0.35, 0.6, 0.9}, {0.75, 0.88, 0.98}};
    const Sky storm{{0.12, 0.12, 0.18}, {0.3, 0.3, 0.36}};
    const Sky dawn{{0.45, 0.4, 0.65}, {0.98, 0.7, 0.5}};
    const Sky night{{0.02, 0.03, 0.12}, {0.1, 0.12, 0.3}};
    bool ok = picture(folder, seed, "intro1.png", [&](cairo_t* g) {
        sky(g, day);
        circle(g, 70, 50, 22, 1.0, 0.9, 0.4);
        bay(g, 2, 1.0);
        lighthouse(g, false);
    });
    // picture stands left of && ok so that it runs even after an earlier failure. One failed image
    // therefore does not stop the rest, but still makes the exit code 1.
    ok = picture(folder, seed, "intro2.png",
                 [&](cairo_t* g) {
                     sky(g, storm);
                     // The lightning ends at y = 95, well above the horizon.
                     cairo_set_source_rgb(g, 0.95, 0.95, 0.6);
                     cairo_set_line_width(g, 3);
                     cairo_move_to(g, 150, 0);
                     cairo_line_to(g, 135, 40);
                     cairo_line_to(g, 150, 45);
                     cairo_line_to(g, 130, 95);
                     cairo_stroke(g);
                     bay(g, 6, 0.5);
                     lighthouse(g, false);
                 }) &&
         ok;
    ok = picture(folder, seed, "intro3.png",
                 [&](cairo_t* g) {
                     sky(g, dawn);
                     bay(g, 2, 0.8);
                     lighthouse(g, false);
                     map(g, 60, 150, false);
                 }) &&
         ok;
    ok = picture(folder, seed, "final1.png",
                 [&](cairo_t* g) {
                     sky(g, dawn);
                     bay(g, 1, 0.8);
                     // The map is 110 wide, so x = 145 centres it on the picture: 145 + 55 = 200.
                     map(g, 145, 60, true);
                 }) &&
         ok;
    ok = picture(folder, seed, "final2.png",
                 [&](cairo_t* g) {
                     sky(g, night);
                     // The multipliers and remainders scatter the stars in the same way on every
                     // run: star 6 has y = 10 + 102 % 90 = 22. They come before the tower, which
                     // covers star 10 at (330, 90).
                     for (int star = 0; star < 12; ++star)
                         circle(g, 20 + star * 31 % 380, 10 + star * 17 % 90, 1.5, 1, 1, 0.9);
                     bay(g, 2, 0.4);
                     lighthouse(g, true);
                 }) &&
         ok;
    ok = picture(folder, seed, "final3.png",
                 [&](cairo_t* g) {
                     sky(g, day);
                     circle(g, 70, 50, 22, 1.0, 0.9, 0.4);
                     bay(g, 1, 1.0);
                     lighthouse(g, true);
                     // The feet come to 112 + 31 = 143, about level with the tower's base, just
                     // left of its wall.
                     keeper(g, 295, 112);
                 }) &&
         ok;
    return ok ? 0 : 1;
}
