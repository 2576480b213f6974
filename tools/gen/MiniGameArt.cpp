// Draws the mini-games' pictures with Cairo into img/minigames of the data folder given:
// the maze's mouse, two frames of a running mouse seen from above with its nose up, and the arrow overlays of
// the two demo mazes, four small arrows around every cell of the board's lattice; the six hexagon tiles as strips
// of their six turns and their board, the switch's two frames, the phone's keys and the torn letter whose pieces
// show the number the phone answers (the game's own constant, so the letter and the phone always agree). The
// screen files name the pictures under img/minigames/; their sizes are the ones the tests give their stand-in
// images.

#include "game/marl/minigames/PhoneDial.h"

#include "Arguments.h"
#include "Drawing.h"

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using lumo::gen::roundedRect;
using lumo::gen::save;

constexpr double PI = 3.14159265358979323846;

// Two frames of 36 × 36: body, head, ears and a tail that swings from one side to the other.
bool mouse(const std::string& folder, std::uint32_t seed)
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
    return save(surface, folder + "/mouse.png", seed);
}

// An 800 × 600 overlay: around every point of the lattice (x0 + cell · i, y0 + cell · j) four arrows point
// out of the cell, so the window around the mouse shows where it may go.
bool arrows(const std::string& file, int x0, int y0, int cell, std::uint32_t seed)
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
    return save(surface, file, seed);
}

bool makeFolder(const std::string& path)
{
    std::error_code failure;
    std::filesystem::create_directories(path, failure);
    if (failure)
        std::fprintf(stderr, "cannot make %s\n", path.c_str());
    return !failure;
}

void centredText(cairo_t* g, const char* text, double cx, double cy, double size)
{
    cairo_select_font_face(g, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(g, size);
    cairo_text_extents_t box;
    cairo_text_extents(g, text, &box);
    cairo_move_to(g, cx - box.width / 2 - box.x_bearing, cy - box.height / 2 - box.y_bearing);
    cairo_show_text(g, text);
}

// --- hexagons: flat-topped tiles of circumradius 60 (120 × 104), neighbours 104 apart -------------------------

constexpr int HEX_W = 120;
constexpr int HEX_H = 104;
constexpr double HEX_R = 60;

void hexagonPath(cairo_t* g, double cx, double cy, double r)
{
    for (int k = 0; k < 6; ++k) {
        const double a = k * PI / 3;
        if (k == 0)
            cairo_move_to(g, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(g, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(g);
}

// The six tiles: the colour and the direction (degrees, clockwise from the right) their petal points to in
// frame 0. The screen file puts tile k on the spot whose outward direction is the petal's once the tile shows
// its final turn (each frame turns the picture a sixth counter-clockwise).
struct Tile {
    double r, g, b;
    double petal;
};
constexpr std::array<Tile, 6> TILES = {{
    {0.90, 0.35, 0.30, 330 + 2 * 60}, // final spot 1 (outward 330°), final rotation 2
    {0.95, 0.70, 0.20, 30 + 0 * 60},  // spot 2 (30°), rotation 0
    {0.40, 0.75, 0.30, 90 + 5 * 60},  // spot 3 (90°), rotation 5
    {0.25, 0.65, 0.80, 150 + 1 * 60}, // spot 4 (150°), rotation 1
    {0.45, 0.40, 0.85, 210 + 3 * 60}, // spot 5 (210°), rotation 3
    {0.85, 0.40, 0.75, 270 + 4 * 60}, // spot 6 (270°), rotation 4
}};

bool hexagonTiles(const std::string& out, std::uint32_t seed)
{
    bool ok = true;
    for (std::size_t t = 0; t < TILES.size(); ++t) {
        const Tile& tile = TILES.at(t);
        auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6 * HEX_W, HEX_H);
        auto* g = cairo_create(surface);
        for (int f = 0; f < 6; ++f) {
            const double cx = f * HEX_W + HEX_W / 2.0;
            const double cy = HEX_H / 2.0;
            hexagonPath(g, cx, cy, HEX_R - 1);
            cairo_set_source_rgb(g, tile.r, tile.g, tile.b);
            cairo_fill_preserve(g);
            cairo_set_source_rgb(g, 0.15, 0.12, 0.10);
            cairo_set_line_width(g, 2);
            cairo_stroke(g);
            // The petal, turned a sixth counter-clockwise per frame.
            const double a = (tile.petal - 60.0 * f) * PI / 180;
            cairo_save(g);
            cairo_translate(g, cx, cy);
            cairo_rotate(g, a);
            cairo_move_to(g, -8, -14);
            cairo_curve_to(g, 20, -18, 34, -6, 42, 0);
            cairo_curve_to(g, 34, 6, 20, 18, -8, 14);
            cairo_close_path(g);
            cairo_set_source_rgb(g, 1.0, 0.97, 0.85);
            cairo_fill(g);
            cairo_restore(g);
            cairo_arc(g, cx, cy, 9, 0, 2 * PI);
            cairo_set_source_rgb(g, 0.2, 0.15, 0.1);
            cairo_fill(g);
        }
        cairo_destroy(g);
        ok = save(surface, out + "/hex" + std::to_string(t + 1) + ".png", seed) && ok;
    }
    return ok;
}

// The seven places of the board, centred on (200, 180) of a 400 × 360 picture.
bool hexagonBoard(const std::string& out, std::uint32_t seed)
{
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 360);
    auto* g = cairo_create(surface);
    const double offsets[7][2] = {{0, 0}, {90, -52}, {90, 52}, {0, 104}, {-90, 52}, {-90, -52}, {0, -104}};
    for (const auto& o : offsets) {
        hexagonPath(g, 200 + o[0], 180 + o[1], HEX_R - 3);
        cairo_set_source_rgba(g, 0.0, 0.0, 0.0, 0.35);
        cairo_fill_preserve(g);
        cairo_set_source_rgba(g, 1.0, 1.0, 1.0, 0.5);
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
    }
    cairo_destroy(g);
    return save(surface, out + "/board.png", seed);
}

// --- switches: off and on, 100 × 100 each ---------------------------------------------------------------------

bool switchFrames(const std::string& out, std::uint32_t seed)
{
    constexpr int s = 100;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * s, s);
    auto* g = cairo_create(surface);
    for (int f = 0; f < 2; ++f) {
        const double x = f * s;
        roundedRect(g, x + 6, 6, s - 12, s - 12, 12);
        cairo_set_source_rgb(g, 0.30, 0.30, 0.33);
        cairo_fill_preserve(g);
        cairo_set_source_rgb(g, 0.1, 0.1, 0.1);
        cairo_set_line_width(g, 3);
        cairo_stroke(g);
        // The lever: down and red when off, up and green when on.
        const double tip = f == 0 ? 78 : 22;
        cairo_move_to(g, x + s / 2.0, s / 2.0);
        cairo_line_to(g, x + s / 2.0, tip);
        cairo_set_line_width(g, 10);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(g, 0.8, 0.8, 0.8);
        cairo_stroke(g);
        cairo_arc(g, x + s / 2.0, tip, 12, 0, 2 * PI);
        if (f == 0)
            cairo_set_source_rgb(g, 0.85, 0.20, 0.15);
        else
            cairo_set_source_rgb(g, 0.25, 0.85, 0.30);
        cairo_fill(g);
    }
    cairo_destroy(g);
    return save(surface, out + "/switch.png", seed);
}

// --- phone: keys of 64 × 64 per state (normal, pressed, hover, disabled), the body -----------------------------

bool phoneKey(const std::string& file, const char* label, double r, double gr, double b, std::uint32_t seed)
{
    constexpr int s = 64;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * s, s);
    auto* g = cairo_create(surface);
    const double shade[4] = {1.0, 0.75, 1.15, 0.5};
    for (int i = 0; i < 4; ++i) {
        roundedRect(g, i * s + 4, 4, s - 8, s - 8, 10);
        cairo_set_source_rgb(g, std::fmin(1.0, r * shade[i]), std::fmin(1.0, gr * shade[i]),
                             std::fmin(1.0, b * shade[i]));
        cairo_fill_preserve(g);
        cairo_set_source_rgb(g, 0.1, 0.1, 0.1);
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
        cairo_set_source_rgb(g, i == 3 ? 0.5 : 1.0, i == 3 ? 0.5 : 1.0, i == 3 ? 0.5 : 1.0);
        centredText(g, label, i * s + s / 2.0, s / 2.0, 28);
    }
    cairo_destroy(g);
    return save(surface, file, seed);
}

bool phone(const std::string& out, std::uint32_t seed)
{
    bool ok = true;
    for (int d = 0; d <= 9; ++d)
        ok = phoneKey(out + "/key" + std::to_string(d) + ".png", std::to_string(d).c_str(), 0.25, 0.30, 0.40, seed) &&
             ok;
    ok = phoneKey(out + "/call.png", "\xE2\x98\x8E", 0.20, 0.65, 0.25, seed) && ok; // U+260E, a telephone
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 280, 440);
    auto* g = cairo_create(surface);
    roundedRect(g, 4, 4, 272, 432, 28);
    cairo_set_source_rgb(g, 0.12, 0.12, 0.14);
    cairo_fill(g);
    roundedRect(g, 24, 24, 232, 64, 8); // the display's window
    cairo_set_source_rgb(g, 0.70, 0.80, 0.65);
    cairo_fill(g);
    cairo_destroy(g);
    return save(surface, out + "/body.png", seed) && ok;
}

// --- letter: a 400 × 240 sheet torn into four pieces along zigzag lines ---------------------------------------

constexpr int SHEET_W = 400;
constexpr int SHEET_H = 240;
constexpr int TEAR_X = 200;
constexpr int TEAR_Y = 120;
constexpr int TEAR = 8; // the zigzag's amplitude; each piece's picture reaches this far past the tear

// A zigzag of period 40 about 0, between -TEAR and TEAR.
double zigzag(double t)
{
    const double phase = std::fmod(std::fabs(t), 40.0) / 40.0;
    return TEAR * (phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
}

// The piece (column, row) of the sheet a point belongs to.
bool inPiece(double x, double y, int column, int row)
{
    const bool right = x >= TEAR_X + zigzag(y);
    const bool lower = y >= TEAR_Y + zigzag(x + 13);
    return right == (column == 1) && lower == (row == 1);
}

void sheet(cairo_t* g)
{
    cairo_set_source_rgb(g, 0.96, 0.93, 0.82);
    cairo_rectangle(g, 0, 0, SHEET_W, SHEET_H);
    cairo_fill(g);
    cairo_set_source_rgb(g, 0.70, 0.75, 0.85);
    cairo_set_line_width(g, 1);
    for (int y = 40; y < SHEET_H; y += 28) {
        cairo_move_to(g, 16, y + 0.5);
        cairo_line_to(g, SHEET_W - 16, y + 0.5);
    }
    cairo_stroke(g);
    cairo_set_source_rgb(g, 0.15, 0.15, 0.35);
    centredText(g, "Call me at", SHEET_W / 2.0, 70, 30);
    const std::string number(game::marl::minigames::PhoneDial::NUMBER);
    centredText(g, number.c_str(), SHEET_W / 2.0, 150, 64);
}

bool letter(const std::string& out, std::uint32_t seed)
{
    auto* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SHEET_W, SHEET_H);
    auto* g = cairo_create(whole);
    sheet(g);
    cairo_destroy(g);
    cairo_surface_flush(whole);
    bool ok = true;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Each piece's picture: the quarter of the sheet and the zigzag's reach beyond it.
            const int left = column == 0 ? 0 : TEAR_X - TEAR;
            const int top = row == 0 ? 0 : TEAR_Y - TEAR;
            const int width = SHEET_W / 2 + TEAR;
            const int height = SHEET_H / 2 + TEAR;
            auto* piece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            auto* p = cairo_create(piece);
            cairo_set_source_surface(p, whole, -left, -top);
            cairo_paint(p);
            cairo_destroy(p);
            cairo_surface_flush(piece);
            unsigned char* data = cairo_image_surface_get_data(piece);
            const int stride = cairo_image_surface_get_stride(piece);
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
                for (int x = 0; x < width; ++x) {
                    if (!inPiece(left + x + 0.5, top + y + 0.5, column, row))
                        line[x] = 0; // premultiplied: clear all four channels
                }
            }
            cairo_surface_mark_dirty(piece);
            const int index = 2 * row + column + 1;
            ok = save(piece, out + "/piece" + std::to_string(index) + ".png", seed) && ok;
        }
    }
    cairo_surface_destroy(whole);
    // The place the letter goes: a dashed outline.
    auto* place = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SHEET_W, SHEET_H);
    auto* q = cairo_create(place);
    const double dash[] = {8, 6};
    cairo_set_dash(q, dash, 2, 0);
    cairo_set_line_width(q, 2);
    cairo_set_source_rgba(q, 1, 1, 1, 0.6);
    cairo_rectangle(q, 1, 1, SHEET_W - 2, SHEET_H - 2);
    cairo_stroke(q);
    cairo_destroy(q);
    return save(place, out + "/place.png", seed) && ok;
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    const std::string folder = (arguments->folder / "img" / "minigames").string();
    const std::uint32_t seed = arguments->seed;
    // The lattices of data/screen/minigames/maze and …/bigmaze.
    bool ok = makeFolder(folder) && mouse(folder, seed) && arrows(folder + "/maze.arrows.png", 220, 120, 60, seed) &&
              arrows(folder + "/bigmaze.arrows.png", 250, 75, 50, seed);
    ok = ok && makeFolder(folder + "/hexagons") && makeFolder(folder + "/switch") && makeFolder(folder + "/phone") &&
         makeFolder(folder + "/letter");
    ok = ok && hexagonTiles(folder + "/hexagons", seed) && hexagonBoard(folder + "/hexagons", seed);
    ok = ok && switchFrames(folder + "/switch", seed) && phone(folder + "/phone", seed) &&
         letter(folder + "/letter", seed);
    return ok ? 0 : 1;
}
