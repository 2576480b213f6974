// Draws the menus' pictures with Cairo into the game's data folder: the main menu's ten background layers (a bay
// with its lighthouse at dusk, for the parallax), the buttons and widgets of the menus, the help pages, the map of
// the five locations and the glyph sheet of the title font. Pictures that carry words are drawn once per language
// into "en/…" and "de/…"; all others into "img/…". The seed varies colours and the scattered details (stars,
// waves, grass), never a size, a shape or a glyph, so the screen files fit every seed.
//
// Usage: lumo_menu_art <data folder> <seed>

#include "Arguments.h"
#include "Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using lumo::gen::GlyphStrip;
using lumo::gen::measureGlyphStrip;
using lumo::gen::roundedRect;
using lumo::gen::save;

constexpr double PI = std::numbers::pi;

// The background layers are wider and taller than the 800 × 600 screen by the parallax's largest move.
constexpr int LAYER_W = 840;
constexpr int LAYER_H = 640;

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// Everything the seed decides: one generator, drawn from in a fixed order.
class Palette {
public:
    explicit Palette(std::uint32_t seed) : random(seed) {}

    // A value in [from, to).
    double between(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); }

    // base with each channel moved by at most spread, kept in [0, 1].
    Rgb near(Rgb base, double spread)
    {
        const auto move = [&](double v) { return std::clamp(v + between(-spread, spread), 0.0, 1.0); };
        return {move(base.r), move(base.g), move(base.b)};
    }

private:
    std::mt19937 random;
};

void setColour(cairo_t* g, Rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(g, c.r, c.g, c.b, alpha);
}

std::string ensure(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    return folder.string();
}

cairo_surface_t* surface(int w, int h)
{
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

// --- the main menu's background ---

// im0: the evening sky, opaque, with a few stars.
bool sky(const std::string& folder, Palette& p)
{
    auto* s = surface(LAYER_W, LAYER_H);
    auto* g = cairo_create(s);
    const Rgb top = p.near({0.10, 0.12, 0.32}, 0.05);
    const Rgb bottom = p.near({0.95, 0.55, 0.35}, 0.05);
    auto* paint = cairo_pattern_create_linear(0, 0, 0, LAYER_H * 0.6);
    cairo_pattern_add_color_stop_rgb(paint, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(paint, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(g, paint);
    cairo_paint(g);
    cairo_pattern_destroy(paint);
    for (int i = 0; i < 60; ++i) {
        const double x = p.between(0, LAYER_W);
        const double y = p.between(0, LAYER_H * 0.3);
        cairo_arc(g, x, y, p.between(0.5, 1.5), 0, 2 * PI);
        cairo_set_source_rgba(g, 1, 1, 0.9, p.between(0.4, 0.9));
        cairo_fill(g);
    }
    cairo_destroy(g);
    return save(s, folder + "/im0.png");
}

// A silhouette of hills from the left edge to the right at about height y, rising and falling by amp.
void hills(cairo_t* g, Palette& p, double y, double amp, int bumps)
{
    cairo_move_to(g, 0, LAYER_H);
    cairo_line_to(g, 0, y);
    const double phase = p.between(0, 2 * PI);
    for (int x = 0; x <= LAYER_W; x += 10)
        cairo_line_to(g, x, y - amp * (0.5 + 0.5 * std::sin(x * bumps * PI / LAYER_W + phase)));
    cairo_line_to(g, LAYER_W, LAYER_H);
    cairo_close_path(g);
}

// im1: far hills; im2: the sea; im3: the cliff with the lighthouse; im4: near rocks; im5: grass in front.
bool landscape(const std::string& folder, Palette& p)
{
    bool ok = true;
    {
        auto* s = surface(LAYER_W, LAYER_H);
        auto* g = cairo_create(s);
        hills(g, p, 330, 50, 3);
        setColour(g, p.near({0.30, 0.25, 0.40}, 0.04));
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/im1.png") && ok;
    }
    {
        auto* s = surface(LAYER_W, LAYER_H);
        auto* g = cairo_create(s);
        const Rgb sea = p.near({0.10, 0.22, 0.40}, 0.04);
        cairo_rectangle(g, 0, 360, LAYER_W, LAYER_H - 360);
        setColour(g, sea);
        cairo_fill(g);
        cairo_set_line_width(g, 1.5);
        for (int i = 0; i < 40; ++i) {
            const double x = p.between(0, LAYER_W);
            const double y = p.between(370, LAYER_H);
            cairo_move_to(g, x, y);
            cairo_line_to(g, x + 12 + (y - 360) / 10, y);
            cairo_set_source_rgba(g, 1, 0.85, 0.7, 0.35);
            cairo_stroke(g);
        }
        cairo_destroy(g);
        ok = save(s, folder + "/im2.png") && ok;
    }
    {
        auto* s = surface(LAYER_W, LAYER_H);
        auto* g = cairo_create(s);
        // The cliff on the right and the tower on it; the lamp room stands at (640, 150).
        cairo_move_to(g, 480, LAYER_H);
        cairo_line_to(g, 520, 330);
        cairo_line_to(g, 600, 300);
        cairo_line_to(g, LAYER_W, 290);
        cairo_line_to(g, LAYER_W, LAYER_H);
        cairo_close_path(g);
        setColour(g, p.near({0.22, 0.18, 0.20}, 0.04));
        cairo_fill(g);
        cairo_move_to(g, 615, 305);
        cairo_line_to(g, 625, 170);
        cairo_line_to(g, 655, 170);
        cairo_line_to(g, 665, 305);
        cairo_close_path(g);
        setColour(g, p.near({0.90, 0.88, 0.82}, 0.03));
        cairo_fill(g);
        for (int band = 0; band < 3; ++band) {
            const double y = 190 + band * 40;
            cairo_rectangle(g, 618, y, 44, 14);
            setColour(g, p.near({0.75, 0.15, 0.15}, 0.05));
            cairo_fill(g);
        }
        cairo_rectangle(g, 627, 140, 26, 30);
        setColour(g, {0.2, 0.2, 0.22});
        cairo_fill(g);
        cairo_move_to(g, 620, 140);
        cairo_line_to(g, 640, 120);
        cairo_line_to(g, 660, 140);
        cairo_close_path(g);
        setColour(g, p.near({0.15, 0.15, 0.18}, 0.03));
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/im3.png") && ok;
    }
    {
        auto* s = surface(LAYER_W, LAYER_H);
        auto* g = cairo_create(s);
        for (int i = 0; i < 5; ++i) {
            const double x = 40 + i * 90 + p.between(-10, 10);
            roundedRect(g, x, 560 - i % 2 * 20, 110, 100, 40);
        }
        setColour(g, p.near({0.16, 0.14, 0.16}, 0.03));
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/im4.png") && ok;
    }
    {
        auto* s = surface(LAYER_W, LAYER_H);
        auto* g = cairo_create(s);
        const Rgb grass = p.near({0.08, 0.16, 0.10}, 0.03);
        cairo_set_line_width(g, 3);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 160; ++i) {
            const double x = p.between(0, LAYER_W);
            const double h = p.between(30, 90);
            cairo_move_to(g, x, LAYER_H);
            cairo_curve_to(g, x, LAYER_H - h / 2, x + p.between(-15, 15), LAYER_H - h, x + p.between(-25, 25),
                           LAYER_H - h);
            setColour(g, grass);
            cairo_stroke(g);
        }
        cairo_destroy(g);
        ok = save(s, folder + "/im5.png") && ok;
    }
    return ok;
}

// clip0, clip1: clouds; clip2: a sail far out; clip3: a lantern on a post.
bool clips(const std::string& folder, Palette& p)
{
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        auto* s = surface(240, 90);
        auto* g = cairo_create(s);
        const Rgb cloud = p.near({0.85, 0.60, 0.60}, 0.05);
        for (int puff = 0; puff < 5; ++puff) {
            cairo_new_sub_path(g);
            cairo_arc(g, 40 + puff * 40, 55 - (puff % 2) * 15, 30, 0, 2 * PI);
        }
        setColour(g, cloud, 0.85);
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/clip" + std::to_string(i) + ".png") && ok;
    }
    {
        auto* s = surface(60, 60);
        auto* g = cairo_create(s);
        cairo_move_to(g, 10, 48);
        cairo_line_to(g, 50, 48);
        cairo_line_to(g, 44, 56);
        cairo_line_to(g, 16, 56);
        cairo_close_path(g);
        setColour(g, p.near({0.25, 0.15, 0.10}, 0.03));
        cairo_fill(g);
        cairo_move_to(g, 30, 6);
        cairo_line_to(g, 30, 46);
        cairo_line_to(g, 50, 46);
        cairo_close_path(g);
        setColour(g, p.near({0.95, 0.92, 0.85}, 0.03));
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/clip2.png") && ok;
    }
    {
        auto* s = surface(40, 160);
        auto* g = cairo_create(s);
        cairo_rectangle(g, 17, 40, 6, 120);
        setColour(g, p.near({0.12, 0.10, 0.10}, 0.02));
        cairo_fill(g);
        roundedRect(g, 8, 10, 24, 32, 5);
        setColour(g, p.near({0.95, 0.80, 0.40}, 0.04));
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/clip3.png") && ok;
    }
    return ok;
}

// The lamp's glow (pulsed by a scaler), a gull (moved by an effect) and the flag's three frames.
bool details(const std::string& folder, Palette& p)
{
    bool ok = true;
    {
        auto* s = surface(48, 48);
        auto* g = cairo_create(s);
        const Rgb light = p.near({1.0, 0.90, 0.55}, 0.04);
        auto* paint = cairo_pattern_create_radial(24, 24, 0, 24, 24, 24);
        cairo_pattern_add_color_stop_rgba(paint, 0, light.r, light.g, light.b, 1);
        cairo_pattern_add_color_stop_rgba(paint, 1, light.r, light.g, light.b, 0);
        cairo_set_source(g, paint);
        cairo_paint(g);
        cairo_pattern_destroy(paint);
        cairo_destroy(g);
        ok = save(s, folder + "/glow.png") && ok;
    }
    {
        auto* s = surface(24, 12);
        auto* g = cairo_create(s);
        cairo_move_to(g, 1, 4);
        cairo_curve_to(g, 6, 0, 10, 2, 12, 8);
        cairo_curve_to(g, 14, 2, 18, 0, 23, 4);
        cairo_set_line_width(g, 2);
        setColour(g, p.near({0.15, 0.12, 0.18}, 0.03));
        cairo_stroke(g);
        cairo_destroy(g);
        ok = save(s, folder + "/gull.png") && ok;
    }
    {
        const int w = 32, h = 24, frames = 3;
        auto* s = surface(frames * w, h);
        auto* g = cairo_create(s);
        const Rgb flag = p.near({0.80, 0.20, 0.20}, 0.05);
        for (int f = 0; f < frames; ++f) {
            const double x = f * w;
            cairo_rectangle(g, x + 2, 0, 2, h);
            setColour(g, {0.2, 0.2, 0.2});
            cairo_fill(g);
            cairo_move_to(g, x + 4, 2);
            const double wave = (f - 1) * 3.0;
            cairo_curve_to(g, x + 12, 2 + wave, x + 20, 2 - wave, x + 30, 2 + wave / 2);
            cairo_line_to(g, x + 30, 14 + wave / 2);
            cairo_curve_to(g, x + 20, 14 - wave, x + 12, 14 + wave, x + 4, 14);
            cairo_close_path(g);
            setColour(g, flag);
            cairo_fill(g);
        }
        cairo_destroy(g);
        ok = save(s, folder + "/flag.png") && ok;
    }
    return ok;
}

// --- widgets ---

// A strip of four frames for the interaction states, in their order: disabled, normal, under the pointer, pressed.
bool stateStrip(const std::string& file, int w, int h, double radius, Rgb base, Palette& p)
{
    auto* s = surface(4 * w, h);
    auto* g = cairo_create(s);
    const Rgb tint = p.near(base, 0.04);
    const double lift[4] = {-0.25, 0.0, 0.12, -0.08};
    for (int i = 0; i < 4; ++i) {
        const double l = lift[i];
        const Rgb c = i == 0 ? Rgb{0.45, 0.45, 0.45} : Rgb{tint.r + l, tint.g + l, tint.b + l};
        auto* paint = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(paint, 0, c.r + 0.12, c.g + 0.12, c.b + 0.12);
        cairo_pattern_add_color_stop_rgb(paint, 1, c.r, c.g, c.b);
        roundedRect(g, i * w + 2, 2, w - 4, h - 4, radius);
        cairo_set_source(g, paint);
        cairo_fill_preserve(g);
        cairo_pattern_destroy(paint);
        cairo_set_source_rgba(g, 1, 0.95, 0.8, i == 2 ? 1.0 : 0.6);
        cairo_set_line_width(g, i == 2 ? 3 : 2);
        cairo_stroke(g);
    }
    cairo_destroy(g);
    return save(s, file);
}

bool widgets(const std::string& folder, Palette& p)
{
    bool ok = stateStrip(folder + "/board.png", 240, 56, 14, {0.40, 0.28, 0.16}, p);
    ok = stateStrip(folder + "/small.png", 160, 44, 10, {0.20, 0.36, 0.52}, p) && ok;
    ok = stateStrip(folder + "/round.png", 48, 48, 22, {0.55, 0.20, 0.18}, p) && ok;
    {
        // The hanging sign on the Play button, swaying while the pointer is over it.
        auto* s = surface(40, 56);
        auto* g = cairo_create(s);
        cairo_move_to(g, 20, 0);
        cairo_line_to(g, 8, 20);
        cairo_move_to(g, 20, 0);
        cairo_line_to(g, 32, 20);
        cairo_set_line_width(g, 2);
        setColour(g, {0.2, 0.15, 0.1});
        cairo_stroke(g);
        roundedRect(g, 2, 20, 36, 34, 6);
        setColour(g, p.near({0.95, 0.80, 0.35}, 0.04));
        cairo_fill_preserve(g);
        setColour(g, {0.35, 0.2, 0.05});
        cairo_stroke(g);
        cairo_move_to(g, 14, 28);
        cairo_line_to(g, 28, 37);
        cairo_line_to(g, 14, 46);
        cairo_close_path(g);
        cairo_fill(g);
        cairo_destroy(g);
        ok = save(s, folder + "/sign.png") && ok;
    }
    {
        // Check box: unchecked, checked.
        const int c = 32;
        auto* s = surface(2 * c, c);
        auto* g = cairo_create(s);
        const Rgb box = p.near({0.92, 0.88, 0.78}, 0.03);
        for (int i = 0; i < 2; ++i) {
            roundedRect(g, i * c + 3, 3, c - 6, c - 6, 5);
            setColour(g, box);
            cairo_fill_preserve(g);
            setColour(g, {0.3, 0.2, 0.1});
            cairo_set_line_width(g, 2);
            cairo_stroke(g);
        }
        cairo_move_to(g, c + 8, 16);
        cairo_line_to(g, c + 14, 23);
        cairo_line_to(g, c + 25, 9);
        cairo_set_line_width(g, 4);
        cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
        setColour(g, p.near({0.15, 0.55, 0.20}, 0.04));
        cairo_stroke(g);
        cairo_destroy(g);
        ok = save(s, folder + "/check.png") && ok;
    }
    {
        // Slider track in six 16 × 24 tiles: empty left, middle, right, then filled left, middle, right.
        const int t = 16, h = 24;
        auto* s = surface(6 * t, h);
        auto* g = cairo_create(s);
        const Rgb empty = p.near({0.30, 0.25, 0.20}, 0.03);
        const Rgb full = p.near({0.90, 0.65, 0.25}, 0.04);
        for (int i = 0; i < 6; ++i) {
            const double x0 = i * t + (i % 3 == 0 ? 4 : 0);
            const double x1 = (i + 1) * t - (i % 3 == 2 ? 4 : 0);
            cairo_rectangle(g, x0, 8, x1 - x0, 8);
            setColour(g, i < 3 ? empty : full);
            cairo_fill(g);
        }
        cairo_destroy(g);
        ok = save(s, folder + "/slider.png") && ok;
    }
    {
        auto* s = surface(20, 28);
        auto* g = cairo_create(s);
        roundedRect(g, 2, 2, 16, 24, 6);
        setColour(g, p.near({0.95, 0.90, 0.80}, 0.03));
        cairo_fill_preserve(g);
        setColour(g, {0.3, 0.2, 0.1});
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
        cairo_destroy(g);
        ok = save(s, folder + "/knob.png") && ok;
    }
    {
        // The panel behind the dialogs, in nine 24 × 24 pieces.
        const int t = 24;
        auto* s = surface(3 * t, 3 * t);
        auto* g = cairo_create(s);
        roundedRect(g, 1, 1, 3 * t - 2, 3 * t - 2, 18);
        setColour(g, p.near({0.16, 0.13, 0.20}, 0.03), 0.92);
        cairo_fill_preserve(g);
        setColour(g, p.near({0.85, 0.70, 0.45}, 0.03));
        cairo_set_line_width(g, 2);
        cairo_stroke(g);
        cairo_destroy(g);
        ok = save(s, folder + "/panel.png") && ok;
    }
    return ok;
}

// --- help, map ---

// The help strip: three pages of 360 × 200 side by side, each a small picture of what the page explains: a
// scene with its list of things to find, a hint lamp, the map.
bool helpPages(const std::string& folder, Palette& p)
{
    const int w = 360, h = 200;
    auto* s = surface(3 * w, h);
    auto* g = cairo_create(s);
    const Rgb paper = p.near({0.93, 0.88, 0.76}, 0.03);
    const Rgb ink = p.near({0.30, 0.20, 0.12}, 0.03);
    for (int i = 0; i < 3; ++i) {
        const double x = i * w;
        roundedRect(g, x + 4, 4, w - 8, h - 8, 12);
        setColour(g, paper);
        cairo_fill(g);
        setColour(g, ink);
        cairo_set_line_width(g, 3);
        if (i == 0) {
            // A room with a magnifier over one thing.
            cairo_rectangle(g, x + 30, 30, 200, 140);
            cairo_stroke(g);
            cairo_rectangle(g, x + 70, 120, 30, 30);
            cairo_fill(g);
            cairo_arc(g, x + 85, 135, 28, 0, 2 * PI);
            cairo_stroke(g);
            cairo_move_to(g, x + 105, 155);
            cairo_line_to(g, x + 130, 180);
            cairo_stroke(g);
            for (int line = 0; line < 4; ++line) {
                cairo_move_to(g, x + 250, 50 + line * 30);
                cairo_line_to(g, x + 330, 50 + line * 30);
                cairo_stroke(g);
            }
        } else if (i == 1) {
            // A lamp with rays, and the ring that fills while it recharges.
            cairo_arc(g, x + 120, 100, 30, 0, 2 * PI);
            cairo_fill(g);
            for (int ray = 0; ray < 8; ++ray) {
                const double a = ray * PI / 4;
                cairo_move_to(g, x + 120 + 40 * std::cos(a), 100 + 40 * std::sin(a));
                cairo_line_to(g, x + 120 + 60 * std::cos(a), 100 + 60 * std::sin(a));
            }
            cairo_stroke(g);
            cairo_arc(g, x + 260, 100, 40, -PI / 2, PI);
            cairo_set_line_width(g, 10);
            cairo_stroke(g);
        } else {
            // An island with three marks and a path between them.
            cairo_move_to(g, x + 60, 150);
            cairo_curve_to(g, x + 40, 60, x + 160, 30, x + 300, 60);
            cairo_curve_to(g, x + 340, 120, x + 260, 180, x + 60, 150);
            cairo_stroke(g);
            const double marks[3][2] = {{100, 120}, {180, 80}, {260, 110}};
            cairo_set_dash(g, std::vector<double>{6, 6}.data(), 2, 0);
            cairo_move_to(g, x + marks[0][0], marks[0][1]);
            for (const auto& m : marks)
                cairo_line_to(g, x + m[0], m[1]);
            cairo_stroke(g);
            cairo_set_dash(g, nullptr, 0, 0);
            for (const auto& m : marks) {
                cairo_arc(g, x + m[0], m[1], 8, 0, 2 * PI);
                cairo_fill(g);
            }
        }
    }
    cairo_destroy(g);
    return save(s, folder + "/pages.png");
}

// The map of the bay (800 × 600) with the five places its buttons stand on, and the button's pin.
bool map(const std::string& folder, Palette& p)
{
    bool ok = true;
    {
        auto* s = surface(800, 600);
        auto* g = cairo_create(s);
        setColour(g, p.near({0.20, 0.40, 0.55}, 0.04));
        cairo_paint(g);
        cairo_set_line_width(g, 1.5);
        for (int i = 0; i < 70; ++i) {
            const double x = p.between(0, 800);
            const double y = p.between(0, 600);
            cairo_move_to(g, x, y);
            cairo_curve_to(g, x + 5, y - 4, x + 10, y + 4, x + 15, y);
            cairo_set_source_rgba(g, 1, 1, 1, 0.3);
            cairo_stroke(g);
        }
        cairo_move_to(g, 120, 480);
        cairo_curve_to(g, 60, 300, 200, 120, 420, 130);
        cairo_curve_to(g, 640, 110, 760, 260, 700, 420);
        cairo_curve_to(g, 640, 560, 260, 580, 120, 480);
        cairo_close_path(g);
        setColour(g, p.near({0.85, 0.78, 0.55}, 0.03));
        cairo_fill_preserve(g);
        setColour(g, p.near({0.40, 0.30, 0.18}, 0.03));
        cairo_set_line_width(g, 4);
        cairo_stroke(g);
        const double places[5][2] = {{200, 420}, {300, 250}, {470, 200}, {600, 330}, {450, 450}};
        cairo_set_line_width(g, 3);
        cairo_set_dash(g, std::vector<double>{8, 8}.data(), 2, 0);
        cairo_move_to(g, places[0][0], places[0][1]);
        for (const auto& place : places)
            cairo_line_to(g, place[0], place[1]);
        setColour(g, {0.55, 0.15, 0.1});
        cairo_stroke(g);
        cairo_destroy(g);
        ok = save(s, folder + "/map.png") && ok;
    }
    {
        // The pin, per state: disabled (grey), normal, under the pointer, pressed.
        const int w = 48, h = 64;
        auto* s = surface(4 * w, h);
        auto* g = cairo_create(s);
        const Rgb pin = p.near({0.80, 0.15, 0.12}, 0.04);
        const double lift[4] = {0, 0, 0.15, -0.1};
        for (int i = 0; i < 4; ++i) {
            const double x = i * w + w / 2.0;
            cairo_move_to(g, x, h - 2);
            cairo_line_to(g, x - 16, 30);
            cairo_arc(g, x, 22, 20, PI * 0.83, PI * 2.17);
            cairo_close_path(g);
            if (i == 0)
                setColour(g, {0.5, 0.5, 0.5});
            else
                setColour(g, {pin.r + lift[i], pin.g + lift[i], pin.b + lift[i]});
            cairo_fill_preserve(g);
            setColour(g, {0.2, 0.05, 0.05});
            cairo_set_line_width(g, 2);
            cairo_stroke(g);
            cairo_arc(g, x, 22, 8, 0, 2 * PI);
            setColour(g, {1, 1, 1});
            cairo_fill(g);
        }
        cairo_destroy(g);
        ok = save(s, folder + "/pin.png") && ok;
    }
    return ok;
}

// --- pictures with words ---

// A picture of w × h with text centred on it in a bold serif, outlined, as the game's title lettering.
bool lettering(const std::string& file, int w, int h, const std::string& text, double size, Rgb fill)
{
    auto* s = surface(w, h);
    auto* g = cairo_create(s);
    cairo_select_font_face(g, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(g, size);
    cairo_text_extents_t e;
    cairo_text_extents(g, text.c_str(), &e);
    // Too long a text is narrowed to the picture rather than cut.
    const double fit = std::min(1.0, (w - 16) / e.x_advance);
    cairo_translate(g, (w - e.x_advance * fit) / 2, (h + e.height * 0.8) / 2);
    cairo_scale(g, fit, 1);
    cairo_move_to(g, 0, 0);
    cairo_text_path(g, text.c_str());
    setColour(g, fill);
    cairo_fill_preserve(g);
    setColour(g, {0.25, 0.12, 0.05});
    cairo_set_line_width(g, 2);
    cairo_stroke(g);
    cairo_destroy(g);
    return save(s, file);
}

bool localised(const std::filesystem::path& data, Palette& p)
{
    struct Words {
        const char* folder;
        const char* title;
        const char* map;
    };
    const Words languages[] = {{"en", "The Keeper's Light", "The Bay"}, {"de", "Das Licht des Wärters", "Die Bucht"}};
    // One colour for both languages, so that the two pictures differ only in their words.
    const Rgb gold = p.near({1.0, 0.82, 0.35}, 0.04);
    bool ok = true;
    for (const Words& words : languages) {
        const std::filesystem::path root = data / words.folder;
        ok = lettering(ensure(root / "menu") + "/title.png", 520, 90, words.title, 52, gold) && ok;
        ok = lettering(ensure(root / "map") + "/title.png", 320, 64, words.map, 40, gold) && ok;
    }
    return ok;
}

// --- the title font ---

// The glyph sheet of data/fonts/title.xml, its characters in the order that file lists them: printable ASCII,
// then the German letters. Each glyph is a bold letter with a dark outline; the first pixel row marks its width
// with an opaque run, and a clear pixel column parts it from the next.
bool fontSheet(const std::string& folder, Palette& p)
{
    const int h = 32;
    const double size = 22;
    const GlyphStrip strip = measureGlyphStrip(size);
    const auto& glyphs = strip.glyphs;
    const auto& widths = strip.widths;
    auto* s = surface(strip.total, h);
    auto* g = cairo_create(s);
    cairo_select_font_face(g, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(g, size);
    const Rgb face = p.near({1.0, 0.90, 0.70}, 0.04);
    int x = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        cairo_rectangle(g, x, 0, widths[i], 1);
        cairo_set_source_rgba(g, 1, 1, 1, 1);
        cairo_fill(g);
        cairo_save(g);
        cairo_rectangle(g, x, 1, widths[i], h - 1);
        cairo_clip(g);
        cairo_move_to(g, x + 1, h - 8);
        cairo_text_path(g, glyphs[i].c_str());
        setColour(g, face);
        cairo_fill_preserve(g);
        setColour(g, {0.25, 0.12, 0.04});
        cairo_set_line_width(g, 1.2);
        cairo_stroke(g);
        cairo_restore(g);
        x += widths[i] + 1;
    }
    cairo_destroy(g);
    return save(s, folder + "/title.png");
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    const std::filesystem::path data = arguments->folder;
    const std::uint32_t seed = arguments->seed;
    // One palette per group of pictures, each from the seed and its group's number, so that adding a picture to
    // one group leaves the others as they were.
    const auto palette = [seed](std::uint32_t group) { return Palette(static_cast<std::uint32_t>(seed) * 31 + group); };
    try {
        const std::string menu = ensure(data / "img" / "menu");
        Palette p0 = palette(0), p1 = palette(1), p2 = palette(2), p3 = palette(3), p4 = palette(4), p5 = palette(5),
                p6 = palette(6), p7 = palette(7), p8 = palette(8);
        bool ok = sky(menu, p0);
        ok = landscape(menu, p1) && ok;
        ok = clips(menu, p2) && ok;
        ok = details(menu, p3) && ok;
        ok = widgets(menu, p4) && ok;
        ok = helpPages(ensure(data / "img" / "help"), p5) && ok;
        ok = map(ensure(data / "img" / "map"), p6) && ok;
        ok = localised(data, p7) && ok;
        ok = fontSheet(ensure(data / "img" / "fonts"), p8) && ok;
        return ok ? 0 : 1;
    } catch (const std::filesystem::filesystem_error& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
