// Draws the mini-games' pictures with Cairo into the folder given as the only argument (the build's data/img):
// the maze's mouse, two frames of a running mouse seen from above with its nose up, and the arrow overlays of
// the two demo mazes, four small arrows around every cell of the board's lattice. The screen files name the
// pictures under img/minigames/; their sizes are the ones the tests give their stand-in images.

#include <cairo.h>

#include <cstdio>
#include <string>

namespace {

constexpr double PI = 3.14159265358979323846;

bool save(cairo_surface_t* surface, const std::string& file)
{
    const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    cairo_surface_destroy(surface);
    return ok;
}

// Two frames of 36 × 36: body, head, ears and a tail that swings from one side to the other.
bool mouse(const std::string& folder)
{
    const int s = 36;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * s, s);
    auto* g = cairo_create(surface);
    for (int f = 0; f < 2; ++f) {
        const double cx = f * s + s / 2.0;
        const double swing = f == 0 ? -5 : 5;
        cairo_set_source_rgb(g, 0.35, 0.3, 0.3);
        cairo_set_line_width(g, 2);
        cairo_move_to(g, cx, 24);
        cairo_curve_to(g, cx + swing, 30, cx - swing, 32, cx + swing, 35);
        cairo_stroke(g);
        cairo_save(g);
        cairo_translate(g, cx, 17);
        cairo_scale(g, 7, 10);
        cairo_arc(g, 0, 0, 1, 0, 2 * PI);
        cairo_restore(g);
        cairo_set_source_rgb(g, 0.55, 0.5, 0.5);
        cairo_fill(g);
        for (const double side : {-1.0, 1.0}) {
            cairo_arc(g, cx + side * 5, 9, 3.5, 0, 2 * PI);
            cairo_set_source_rgb(g, 0.85, 0.6, 0.65);
            cairo_fill(g);
        }
        cairo_arc(g, cx, 5, 1.5, 0, 2 * PI);
        cairo_set_source_rgb(g, 0.1, 0.05, 0.05);
        cairo_fill(g);
    }
    cairo_destroy(g);
    return save(surface, folder + "/mouse.png");
}

// An 800 × 600 overlay: around every point of the lattice (x0 + cell · i, y0 + cell · j) four arrows point
// out of the cell, so the window around the mouse shows where it may go.
bool arrows(const std::string& file, int x0, int y0, int cell)
{
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600);
    auto* g = cairo_create(surface);
    cairo_set_source_rgba(g, 0.95, 0.85, 0.2, 0.85);
    const double reach = cell * 0.38;
    const double size = cell * 0.1;
    for (int x = x0 % cell; x < 800; x += cell) {
        for (int y = y0 % cell; y < 600; y += cell) {
            for (int d = 0; d < 4; ++d) {
                cairo_save(g);
                cairo_translate(g, x, y);
                cairo_rotate(g, d * PI / 2);
                cairo_move_to(g, 0, -reach - size);
                cairo_line_to(g, size, -reach + size);
                cairo_line_to(g, -size, -reach + size);
                cairo_close_path(g);
                cairo_fill(g);
                cairo_restore(g);
            }
        }
    }
    cairo_destroy(g);
    return save(surface, file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The lattices of data/screen/minigames/maze and …/bigmaze.
    const bool ok = mouse(folder) && arrows(folder + "/maze.arrows.png", 220, 120, 60) &&
                    arrows(folder + "/bigmaze.arrows.png", 250, 75, 50);
    return ok ? 0 : 1;
}
