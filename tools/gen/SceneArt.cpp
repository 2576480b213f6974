// Draws the pictures of the episode's locations with Cairo: lumo_scene_art <data folder> <seed>. Under img/scene/
// the five rooms of the lighthouse (the study, the tower, taller than the screen, the cellar, the workshop and the
// lantern gallery) and the things placed in them (chest, drawer, money box, telephone, candles, lamps …), under
// img/scene/ui/ the bar, buttons, panels, cursors and sparks that every room shares, under img/scene/story/ the
// pictures of the letter's and the portrait's stories, and under img/items/ every thing to find or carry: a sheet
// of two frames of 48 × 48 (as it lies, and lit up when it is found) and a 40 × 40 icon for the search list, the
// bag and the cursor. The rooms' name plates carry text and are drawn once per language, into en/ and de/.
//
// The seed varies colours and the grain of walls, floors and wood; every size, shape and text is the same for any
// seed, so the screen files' positions always fit.

#include "Arguments.h"
#include "Drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using lumo::gen::roundedRect;

constexpr double PI = std::numbers::pi;

// A small generator of our own, so that one seed gives the same bytes with any standard library.
class Random {
public:
    // The product wraps modulo 2^64, which is defined for unsigned numbers, and spreads
    // neighbouring seeds far apart. The added constant gives seed 0 a state other than zero; from
    // a state of zero the shifts in next() would yield zero for ever.
    explicit Random(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}

    // Uniform in [0, 1).
    double next()
    {
        // One xorshift step. The three shifted xors alone form the new state; the multiplication
        // below scrambles only the number handed out and is never stored. Changing a shift or the
        // order of the three lines changes every picture that has grain, and the palette too.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The shift by 11 keeps the upper 53 bits, as many as a double holds exactly, and the
        // divisor is 2^53. The largest result is therefore (2^53 - 1) / 2^53, just below 1, and no
        // rounding can lift it to 1.
        return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
    }

    // Takes exactly one number from the generator, whatever the range, so changed bounds alter
    // this value but leave the later draws as they were.
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    // Each draw moves this on, and the whole run shares one generator. A draw added, removed or
    // moved therefore changes the grain of everything drawn after it for the same seed.
    std::uint64_t state;
};

// Channels run from 0 to 1, as Cairo takes them. Nothing here enforces that; shade and the
// palette's constructor clamp their own results.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Below 1 the factor darkens, above 1 it lightens. Each channel is clamped by itself, so a strong
// factor also shifts the hue once a channel is full: 0.85, 0.66, 0.25 times 1.35 gives 1, 0.891,
// 0.3375 and not 1.1475 in red.
Colour shade(Colour c, double factor)
{
    return {clamp01(c.r * factor), clamp01(c.g * factor), clamp01(c.b * factor)};
}

// Replaces whatever source was in force, a gradient included, and leaves the path alone. That is
// why it can stand between building a path and filling or stroking it.
void set(cairo_t* g, Colour c, double alpha = 1.0)
{
    cairo_set_source_rgba(g, c.r, c.g, c.b, alpha);
}

// The colours of one seed: each base colour moved a little in every channel.
struct Palette {
    // These initialisers run before the constructor's body, which then moves each value by at most
    // 0.05. A field's starting value can thus be changed here without touching the draws.
    Colour wall{0.72, 0.62, 0.45};
    Colour paper{0.93, 0.88, 0.74};
    Colour wood{0.52, 0.33, 0.18};
    Colour darkWood{0.33, 0.2, 0.11};
    Colour floor{0.45, 0.3, 0.18};
    Colour stone{0.52, 0.52, 0.5};
    Colour brass{0.85, 0.66, 0.25};
    Colour iron{0.3, 0.31, 0.34};
    Colour cloth{0.62, 0.13, 0.15};
    Colour sky{0.45, 0.68, 0.9};
    Colour sea{0.13, 0.36, 0.55};
    Colour night{0.06, 0.08, 0.2};
    Colour bar{0.28, 0.19, 0.12};

    explicit Palette(Random& random)
    {
        // Thirteen colours with three draws each take the first 39 numbers of the generator, in
        // the order of this list and not of the fields. A new colour has to be entered here as
        // well, or it stays the same for every seed; entering it shifts all later grain.
        for (Colour* c :
             {&wall, &paper, &wood, &darkWood, &floor, &stone, &brass, &iron, &cloth, &sky, &sea, &night, &bar}) {
            // With the present base values the clamp does not bite: the smallest channel, 0.06,
            // can fall to 0.01 and the largest, 0.93, can rise to 0.98. It matters once a base
            // value lies nearer to 0 or 1.
            c->r = clamp01(c->r + random.between(-0.05, 0.05));
            c->g = clamp01(c->g + random.between(-0.05, 0.05));
            c->b = clamp01(c->b + random.between(-0.05, 0.05));
        }
    }
};

// Everything one run draws with: the data folder, the seed's colours and the grain's random numbers.
struct Art {
    std::string folder;
    // Must stay declared before colours. Members are built in the order of their declaration, and
    // the palette's constructor already draws from this generator.
    Random random;
    Palette colours;
    // Starts true and, once a picture has failed, stays false to the end of the run. main turns it
    // into the exit status.
    bool ok = true;

    // In the initialiser folder means the parameter, which is moved into the member of the same
    // name. The palette draws first, so the grain goes on where the 39 colour draws stopped.
    Art(std::string folder, std::uint64_t seed) : folder(std::move(folder)), random(seed), colours(random) {}

    // A w × h picture drawn by paint, written to folder/name.
    void picture(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& paint)
    {
        // The name may hold folders of its own, such as img/items/icon/key.png or
        // de/img/scene/sign1.png; they are created below when they are not there yet.
        const std::filesystem::path file = std::filesystem::path(folder) / name;
        std::error_code failure;
        // With the error_code argument, trouble with the folder is put into failure instead of
        // being thrown as a filesystem error. Folders that already exist are no error. Whether the
        // picture counts as made is decided by save alone.
        std::filesystem::create_directories(file.parent_path(), failure);
        // A new ARGB32 image surface is fully transparent, so whatever paint leaves untouched
        // stays clear. The sprites rely on this, as they draw no background.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* g = cairo_create(surface);
        // Runs before picture returns, so callers may capture their locals and loop variables by
        // reference.
        paint(g);
        // The context is given up before saving, so no more drawing can reach the surface. The
        // surface itself is handed to save and is not used here again.
        cairo_destroy(g);
        // The call to save stands left of && on purpose: it runs even when an earlier picture has
        // failed. The other way round, the first failure would keep all later pictures from being
        // written.
        ok = lumo::gen::save(surface, file.string()) && ok;
    }

    // Grain: n small specks of colour c over the rectangle.
    void specks(cairo_t* g, double x, double y, double w, double h, int n, Colour c, double alpha)
    {
        // Each speck takes four draws, for x, y, size and shade, in separate statements so that
        // their order is fixed. A count of zero or less draws nothing and takes no numbers.
        for (int i = 0; i < n; ++i) {
            const double px = x + random.next() * w;
            const double py = y + random.next() * h;
            // The size lies between 1 and 3 and is measured from the speck's upper left corner, so
            // a speck near the right or lower edge can reach up to 3 pixels beyond the rectangle.
            const double size = 1 + random.next() * 2;
            set(g, shade(c, random.between(0.8, 1.2)), alpha);
            cairo_rectangle(g, px, py, size, size);
            cairo_fill(g);
        }
    }
};

// The rectangle joins the current path and the fill uses up that whole path. A caller that is
// still building a shape must fill or stroke it before calling this.
void box(cairo_t* g, double x, double y, double w, double h, Colour c)
{
    cairo_rectangle(g, x, y, w, h);
    set(g, c);
    cairo_fill(g);
}

void disc(cairo_t* g, double x, double y, double r, Colour c, double alpha = 1.0)
{
    // Drops the current point. With one left over, cairo_arc would first draw a straight line from
    // it to the start of the circle.
    cairo_new_sub_path(g);
    cairo_arc(g, x, y, r, 0, 2 * PI);
    set(g, c, alpha);
    cairo_fill(g);
}

// The line ends exactly at its two points, since Cairo's default caps add nothing. The width is in
// the units in force at the call, so a scaled context scales it too.
void line(cairo_t* g, double x0, double y0, double x1, double y1, double width, Colour c, double alpha = 1.0)
{
    cairo_move_to(g, x0, y0);
    cairo_line_to(g, x1, y1);
    cairo_set_line_width(g, width);
    set(g, c, alpha);
    cairo_stroke(g);
}

// Strokes the path the caller has built and uses it up. To fill and outline one shape, fill first
// with cairo_fill_preserve. Half of the width falls inside the shape and covers the edge of the
// fill.
void outline(cairo_t* g, double width, Colour c)
{
    cairo_set_line_width(g, width);
    set(g, c);
    cairo_stroke(g);
}

void glow(cairo_t* g, double x, double y, double r, Colour c, double alpha)
{
    cairo_pattern_t* light = cairo_pattern_create_radial(x, y, 0, x, y, r);
    // Both stops carry the same colour and differ only in alpha, so the light fades out without
    // changing its hue and ends at radius r with no visible rim.
    cairo_pattern_add_color_stop_rgba(light, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(light, 1, c.r, c.g, c.b, 0);
    cairo_set_source(g, light);
    cairo_arc(g, x, y, r, 0, 2 * PI);
    cairo_fill(g);
    // Cairo keeps its own reference to the current source, so this gives up only ours. The
    // gradient stays the source until the next set.
    cairo_pattern_destroy(light);
}

// Text centred on (x, y) in DejaVu Sans.
void text(cairo_t* g, const std::string& words, double x, double y, double size, Colour c)
{
    cairo_select_font_face(g, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(g, size);
    cairo_text_extents_t extents;
    // Has to follow the choice of font and size, because the measurements are those of the font in
    // force.
    cairo_text_extents(g, words.c_str(), &extents);
    // The bearings lead from the text's origin to the edge of its ink and must be taken off again
    // to centre what is seen. With x 80, width 60 and x bearing 2 the origin is 48, and the ink
    // runs from 50 to 110. The y bearing is usually negative and so moves the baseline down.
    cairo_move_to(g, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
    set(g, c);
    cairo_show_text(g, words.c_str());
}

// Boards of wood over the rectangle, horizontal, with grain.
void boards(Art& art, cairo_t* g, double x, double y, double w, double h, double plank, Colour c)
{
    box(g, x, y, w, h, c);
    // plank must be above zero, or the loop never ends. Planks are not cut off at the bottom, so h
    // should be a multiple of plank: the study's floor, 140 high with planks of 28, gets five.
    for (double py = y; py < y + h; py += plank) {
        line(g, x, py, x + w, py, 1.5, shade(c, 0.6));
        // The strip leaves out 2 pixels at the plank's top and bottom to keep the grain mostly off
        // the joints, so plank should be more than 4. The count follows the width: 800 gives 100
        // specks a plank.
        art.specks(g, x, py + 2, w, plank - 4, static_cast<int>(w / 8), shade(c, 0.8), 0.5);
    }
}

// Courses of stone blocks over the rectangle.
void stones(Art& art, cairo_t* g, double x, double y, double w, double h, Colour c)
{
    // This darker ground stays visible as mortar: the blocks are 76 × 32 in a grid of 80 × 36,
    // which leaves gaps of 4 pixels.
    box(g, x, y, w, h, shade(c, 0.7));
    const double bh = 36;
    int row = 0;
    for (double py = y; py < y + h; py += bh, ++row) {
        // Odd rows begin 40 pixels, half a block, further left, so the upright joints of
        // neighbouring rows do not meet. Blocks at the edges reach beyond the rectangle and are
        // not clipped here; the callers fill their whole picture, whose edge cuts them off.
        for (double px = x - (row % 2) * 40; px < x + w; px += 80) {
            roundedRect(g, px + 2, py + 2, 76, bh - 4, 4);
            set(g, shade(c, art.random.between(0.85, 1.1)));
            cairo_fill(g);
        }
    }
    // The count follows the area, which keeps the grain equally dense on walls of any size: 800 ×
    // 900 gives 2400 specks.
    art.specks(g, x, y, w, h, static_cast<int>(w * h / 300), shade(c, 0.6), 0.4);
}

// --- things to find -------------------------------------------------------------------------------------------------
// Each is drawn in a 48 × 48 box.

using Thing = void (*)(cairo_t*, const Palette&);

// A fan: the path runs from the hinge at (24, 42) along an arc and back. Angles grow clockwise
// because y points down, so the arc from -0.9 π to -0.1 π passes over the top.
void shell(cairo_t* g, const Palette&)
{
    const Colour pink{0.96, 0.72, 0.62};
    cairo_move_to(g, 24, 42);
    cairo_arc(g, 24, 42, 25, -PI * 0.9, -PI * 0.1);
    cairo_close_path(g);
    set(g, pink);
    cairo_fill_preserve(g);
    outline(g, 1.5, shade(pink, 0.6));
    for (int i = 0; i < 7; ++i) {
        // Splits the fan's 0.8 π into seven equal parts and puts a rib in the middle of each. Rib
        // 3 gets -0.9 π + 3.5 × 0.8 π / 7 = -0.5 π, straight up.
        const double a = -PI * 0.9 + (i + 0.5) * PI * 0.8 / 7;
        line(g, 24, 42, 24 + 23 * std::cos(a), 42 + 23 * std::sin(a), 1.2, shade(pink, 0.7));
    }
    box(g, 18, 38, 12, 7, shade(pink, 0.85));
}

void compass(cairo_t* g, const Palette& p)
{
    disc(g, 24, 24, 20, p.brass);
    disc(g, 24, 24, 16, Colour{0.97, 0.95, 0.88});
    cairo_move_to(g, 24, 10);
    cairo_line_to(g, 28, 24);
    cairo_line_to(g, 20, 24);
    cairo_close_path(g);
    set(g, Colour{0.8, 0.1, 0.1});
    cairo_fill(g);
    cairo_move_to(g, 24, 38);
    cairo_line_to(g, 28, 24);
    cairo_line_to(g, 20, 24);
    cairo_close_path(g);
    set(g, Colour{0.15, 0.2, 0.5});
    cairo_fill(g);
    // Comes last to cover the line where the two halves of the needle meet.
    disc(g, 24, 24, 2, p.brass);
}

void anchor(cairo_t* g, const Palette& p)
{
    const Colour c = p.iron;
    cairo_new_sub_path(g);
    cairo_arc(g, 24, 7, 4, 0, 2 * PI);
    outline(g, 3, c);
    line(g, 24, 11, 24, 42, 4, c);
    line(g, 14, 16, 34, 16, 3.5, c);
    cairo_new_sub_path(g);
    // Runs from left to right through the bottom, at y 43. The plain cairo_arc would add a full
    // turn to the smaller end angle and go over the top instead.
    cairo_arc_negative(g, 24, 28, 15, PI * 0.95, PI * 0.05);
    outline(g, 4, c);
    // side mirrors one fluke about the shank at x 24: its tip lies at x 5 for -1 and at x 43 for
    // 1.
    for (const double side : {-1.0, 1.0}) {
        cairo_move_to(g, 24 + side * 15, 29);
        cairo_line_to(g, 24 + side * 19, 24);
        cairo_line_to(g, 24 + side * 11, 25);
        cairo_close_path(g);
        set(g, c);
        cairo_fill(g);
    }
}

void glasses(cairo_t* g, const Palette&)
{
    const Colour frame{0.15, 0.12, 0.1};
    for (const double x : {14.0, 34.0}) {
        disc(g, x, 26, 9, Colour{0.75, 0.88, 0.95}, 0.6);
        // The fill inside disc has used up its circle, so the rim needs the path built again.
        cairo_new_sub_path(g);
        cairo_arc(g, x, 26, 9, 0, 2 * PI);
        outline(g, 2.5, frame);
    }
    cairo_move_to(g, 20, 24);
    cairo_curve_to(g, 22, 20, 26, 20, 28, 24);
    outline(g, 2, frame);
    line(g, 5, 24, 1, 16, 2, frame);
    line(g, 43, 24, 47, 16, 2, frame);
}

void feather(cairo_t* g, const Palette&)
{
    // Things must hand the context back as they got it, because items goes on to draw the glow and
    // the second frame with it. Without the restore at the end those would be turned by 45
    // degrees.
    cairo_save(g);
    cairo_translate(g, 24, 24);
    // The feather is drawn upright about the origin and turned as a whole: its tip at (0, -21)
    // lands near (9, 9) and the end of the quill near (40, 40).
    cairo_rotate(g, -PI / 4);
    cairo_move_to(g, 0, -21);
    cairo_curve_to(g, 10, -12, 9, 8, 0, 14);
    cairo_curve_to(g, -9, 8, -10, -12, 0, -21);
    set(g, Colour{0.96, 0.96, 0.98});
    cairo_fill_preserve(g);
    outline(g, 1, Colour{0.6, 0.6, 0.7});
    for (int i = -16; i < 12; i += 4) {
        line(g, 0, i, 7, i - 4, 0.8, Colour{0.6, 0.6, 0.7});
        line(g, 0, i, -7, i - 4, 0.8, Colour{0.6, 0.6, 0.7});
    }
    line(g, 0, -20, 0, 22, 1.5, Colour{0.45, 0.4, 0.35});
    cairo_restore(g);
}

void key(cairo_t* g, const Palette& p)
{
    const Colour c = p.brass;
    cairo_new_sub_path(g);
    cairo_arc(g, 12, 24, 8, 0, 2 * PI);
    outline(g, 4, c);
    line(g, 20, 24, 44, 24, 4.5, c);
    // Both bits begin at y 24, the middle of the shank, so they grow out of it without a gap.
    box(g, 34, 24, 4, 9, c);
    box(g, 40, 24, 4, 12, c);
    line(g, 20, 24, 44, 24, 1, shade(c, 0.7));
}

void coin(cairo_t* g, const Palette& p)
{
    disc(g, 24, 24, 17, p.brass);
    cairo_new_sub_path(g);
    cairo_arc(g, 24, 24, 13, 0, 2 * PI);
    outline(g, 1.5, shade(p.brass, 0.7));
    // A star struck in the middle.
    cairo_move_to(g, 24, 15);
    // Ten points, 36 degrees apart, alternate between radius 9 for the tips and 4 for the notches.
    // The point set before the loop is number 0, a tip, and closing the path joins point 9 to it.
    for (int i = 1; i < 10; ++i) {
        const double r = i % 2 == 0 ? 9 : 4;
        const double a = -PI / 2 + i * PI / 5;
        cairo_line_to(g, 24 + r * std::cos(a), 24 + r * std::sin(a));
    }
    cairo_close_path(g);
    set(g, shade(p.brass, 0.75));
    cairo_fill(g);
}

void letter(cairo_t* g, const Palette& p)
{
    // The torn letter: a sheet with writing whose right edge is a tear.
    cairo_move_to(g, 6, 6);
    cairo_line_to(g, 34, 6);
    // Nine x positions for heights 10 to 42 in steps of 4. The loop's bound must match their
    // number, and the last must fall on y 42, where the lower edge begins. The smallest, 29, stays
    // right of the writing, which ends at 27.
    const double tear[] = {30, 38, 31, 40, 29, 36, 33, 39, 30};
    for (int i = 0; i < 9; ++i)
        cairo_line_to(g, tear[i], 10 + i * 4);
    cairo_line_to(g, 6, 42);
    cairo_close_path(g);
    set(g, p.paper);
    cairo_fill_preserve(g);
    outline(g, 1, shade(p.paper, 0.6));
    for (int row = 0; row < 6; ++row)
        line(g, 10, 12 + row * 5, 27, 12 + row * 5, 1.2, Colour{0.25, 0.25, 0.5}, 0.8);
}

void match(cairo_t* g, const Palette& p)
{
    for (const double dx : {-5.0, 5.0}) {
        line(g, 12 + dx, 42, 34 + dx, 10, 3.5, Colour{0.9, 0.78, 0.55});
        cairo_save(g);
        cairo_translate(g, 35 + dx, 8);
        // The angle of the stick, atan2(10 - 42, 34 - 12), about -0.97, so the oval head lies
        // along it.
        cairo_rotate(g, -0.97);
        cairo_scale(g, 5, 3.5);
        cairo_arc(g, 0, 0, 1, 0, 2 * PI);
        // Cairo stores path points already transformed, so the oval keeps its shape after the
        // restore and is filled in the ordinary coordinates.
        cairo_restore(g);
        set(g, p.cloth);
        cairo_fill(g);
    }
}

void clock(cairo_t* g, const Palette& p)
{
    disc(g, 24, 24, 21, p.darkWood);
    disc(g, 24, 24, 17, Colour{0.97, 0.96, 0.9});
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees give the twelve hour marks, from radius 14 to 16, inside the face of
        // radius 17.
        const double a = i * PI / 6;
        line(g, 24 + 14 * std::cos(a), 24 + 14 * std::sin(a), 24 + 16 * std::cos(a), 24 + 16 * std::sin(a), 1.5,
             Colour{0.1, 0.1, 0.1});
    }
    line(g, 24, 24, 24, 12, 2, Colour{0.1, 0.1, 0.1});
    line(g, 24, 24, 33, 27, 2, Colour{0.1, 0.1, 0.1});
}

void rope(cairo_t* g, const Palette&)
{
    const Colour tan{0.8, 0.66, 0.42};
    for (int ring = 0; ring < 4; ++ring) {
        cairo_save(g);
        cairo_translate(g, 24, 30);
        cairo_scale(g, 1, 0.55);
        cairo_new_sub_path(g);
        cairo_arc(g, 0, 0, 19 - ring * 4, 0, 2 * PI);
        // Restored before the stroke, so that only the ring is flattened and not the pen. Stroked
        // under the scale, the rope would be 3.5 × 0.55, about 1.9, thick at the front and back
        // but 3.5 at the sides.
        cairo_restore(g);
        outline(g, 3.5, shade(tan, 1.0 - ring * 0.08));
    }
    cairo_move_to(g, 40, 26);
    cairo_curve_to(g, 46, 14, 36, 8, 42, 4);
    outline(g, 3.5, tan);
}

void bottle(cairo_t* g, const Palette&)
{
    const Colour glass{0.2, 0.55, 0.3};
    cairo_move_to(g, 20, 4);
    cairo_line_to(g, 28, 4);
    cairo_line_to(g, 28, 16);
    cairo_curve_to(g, 36, 20, 36, 22, 36, 26);
    cairo_line_to(g, 36, 44);
    cairo_line_to(g, 12, 44);
    cairo_line_to(g, 12, 26);
    cairo_curve_to(g, 12, 22, 12, 20, 20, 16);
    cairo_close_path(g);
    set(g, glass, 0.9);
    cairo_fill(g);
    // Drawn after the glass so that the cork hides the upper edge of the neck. Likewise the label,
    // coming last, lies over the streak of light.
    box(g, 20, 1, 8, 6, Colour{0.65, 0.5, 0.3});
    box(g, 15, 27, 4, 14, Colour{1, 1, 1});
    box(g, 16, 30, 16, 9, Colour{0.95, 0.9, 0.75});
}

void lantern(cairo_t* g, const Palette& p)
{
    cairo_new_sub_path(g);
    cairo_arc(g, 24, 7, 5, PI, 2 * PI);
    outline(g, 2, p.iron);
    box(g, 14, 8, 20, 6, p.iron);
    box(g, 16, 14, 16, 22, Colour{0.95, 0.9, 0.6});
    // Stands between the pane and the bars: the light brightens the glass, while the bars drawn
    // next stay dark in front of it.
    glow(g, 24, 26, 9, Colour{1, 0.7, 0.2}, 0.9);
    for (const double x : {16.0, 24.0, 32.0})
        line(g, x, 14, x, 36, 1.5, p.iron);
    box(g, 13, 36, 22, 6, p.iron);
}

void book(cairo_t* g, const Palette& p)
{
    cairo_move_to(g, 8, 12);
    cairo_line_to(g, 34, 6);
    cairo_line_to(g, 42, 34);
    cairo_line_to(g, 16, 40);
    cairo_close_path(g);
    set(g, p.cloth);
    cairo_fill(g);
    cairo_move_to(g, 16, 40);
    cairo_line_to(g, 42, 34);
    cairo_line_to(g, 42, 38);
    cairo_line_to(g, 16, 44);
    cairo_close_path(g);
    set(g, Colour{0.96, 0.94, 0.86});
    cairo_fill(g);
    line(g, 21, 18, 33, 15, 2, p.brass);
}

void gear(cairo_t* g, const Palette& p)
{
    const Colour c = shade(p.iron, 1.6);
    for (int i = 0; i < 8; ++i) {
        cairo_save(g);
        cairo_translate(g, 24, 24);
        cairo_rotate(g, i * PI / 4);
        // A tooth reaches from radius 21 in to 13, and the disc drawn afterwards has radius 15, so
        // wheel and teeth overlap by 2 pixels and show no seam.
        cairo_rectangle(g, -4, -21, 8, 8);
        cairo_restore(g);
        set(g, c);
        cairo_fill(g);
    }
    disc(g, 24, 24, 15, c);
    // Erases instead of painting, which leaves a truly transparent hole; the colour given to disc
    // has no effect. The operator must go back to OVER afterwards, or everything drawn later in
    // this picture would erase as well.
    cairo_set_operator(g, CAIRO_OPERATOR_CLEAR);
    disc(g, 24, 24, 5, Colour{0, 0, 0});
    cairo_set_operator(g, CAIRO_OPERATOR_OVER);
    cairo_new_sub_path(g);
    cairo_arc(g, 24, 24, 11, 0, 2 * PI);
    outline(g, 1.5, shade(c, 0.7));
}

struct Item {
    const char* name;
    Thing draw;
};

// The name becomes the file name of both the sheet and the icon. The drawing functions get the
// palette but no generator, so a thing looks the same in its three drawings, and adding one here
// does not shift the grain of the rooms.
const Item ITEMS[] = {{"shell", shell},     {"compass", compass}, {"anchor", anchor}, {"glasses", glasses},
                      {"feather", feather}, {"key", key},         {"coin", coin},     {"letter", letter},
                      {"match", match},     {"clock", clock},     {"rope", rope},     {"bottle", bottle},
                      {"lantern", lantern}, {"book", book},       {"gear", gear}};

void items(Art& art)
{
    for (const Item& item : ITEMS) {
        const std::string name = item.name;
        // As it lies, then lit up: the picture of a found thing.
        art.picture("img/items/" + name + ".png", 96, 48, [&](cairo_t* g) {
            item.draw(g, art.colours);
            // Drawn before the shift, hence in sheet coordinates: (72, 24) is the middle of the
            // second frame. The radius of 24 just reaches the frame's edges and does not spill
            // into the first. The thing is then painted over its glow.
            glow(g, 72, 24, 24, Colour{1, 0.95, 0.5}, 0.8);
            cairo_translate(g, 48, 0);
            item.draw(g, art.colours);
        });
        art.picture("img/items/icon/" + name + ".png", 40, 40, [&](cairo_t* g) {
            // Shrinks the 48 × 48 drawing to 40 × 40, line widths included: a line of 3 becomes
            // 2.5.
            cairo_scale(g, 40.0 / 48.0, 40.0 / 48.0);
            item.draw(g, art.colours);
        });
    }
}

// --- the bar, panels, buttons and cursors -------------------------------------------------------------------------

// A button of two frames side by side (as it stands, and under the pointer), each w × h, with its icon.
void button(Art& art, const std::string& name, int w, int h, const std::function<void(cairo_t*)>& icon)
{
    art.picture("img/scene/ui/" + name, 2 * w, h, [&](cairo_t* g) {
        for (int frame = 0; frame < 2; ++frame) {
            // Keeps the frame's shift, and whatever icon changes in the context, out of the next
            // frame. icon draws in coordinates of a single button and does not need to know which
            // frame it is in.
            cairo_save(g);
            cairo_translate(g, frame * w, 0);
            roundedRect(g, 1, 1, w - 2, h - 2, 7);
            set(g, shade(art.colours.wood, frame == 0 ? 1.0 : 1.35));
            cairo_fill_preserve(g);
            outline(g, 2, art.colours.brass);
            icon(g);
            cairo_restore(g);
        }
    });
}

// The tip lies at (2, 2) and not in the corner, which leaves room for the outline. The dark
// outline around the given fill keeps the arrow visible on light and dark ground.
void pointer(cairo_t* g, Colour fill)
{
    cairo_move_to(g, 2, 2);
    cairo_line_to(g, 2, 20);
    cairo_line_to(g, 7, 15);
    cairo_line_to(g, 11, 22);
    cairo_line_to(g, 14, 20);
    cairo_line_to(g, 10, 14);
    cairo_line_to(g, 17, 14);
    cairo_close_path(g);
    set(g, fill);
    cairo_fill_preserve(g);
    outline(g, 1.2, Colour{0, 0, 0});
}

void interfacePictures(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/ui/cursor.png", 24, 24, [&](cairo_t* g) { pointer(g, Colour{1, 1, 1}); });
    art.picture("img/scene/ui/broken.png", 24, 24, [&](cairo_t* g) {
        pointer(g, Colour{0.6, 0.6, 0.6});
        line(g, 12, 12, 22, 22, 2.5, Colour{0.85, 0.1, 0.1});
        line(g, 22, 12, 12, 22, 2.5, Colour{0.85, 0.1, 0.1});
    });
    art.picture("img/scene/ui/spark.png", 8, 8, [&](cairo_t* g) { glow(g, 4, 4, 4, Colour{1, 0.95, 0.6}, 1); });
    // Only the upper 9.5 of the 14 pixels are painted; the rest stays clear but still counts
    // towards the picture's height.
    art.picture("img/scene/ui/tick.png", 6, 14, [&](cairo_t* g) {
        roundedRect(g, 0.5, 0.5, 5, 9, 2);
        set(g, Colour{1, 0.85, 0.3});
        cairo_fill(g);
    });
    // Painted from back to front. The beard covers the chin and the cap the forehead, so the face
    // has to come before both.
    art.picture("img/scene/ui/keeper.png", 70, 70, [&](cairo_t* g) {
        disc(g, 35, 35, 34, p.brass);
        disc(g, 35, 35, 30, p.sky);
        box(g, 17, 52, 36, 18, Colour{0.2, 0.3, 0.55});
        disc(g, 35, 36, 14, Colour{0.93, 0.76, 0.62});
        cairo_move_to(g, 22, 38);
        // The curve is left open; cairo_fill closes it with a straight line from (48, 38) back to
        // (22, 38).
        cairo_curve_to(g, 24, 58, 46, 58, 48, 38);
        set(g, Colour{0.85, 0.85, 0.85});
        cairo_fill(g);
        box(g, 19, 18, 32, 8, Colour{0.1, 0.12, 0.25});
        box(g, 24, 11, 22, 9, Colour{0.1, 0.12, 0.25});
        disc(g, 30, 34, 1.8, Colour{0.1, 0.1, 0.1});
        disc(g, 40, 34, 1.8, Colour{0.1, 0.1, 0.1});
    });
    art.picture("img/scene/ui/talk.png", 230, 96, [&](cairo_t* g) {
        roundedRect(g, 2, 2, 210, 86, 16);
        // The base of the tail lies 12 and 7 pixels inside the bubble's right edge at x 212, so
        // the two hang together. Its tip at x 228 is what makes the picture wider than the bubble.
        cairo_move_to(g, 200, 30);
        cairo_line_to(g, 228, 20);
        cairo_line_to(g, 205, 50);
        cairo_close_path(g);
        set(g, Colour{1, 1, 0.97});
        cairo_fill_preserve(g);
        outline(g, 2, Colour{0.3, 0.25, 0.2});
    });
    art.picture("img/scene/ui/panel.png", 800, 80, [&](cairo_t* g) {
        boards(art, g, 0, 0, 800, 80, 20, p.bar);
        line(g, 0, 1, 800, 1, 2, p.brass);
        // The wells of the three bag slots (the bag list stands at x 486, its slots 68 apart).
        for (int i = 0; i < 3; ++i) {
            // The wells come to stand at x 486, 554 and 622, each 64 × 64 like slot.png, with 4
            // pixels between them.
            roundedRect(g, 486 + i * 68, 8, 64, 64, 8);
            set(g, shade(p.bar, 0.55));
            cairo_fill(g);
        }
        // The dial of the recharge around (98, 58).
        disc(g, 98, 58, 19, shade(p.bar, 0.6));
    });
    button(art, "hint.png", 64, 64, [&](cairo_t* g) {
        // A lighthouse beam.
        cairo_move_to(g, 26, 54);
        cairo_line_to(g, 29, 22);
        cairo_line_to(g, 35, 22);
        cairo_line_to(g, 38, 54);
        cairo_close_path(g);
        set(g, Colour{0.95, 0.95, 0.92});
        cairo_fill(g);
        box(g, 27, 32, 10, 5, Colour{0.8, 0.15, 0.12});
        box(g, 27, 44, 10, 5, Colour{0.8, 0.15, 0.12});
        glow(g, 32, 17, 14, Colour{1, 0.9, 0.4}, 1);
    });
    art.picture("img/scene/ui/slot.png", 64, 64, [&](cairo_t* g) {
        roundedRect(g, 2, 2, 60, 60, 8);
        set(g, p.paper, 0.35);
        cairo_fill_preserve(g);
        outline(g, 2, p.brass);
    });
    art.picture("img/scene/ui/scroll.png", 72, 36, [&](cairo_t* g) {
        for (int frame = 0; frame < 2; ++frame) {
            const double x = frame * 36;
            roundedRect(g, x + 1, 1, 34, 34, 6);
            set(g, p.wood);
            cairo_fill(g);
            // Rolled (unchecked) or open (checked) parchment.
            const double w = frame == 0 ? 8 : 24;
            // The sheet is centred at x + 18: rolled it covers 14 to 22 of the frame, open 6 to
            // 30. The two rods follow its edges through w, so a new width needs no other change.
            box(g, x + 18 - w / 2, 8, w, 20, p.paper);
            box(g, x + 18 - w / 2 - 2, 6, 3, 24, shade(p.paper, 0.8));
            box(g, x + 18 + w / 2 - 1, 6, 3, 24, shade(p.paper, 0.8));
        }
    });
    button(art, "map.png", 64, 36, [&](cairo_t* g) {
        cairo_move_to(g, 14, 8);
        cairo_line_to(g, 26, 12);
        cairo_line_to(g, 38, 8);
        cairo_line_to(g, 50, 12);
        cairo_line_to(g, 50, 28);
        cairo_line_to(g, 38, 24);
        cairo_line_to(g, 26, 28);
        cairo_line_to(g, 14, 24);
        cairo_close_path(g);
        set(g, p.paper);
        cairo_fill(g);
        disc(g, 36, 17, 3, Colour{0.8, 0.1, 0.1});
    });
    button(art, "menu.png", 64, 36, [&](cairo_t* g) {
        for (int row = 0; row < 3; ++row)
            line(g, 20, 11 + row * 7, 44, 11 + row * 7, 3, p.paper);
    });
    button(art, "updown.png", 40, 40, [&](cairo_t* g) {
        // Mirrors one chevron about y 20: -1 puts its point at y 7, facing up, and 1 at y 33,
        // facing down.
        for (const double dir : {-1.0, 1.0}) {
            cairo_move_to(g, 12, 20 + dir * 4);
            cairo_line_to(g, 20, 20 + dir * 13);
            cairo_line_to(g, 28, 20 + dir * 4);
            outline(g, 3, p.paper);
        }
    });
    art.picture("img/scene/ui/desk.png", 360, 70, [&](cairo_t* g) {
        roundedRect(g, 1, 1, 358, 68, 10);
        set(g, p.paper);
        cairo_fill_preserve(g);
        outline(g, 2, shade(p.wood, 0.8));
        // Specks start between 4 and 356 across; with a size of up to 3 they end by 359, the
        // straight right edge of the sheet.
        art.specks(g, 4, 4, 352, 62, 120, shade(p.paper, 0.85), 0.6);
    });
    art.picture("img/scene/ui/mission.png", 420, 80, [&](cairo_t* g) {
        box(g, 10, 4, 400, 72, p.paper);
        art.specks(g, 10, 4, 400, 72, 150, shade(p.paper, 0.85), 0.6);
        // The rolls overlap the sheet by 4 pixels on either side and are drawn after it to hide
        // its cut edges.
        for (const double x : {2.0, 406.0}) {
            roundedRect(g, x, 0, 12, 80, 6);
            set(g, shade(p.paper, 0.75));
            cairo_fill(g);
        }
    });
    art.picture("img/scene/ui/hinttext.png", 420, 40, [&](cairo_t* g) {
        roundedRect(g, 1, 1, 418, 38, 12);
        set(g, Colour{0.08, 0.06, 0.04}, 0.8);
        cairo_fill_preserve(g);
        outline(g, 1.5, p.brass);
    });
    art.picture("img/scene/ui/arrow.png", 48, 48, [&](cairo_t* g) {
        cairo_move_to(g, 16, 2);
        cairo_line_to(g, 32, 2);
        cairo_line_to(g, 32, 24);
        cairo_line_to(g, 44, 24);
        cairo_line_to(g, 24, 46);
        cairo_line_to(g, 4, 24);
        cairo_line_to(g, 16, 24);
        cairo_close_path(g);
        set(g, Colour{1, 0.85, 0.2});
        cairo_fill_preserve(g);
        outline(g, 2, Colour{0.5, 0.3, 0.05});
    });
}

// --- the rooms and their furniture --------------------------------------------------------------------------------

void windowWithSea(Art& art, cairo_t* g, double x, double y, double w, double h)
{
    const Palette& p = art.colours;
    // The position and size passed in are those of the glass. The frame reaches 8 pixels beyond it
    // and the sill 14 at the sides, which a caller must allow for.
    box(g, x - 8, y - 8, w + 16, h + 16, p.darkWood);
    // The horizon lies at 60 % of the height: in the study, with y 50 and h 150, at 140. Both
    // cross bars come afterwards and lie over sky and sea.
    box(g, x, y, w, h * 0.6, p.sky);
    box(g, x, y + h * 0.6, w, h * 0.4, p.sea);
    line(g, x + w / 2, y, x + w / 2, y + h, 5, p.darkWood);
    line(g, x, y + h / 2, x + w, y + h / 2, 5, p.darkWood);
    box(g, x - 14, y + h + 6, w + 28, 8, p.wood);
}

void study(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/loc1.png", 800, 520, [&](cairo_t* g) {
        // Striped wallpaper and the floor.
        box(g, 0, 0, 800, 380, p.wall);
        for (int x = 0; x < 800; x += 40)
            box(g, x, 0, 14, 380, shade(p.wall, 0.92));
        art.specks(g, 0, 0, 800, 380, 900, shade(p.wall, 0.8), 0.35);
        boards(art, g, 0, 380, 800, 140, 28, p.floor);
        // Covers the seam between wallpaper and floor at y 380, so it must follow both.
        box(g, 0, 370, 800, 12, p.darkWood);
        // A rug.
        cairo_save(g);
        cairo_translate(g, 420, 460);
        cairo_scale(g, 230, 40);
        // A unit circle under the scale becomes an oval with half axes of 230 and 40, from x 190
        // to 650 and y 420 to 500. No line may be stroked before the restore, or its pen would be
        // stretched too.
        cairo_arc(g, 0, 0, 1, 0, 2 * PI);
        cairo_restore(g);
        set(g, p.cloth);
        cairo_fill(g);
        // The bookshelf, left.
        box(g, 20, 60, 150, 320, p.darkWood);
        for (const double shelf : {120.0, 200.0, 270.0, 340.0}) {
            box(g, 28, shelf - 52, 134, 52, shade(p.darkWood, 0.6));
            box(g, 24, shelf, 142, 8, p.wood);
            for (int b = 0; b < 9; ++b) {
                // Comparing doubles with == holds here because both come from the same literal.
                // Leaving out book 3 opens a gap from x 72 to 88. The skip comes before the draws
                // below, so the left-out book takes no random numbers.
                if (b == 3 && shelf == 270.0)
                    continue; // the gap where the key lies
                const double bx = 32 + b * 14;
                // The height varies with shelf and book but not with the seed: book 0 on the shelf
                // at 120 gets 30 + 120 % 16 = 38. The result lies between 30 and 45 and always
                // fits the 52 high compartment.
                const double bh = 30 + (b * 7 + static_cast<int>(shelf)) % 16;
                // The colour's three draws stand in braces, which C++ evaluates from left to
                // right. As plain function arguments their order would be left to the compiler,
                // and one seed could give different pictures.
                box(g, bx, shelf - bh, 12, bh,
                    Colour{art.random.between(0.3, 0.8), art.random.between(0.2, 0.5), art.random.between(0.2, 0.5)});
            }
        }
        // The window with the sea.
        windowWithSea(art, g, 330, 50, 140, 150);
        // The cabinet with its drawer, and the table.
        box(g, 170, 290, 128, 130, p.wood);
        box(g, 170, 284, 128, 8, p.darkWood);
        // This dark recess is 110 × 40, the size of drawer.png, which belongs in front of it.
        box(g, 178, 336, 110, 40, shade(p.wood, 0.6));
        box(g, 310, 360, 230, 12, p.darkWood);
        box(g, 320, 372, 10, 90, p.darkWood);
        box(g, 520, 372, 10, 90, p.darkWood);
        // Hooks for the anchor on the right wall.
        box(g, 700, 290, 70, 8, p.darkWood);
    });
    art.picture("img/scene/note.png", 50, 40, [&](cairo_t* g) {
        box(g, 2, 4, 46, 34, p.paper);
        for (int row = 0; row < 4; ++row)
            line(g, 8, 14 + row * 6, 42, 14 + row * 6, 1.2, Colour{0.3, 0.3, 0.5});
        disc(g, 25, 6, 3, Colour{0.8, 0.1, 0.1});
    });
    art.picture("img/scene/portrait.png", 80, 100, [&](cairo_t* g) {
        box(g, 0, 0, 80, 100, p.brass);
        box(g, 7, 7, 66, 86, shade(p.sky, 0.7));
        // Face, coat and cap have the same fixed colours as the figure in story/portrait1.png,
        // whatever the seed. Change them in both places, so that the two still show one man.
        disc(g, 40, 42, 15, Colour{0.93, 0.76, 0.62});
        box(g, 22, 60, 36, 33, Colour{0.2, 0.22, 0.3});
        cairo_move_to(g, 26, 44);
        cairo_curve_to(g, 28, 64, 52, 64, 54, 44);
        set(g, Colour{0.55, 0.5, 0.45});
        cairo_fill(g);
        box(g, 25, 22, 30, 9, Colour{0.1, 0.12, 0.25});
    });
    art.picture("img/scene/drawer.png", 110, 40, [&](cairo_t* g) {
        box(g, 0, 0, 110, 40, p.wood);
        cairo_rectangle(g, 4, 4, 102, 32);
        outline(g, 2, shade(p.wood, 0.7));
        disc(g, 55, 20, 5, p.brass);
    });
    // As wide as drawer.png but 20 pixels taller: the upper half shows the dark inside, the lower
    // half the front, whose knob moves from y 20 to 45.
    art.picture("img/scene/drawer_open.png", 110, 60, [&](cairo_t* g) {
        box(g, 0, 0, 110, 30, shade(p.wood, 0.45));
        box(g, 0, 30, 110, 30, p.wood);
        disc(g, 55, 45, 5, p.brass);
    });
    art.picture("img/scene/glint.png", 30, 30, [&](cairo_t* g) {
        glow(g, 15, 15, 12, Colour{1, 1, 0.8}, 0.9);
        line(g, 15, 1, 15, 29, 1.5, Colour{1, 1, 1});
        line(g, 1, 15, 29, 15, 1.5, Colour{1, 1, 1});
    });
    art.picture("img/scene/chest.png", 120, 90, [&](cairo_t* g) {
        roundedRect(g, 2, 4, 116, 40, 14);
        set(g, p.wood);
        cairo_fill(g);
        // Begins at y 30, where the lower corners of the lid, with radius 14 and ending at 44,
        // start to round, and so hides them.
        box(g, 2, 30, 116, 58, p.wood);
        for (const double x : {14.0, 98.0})
            box(g, x, 4, 8, 84, p.iron);
        box(g, 2, 36, 116, 6, p.iron);
        box(g, 50, 40, 20, 24, p.brass);
        disc(g, 60, 49, 3, Colour{0.1, 0.1, 0.1});
        box(g, 59, 49, 2, 8, Colour{0.1, 0.1, 0.1});
    });
    art.picture("img/scene/chest_open.png", 120, 110, [&](cairo_t* g) {
        // The lid stands open behind the chest, which shows its gold inside.
        box(g, 6, 0, 108, 40, shade(p.wood, 0.8));
        box(g, 6, 34, 108, 8, p.iron);
        // The body ends at y 108 of 110, as the closed chest's ends at 88 of 90. Both pictures
        // thus leave 2 pixels below and line up when their lower edges do.
        box(g, 2, 42, 116, 66, p.wood);
        box(g, 8, 44, 104, 14, Colour{0.25, 0.15, 0.08});
        glow(g, 60, 50, 40, Colour{1, 0.85, 0.3}, 0.7);
        for (const double x : {14.0, 98.0})
            box(g, x, 42, 8, 66, p.iron);
    });
    art.picture("img/scene/sparkle.png", 160, 40, [&](cairo_t* g) {
        for (int frame = 0; frame < 4; ++frame) {
            const double cx = frame * 40 + 20;
            // The radii are 6, 16, 10 and 16, which makes the sparkle flicker instead of growing
            // evenly. A radius must stay below 20, or the glow would reach into the neighbouring
            // 40 pixel frame.
            const double r = 6 + frame % 2 * 10 + (frame == 2 ? 4 : 0);
            glow(g, cx, 20, r, Colour{1, 0.95, 0.6}, 1);
            line(g, cx - r, 20, cx + r, 20, 1.5, Colour{1, 1, 1});
            line(g, cx, 20 - r, cx, 20 + r, 1.5, Colour{1, 1, 1});
        }
    });
    art.picture("img/scene/moneybox.png", 70, 60, [&](cairo_t* g) {
        // A pig with a slot in its back.
        const Colour pink{0.95, 0.62, 0.68};
        // The legs come before the body, which hides their upper ends.
        for (const double x : {20.0, 46.0})
            box(g, x, 44, 8, 14, shade(pink, 0.8));
        cairo_save(g);
        cairo_translate(g, 35, 32);
        cairo_scale(g, 28, 18);
        cairo_arc(g, 0, 0, 1, 0, 2 * PI);
        cairo_restore(g);
        set(g, pink);
        cairo_fill(g);
        disc(g, 62, 32, 6, shade(pink, 0.85));
        disc(g, 60, 30, 1.2, Colour{0.3, 0.1, 0.1});
        disc(g, 60, 34, 1.2, Colour{0.3, 0.1, 0.1});
        cairo_move_to(g, 46, 16);
        cairo_line_to(g, 54, 8);
        cairo_line_to(g, 54, 20);
        set(g, shade(pink, 0.8));
        cairo_fill(g);
        disc(g, 50, 25, 2, Colour{0.1, 0.1, 0.1});
        box(g, 28, 14, 14, 3, Colour{0.2, 0.1, 0.1});
    });
}

void tower(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/loc2.png", 800, 900, [&](cairo_t* g) {
        stones(art, g, 0, 0, 800, 900, p.stone);
        // Light falling down the shaft, darker towards its foot.
        cairo_pattern_t* dark = cairo_pattern_create_linear(0, 0, 0, 900);
        cairo_pattern_add_color_stop_rgba(dark, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(dark, 1, 0, 0, 0, 0.45);
        // The shadow is painted over the stones alone. The window and the stairs follow later and
        // so keep their full colours at any height.
        cairo_set_source(g, dark);
        cairo_paint(g);
        cairo_pattern_destroy(dark);
        windowWithSea(art, g, 360, 30, 100, 70);
        // The spiral stairs: steps climbing from the foot on the left to the landing on the right.
        for (int step = 0; step < 12; ++step) {
            // Each step goes 48 to the right and 30 up, from (60, 860) to (588, 530). One more
            // rise of 30 reaches the top of the landing at y 500, so number, rise and landing must
            // be changed together.
            const double x = 60 + step * 48;
            const double y = 860 - step * 30;
            box(g, x, y, 70, 14, p.wood);
            box(g, x, y + 14, 70, 6, shade(p.wood, 0.6));
        }
        box(g, 0, 500, 800, 14, p.darkWood); // the landing
        box(g, 0, 880, 800, 20, p.darkWood); // the floor at the foot
        // The shelf for the candles.
        box(g, 300, 300, 200, 10, p.darkWood);
    });
    art.picture("img/scene/ring.png", 60, 30, [&](cairo_t* g) {
        for (int i = 0; i < 2; ++i) {
            cairo_new_sub_path(g);
            // The arcs lie on the left and right of the upper half, mirrored about the vertical,
            // and leave the middle free. The outer radius of 15 is all that fits above y 15.
            cairo_arc(g, 30, 15, 8 + i * 7, -PI * 0.9, -PI * 0.6);
            outline(g, 2.5, Colour{1, 0.9, 0.3});
            cairo_new_sub_path(g);
            cairo_arc(g, 30, 15, 8 + i * 7, -PI * 0.4, -PI * 0.1);
            outline(g, 2.5, Colour{1, 0.9, 0.3});
        }
    });
    art.picture("img/scene/phone.png", 90, 80, [&](cairo_t* g) {
        box(g, 20, 10, 50, 66, p.wood);
        disc(g, 34, 10, 8, p.brass);
        disc(g, 56, 10, 8, p.brass);
        disc(g, 45, 46, 14, Colour{0.1, 0.1, 0.1});
        disc(g, 45, 46, 5, Colour{0.9, 0.9, 0.85});
        for (int i = 0; i < 10; ++i) {
            // Ten holes 30 degrees apart run clockwise from -60 to 210 degrees. The two missing
            // places, at 240 and 270, leave the dial's gap at the top left.
            const double a = i * PI / 6 - PI / 3;
            disc(g, 45 + 10 * std::cos(a), 46 + 10 * std::sin(a), 2, Colour{0.9, 0.9, 0.85});
        }
        // The handset on its hook at the side.
        box(g, 72, 18, 6, 40, Colour{0.1, 0.1, 0.1});
        box(g, 68, 14, 14, 10, Colour{0.1, 0.1, 0.1});
        line(g, 75, 58, 62, 76, 1.5, Colour{0.1, 0.1, 0.1});
    });
    art.picture("img/scene/flame.png", 16, 24, [&](cairo_t* g) {
        cairo_move_to(g, 8, 0);
        // Two curves mirrored about x 8 meet at the tip (8, 0) and the foot (8, 23), so the shape
        // is closed without a further line.
        cairo_curve_to(g, 16, 12, 14, 23, 8, 23);
        cairo_curve_to(g, 2, 23, 0, 12, 8, 0);
        set(g, Colour{1, 0.6, 0.1});
        cairo_fill(g);
        disc(g, 8, 16, 4, Colour{1, 0.95, 0.6});
    });
    art.picture("img/scene/candle.png", 20, 50, [&](cairo_t* g) {
        box(g, 6, 2, 8, 40, Colour{0.97, 0.95, 0.88});
        line(g, 10, 0, 10, 4, 1.5, Colour{0.1, 0.1, 0.1});
        box(g, 1, 42, 18, 6, p.brass);
    });
    art.picture("img/scene/light.png", 80, 80, [&](cairo_t* g) { glow(g, 40, 40, 40, Colour{1, 0.92, 0.55}, 0.9); });
    art.picture("img/scene/lamp.png", 40, 60, [&](cairo_t* g) {
        box(g, 17, 0, 6, 24, p.iron);
        disc(g, 20, 38, 16, Colour{0.92, 0.92, 0.8}, 0.9);
        cairo_new_sub_path(g);
        cairo_arc(g, 20, 38, 16, 0, 2 * PI);
        outline(g, 2, p.iron);
        box(g, 12, 52, 16, 6, p.iron);
    });
    art.picture("img/scene/gull.png", 50, 30, [&](cairo_t* g) {
        cairo_save(g);
        cairo_translate(g, 25, 20);
        cairo_scale(g, 14, 8);
        cairo_arc(g, 0, 0, 1, 0, 2 * PI);
        cairo_restore(g);
        set(g, Colour{0.97, 0.97, 0.97});
        cairo_fill(g);
        disc(g, 38, 13, 6, Colour{0.97, 0.97, 0.97});
        cairo_move_to(g, 43, 12);
        cairo_line_to(g, 50, 14);
        cairo_line_to(g, 43, 15);
        set(g, Colour{1, 0.7, 0.1});
        cairo_fill(g);
        // The wing comes after the body and lies over it. As with the beak, the fill itself closes
        // the triangle.
        cairo_move_to(g, 12, 18);
        cairo_line_to(g, 22, 12);
        cairo_line_to(g, 30, 20);
        set(g, Colour{0.55, 0.58, 0.62});
        cairo_fill(g);
        disc(g, 40, 12, 1.2, Colour{0, 0, 0});
    });
}

void cellar(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/loc3.png", 800, 520, [&](cairo_t* g) {
        stones(art, g, 0, 0, 800, 520, shade(p.stone, 0.6));
        box(g, 0, 430, 800, 90, shade(p.floor, 0.6));
        // The arch of the passage, dark behind the curtain.
        cairo_move_to(g, 300, 420);
        cairo_line_to(g, 300, 200);
        // Starts at (300, 200), exactly where the left side ends, and passes over the top to (500,
        // 200), so the sides join without a corner.
        cairo_arc(g, 400, 200, 100, PI, 2 * PI);
        cairo_line_to(g, 500, 420);
        cairo_close_path(g);
        set(g, Colour{0.03, 0.03, 0.04});
        cairo_fill(g);
        // Barrels.
        for (const double x : {90.0, 640.0}) {
            roundedRect(g, x, 300, 90, 130, 20);
            set(g, p.wood);
            cairo_fill(g);
            for (const double y : {320.0, 408.0})
                box(g, x, y, 90, 6, p.iron);
        }
        glow(g, 400, 60, 90, Colour{1, 0.8, 0.4}, 0.25);
    });
    const auto curtain = [&](cairo_t* g, double from, double to) {
        // Each fold is 20 wide and dark at both edges, so neighbours meet in shadow. The span
        // should be a multiple of 20, or the last fold runs past its end. The closed curtain has
        // ten folds, the open one two on either side with a clear gap of 120 between.
        for (double x = from; x < to; x += 20) {
            cairo_pattern_t* fold = cairo_pattern_create_linear(x, 0, x + 20, 0);
            cairo_pattern_add_color_stop_rgb(fold, 0, p.cloth.r * 0.6, p.cloth.g * 0.6, p.cloth.b * 0.6);
            cairo_pattern_add_color_stop_rgb(fold, 0.5, p.cloth.r, p.cloth.g, p.cloth.b);
            cairo_pattern_add_color_stop_rgb(fold, 1, p.cloth.r * 0.6, p.cloth.g * 0.6, p.cloth.b * 0.6);
            cairo_set_source(g, fold);
            cairo_rectangle(g, x, 8, 20, 292);
            cairo_fill(g);
            cairo_pattern_destroy(fold);
        }
        // The rail spans the whole picture whatever the range and covers the upper ends of the
        // folds, which begin at y 8. The open curtain paints it twice in the same opaque colour,
        // which changes nothing.
        box(g, 0, 0, 200, 10, p.brass);
    };
    art.picture("img/scene/curtain.png", 200, 300, [&](cairo_t* g) { curtain(g, 0, 200); });
    art.picture("img/scene/curtain_open.png", 200, 300, [&](cairo_t* g) {
        curtain(g, 0, 40);
        curtain(g, 160, 200);
    });
}

void workshop(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/loc4.png", 800, 520, [&](cairo_t* g) {
        boards(art, g, 0, 0, 800, 400, 40, shade(p.wood, 1.2));
        boards(art, g, 0, 400, 800, 120, 30, p.floor);
        // The bench and the broken lens on it: six-sided pieces.
        box(g, 150, 300, 500, 20, p.darkWood);
        box(g, 170, 320, 16, 110, p.darkWood);
        box(g, 614, 320, 16, 110, p.darkWood);
        for (int i = 0; i < 5; ++i) {
            const double cx = 260 + i * 70;
            // Corner 0 of the hexagon; the loop adds corners 1 to 5 at steps of 60 degrees. With
            // 22 across and only 11 in height the piece looks as if lying flat. Its lowest point,
            // about 294.5, stays above the bench's top at 300.
            cairo_move_to(g, cx + 22, 285);
            for (int k = 1; k < 6; ++k)
                cairo_line_to(g, cx + 22 * std::cos(k * PI / 3), 285 + 11 * std::sin(k * PI / 3));
            cairo_close_path(g);
            set(g, Colour{0.7, 0.85, 0.95}, 0.8);
            cairo_fill(g);
        }
        // Tools on the wall.
        line(g, 200, 120, 200, 220, 6, p.darkWood);
        box(g, 185, 110, 30, 18, p.iron);
        line(g, 300, 110, 340, 220, 5, p.iron);
        cairo_new_sub_path(g);
        cairo_arc(g, 480, 160, 40, 0, 2 * PI);
        outline(g, 6, p.iron);
    });
}

void gallery(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/loc5.png", 800, 520, [&](cairo_t* g) {
        box(g, 0, 0, 800, 520, p.night);
        // The positions come from the star's number and so are the same for any seed: star 6
        // stands at 822 % 800 = 22 and 354 % 300 = 54. Only the tint is drawn at random. The
        // heights stay below 300, above the sea that begins at 330.
        for (int star = 0; star < 60; ++star)
            disc(g, (star * 137) % 800, (star * 59) % 300, 1.2, Colour{1, 1, art.random.between(0.7, 1.0)});
        box(g, 0, 330, 800, 190, p.sea);
        // The great lamp behind its glass, and the railing of the gallery.
        box(g, 310, 60, 180, 300, shade(p.iron, 0.8));
        box(g, 325, 80, 150, 220, Colour{0.7, 0.85, 0.95});
        disc(g, 400, 190, 40, Colour{0.55, 0.5, 0.35});
        // The railing follows the lamp and the sea because it stands in front of them; a post
        // comes every 40 pixels.
        box(g, 0, 400, 800, 10, p.iron);
        for (int x = 10; x < 800; x += 40)
            box(g, x, 400, 6, 120, p.iron);
        // The switchboard box on the left.
        box(g, 90, 200, 120, 160, p.darkWood);
        for (int i = 0; i < 3; ++i)
            disc(g, 120 + i * 30, 260, 8, p.brass);
    });
}

// The story pictures: the letter whole and read, and the keeper's father at the lamp.
void stories(Art& art)
{
    const Palette& p = art.colours;
    art.picture("img/scene/story/letter1.png", 400, 240, [&](cairo_t* g) {
        boards(art, g, 0, 0, 400, 240, 40, p.darkWood);
        box(g, 110, 20, 180, 200, p.paper);
        // Three thin lines mark where the pieces of the letter meet: one with a bend running down
        // the sheet, one across it. The writing is drawn over them.
        line(g, 200, 20, 185, 120, 1, shade(p.paper, 0.6));
        line(g, 185, 120, 210, 220, 1, shade(p.paper, 0.6));
        line(g, 110, 120, 290, 115, 1, shade(p.paper, 0.6));
        for (int row = 0; row < 10; ++row)
            line(g, 125, 40 + row * 16, 275, 40 + row * 16, 1.5, Colour{0.2, 0.2, 0.45}, 0.8);
    });
    art.picture("img/scene/story/letter2.png", 400, 240, [&](cairo_t* g) {
        stones(art, g, 0, 0, 400, 240, p.stone);
        box(g, 120, 150, 160, 10, p.darkWood);
        for (const double x : {160.0, 240.0}) {
            box(g, x - 5, 100, 10, 50, Colour{0.97, 0.95, 0.88});
            glow(g, x, 92, 20, Colour{1, 0.7, 0.2}, 0.9);
        }
        cairo_save(g);
        // Reuses the thing from the search list. Its 48 wide box starts at x 176 and so is centred
        // on 200, the middle of the picture.
        cairo_translate(g, 176, 170);
        match(g, p);
        cairo_restore(g);
    });
    art.picture("img/scene/story/portrait1.png", 400, 240, [&](cairo_t* g) {
        box(g, 0, 0, 400, 240, p.night);
        // Painted before the tower and its lamp, so the light lies behind them and only brightens
        // the night around.
        glow(g, 270, 70, 120, Colour{1, 0.9, 0.5}, 0.6);
        box(g, 240, 60, 60, 180, Colour{0.95, 0.95, 0.92});
        disc(g, 270, 50, 24, Colour{1, 0.9, 0.5});
        disc(g, 130, 120, 18, Colour{0.93, 0.76, 0.62});
        box(g, 108, 138, 44, 102, Colour{0.2, 0.22, 0.3});
        box(g, 112, 96, 36, 10, Colour{0.1, 0.12, 0.25});
    });
}

// The name plates of the rooms, in each language.
void signs(Art& art)
{
    struct Sign {
        const char* en;
        const char* de;
    };
    // The order must follow the room pictures: entry i belongs to sign i + 1 and to loc i + 1, so
    // the study is number 1 and the gallery number 5. A new room also needs the loop's bound
    // raised.
    const Sign names[] = {
        {"Study", "Stube"}, {"Tower", "Turm"}, {"Cellar", "Keller"}, {"Workshop", "Werkstatt"}, {"Gallery", "Galerie"}};
    for (int i = 0; i < 5; ++i) {
        for (const bool german : {false, true}) {
            // The language folder comes first in the path, as in de/img/scene/sign2.png for the
            // tower. The rest of the name is the same in both languages.
            const std::string file =
                std::string(german ? "de" : "en") + "/img/scene/sign" + std::to_string(i + 1) + ".png";
            art.picture(file, 160, 36, [&](cairo_t* g) {
                roundedRect(g, 1, 1, 158, 34, 6);
                set(g, art.colours.wood);
                cairo_fill_preserve(g);
                outline(g, 2, art.colours.darkWood);
                // (80, 18) is the middle of the 160 × 36 plate. The text is not fitted to the
                // plate, so a longer name needs a smaller size or a wider picture.
                text(g, german ? names[i].de : names[i].en, 80, 18, 18, art.colours.paper);
            });
        }
    }
}

} // namespace

// Ends with 0 when every picture was saved, 1 when at least one was not, and 2 when the arguments
// could not be read and nothing was drawn.
int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    // One Art serves the whole run, so all pictures share its palette, its generator and its ok
    // flag.
    Art art(arguments->folder.string(), arguments->seed);
    // The order of these calls is part of the result. From interfacePictures to stories they draw
    // their grain from one sequence, so swapping two of them changes the pictures for a given
    // seed. Only items and signs take no random numbers and could be moved freely.
    items(art);
    interfacePictures(art);
    study(art);
    tower(art);
    cellar(art);
    workshop(art);
    gallery(art);
    stories(art);
    signs(art);
    return art.ok ? 0 : 1;
}
