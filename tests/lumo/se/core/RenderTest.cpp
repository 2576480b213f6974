/*
 * Tests the Cairo-backed render by drawing on small off-screen images and comparing the pixels
 * read back. A Canvas ties an image to its render and resets it; a test then sets state, draws,
 * and looks at single pixels, at a text map of the coverage or at the whole pixel list. Expected
 * values are either worked out by hand in tables of cases or taken from a second canvas drawn
 * another way. State lives in the render, so tables mostly take a new Canvas per case, and a
 * change of quality or aliasing is followed by reset() before anything is drawn.
 */
#include "lumo/se/core/Render.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/geom/Rectangle2D.h"
#include "lumo/se/core/GradientPaint.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/core/Pixels.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/core/TexturePaint.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/PngFile.h"

#include "PixelChecks.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using lumo::core::IllegalArgumentException;
using lumo::core::IllegalStateException;
using lumo::geom::AffineTransform;
using lumo::geom::Point;
using lumo::geom::Rectangle;
using lumo::se::core::GradientPaint;
using lumo::se::core::Image;
using lumo::se::core::Pixels;
using lumo::se::core::Render;
using lumo::se::core::RenderImage;
using lumo::se::core::TexturePaint;
using State = lumo::core::Render::State;

using lumo::test::near;

namespace {

using Map = std::vector<std::string>;

// All five are opaque, so premultiplying leaves their channels as they are and they can be
// compared exactly after drawing.
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t GREEN = 0xFF00FF00;
constexpr std::uint32_t BLUE = 0xFF0000FF;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLACK = 0xFF000000;

// Colours go into the render as signed values with the same bits, so 0xFF0000FF is passed, and
// logged, as -16776961.
std::int32_t argb(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// An off-screen image with its render, reset as at the start of a frame.
struct Canvas {
    // The cast to a reference throws std::bad_cast if the image hands out some other kind of
    // render, so r is bound to a valid object once the constructor has run.
    Canvas(std::int32_t w, std::int32_t h)
        : image(RenderImage::CreateImage(w, h)), handle(image->getRender()), r(dynamic_cast<Render&>(*handle))
    {
        // From here the colour is transparent and the transform the identity. A test that fills a
        // shape without setting a colour first leaves no trace.
        r.reset();
    }

    std::uint32_t at(std::int32_t x, std::int32_t y) const { return static_cast<std::uint32_t>(image->getRGB(x, y)); }

    // One text per row: '#' an opaque pixel, '.' a transparent one, '+' anything between.
    Map coverage() const
    {
        Map rows;
        for (std::int32_t y = 0; y < image->getHeight(); ++y) {
            std::string row;
            for (std::int32_t x = 0; x < image->getWidth(); ++x) {
                // Alpha alone decides the character, so a map tells where something was drawn but
                // not in which colour. On a canvas filled with an opaque colour it is '#'
                // throughout until something is cleared.
                const std::uint32_t a = at(x, y) >> 24;
                row += a == 255 ? '#' : a == 0 ? '.' : '+';
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<std::uint32_t> pixels() const
    {
        // Row by row from the top left, width · height values; the copy into unsigned keeps the
        // bits of each one.
        const auto values = image->getRGB(0, 0, image->getWidth(), image->getHeight());
        return {values.begin(), values.end()};
    }

    void fill(std::uint32_t colour)
    {
        // Clip and colour are put back afterwards, so a test can fill in the middle of its own
        // setup. Transform, alpha and XOR mode still apply to the fill, which is why the tests
        // call this before they change any of those.
        r.save(State::CLIP | State::COLOR);
        r.setClip(nullptr);
        r.setColor(argb(colour));
        r.fillRect(0, 0, image->getWidth(), image->getHeight());
        r.restore(State::CLIP | State::COLOR);
    }

    // The order of these members matters: they are initialised from top to bottom, handle is
    // fetched from image, and r refers to the object that handle keeps alive.
    std::shared_ptr<RenderImage> image;
    std::shared_ptr<lumo::core::Render> handle;
    Render& r;
};

// A pixel buffer of the straight values, row by row.
std::shared_ptr<lumo::core::Image> picture(std::int32_t w, std::int32_t h, const std::vector<std::uint32_t>& values)
{
    // createImage is called on an existing image, so a 1 × 1 one is made just for the call. The
    // values are straight ARGB, w · h of them, with row 0 first.
    return Image::CreateImage(1, 1)->createImage(w, h, std::vector<std::int32_t>(values.begin(), values.end()));
}

// Pixels covered in part are left out, so a rectangle that missed the pixel grid would give too
// small a count.
std::size_t opaqueCount(const Canvas& c)
{
    std::size_t n = 0;
    for (const std::string& row : c.coverage())
        n += static_cast<std::size_t>(std::count(row.begin(), row.end(), '#'));
    return n;
}

} // namespace

// ---- saving and restoring by mask

TEST(RenderSaveRestore, ClipAndTransformComeBackOnlyWhenTheirMaskSaysSo)
{
    {
        Canvas c(12, 12);
        c.r.save(State::CLIP);
        c.r.translate(4, 4);
        c.r.clipRect(0, 0, 4, 4);
        c.r.restore(State::CLIP);
        // the clip is gone, the translation stays
        EXPECT_EQ(c.r.getClip(), nullptr);
        EXPECT_EQ(c.r.getTransform(), AffineTransform::getTranslateInstance(4, 4));
        c.r.setColor(argb(RED));
        // The translation outlives the restore, so this lands on device pixels (4, 4) to (5, 5).
        // With the clip still in force the result would be the same, hence the separate check that
        // getClip() is null.
        c.r.fillRect(0, 0, 2, 2);
        EXPECT_EQ(c.at(4, 4), RED);
        EXPECT_EQ(c.at(3, 3), 0U);
        EXPECT_EQ(opaqueCount(c), 4U);
    }
    {
        Canvas c(12, 12);
        c.r.save(State::TRANSFORM);
        c.r.translate(4, 4);
        // Made under the translation by (4, 4), so it covers device pixels 4 to 7 both ways.
        c.r.clipRect(0, 0, 4, 4);
        c.r.restore(State::TRANSFORM);
        // the transform is back, the clip stays where it was put on the device
        EXPECT_TRUE(c.r.getTransform().isIdentity());
        Rectangle bounds;
        c.r.getClip(bounds);
        EXPECT_EQ(bounds.toString(), Rectangle(4, 4, 4, 4).toString());
        c.r.setColor(argb(RED));
        c.r.fillRect(0, 0, 12, 12);
        EXPECT_EQ(c.coverage(), (Map{"............", "............", "............", "............", "....####....",
                                     "....####....", "....####....", "....####....", "............", "............",
                                     "............", "............"}));
    }
}

// Two colours are in play: the one that fills, which the restore brings back as red, and the one
// the render remembers for its log note, which the restore leaves at blue.
TEST(RenderSaveRestore, ColourAndClipComeBackWhileTheRememberedColourStays)
{
    Canvas c(8, 8);
    c.r.setColor(argb(RED));
    c.r.setClip(0, 0, 4, 4);
    c.r.save(State::COLOR | State::CLIP);
    c.r.setColor(argb(BLUE));
    c.r.clipRect(0, 0, 2, 2);
    c.r.restore(State::COLOR | State::CLIP);
    c.r.fillRect(0, 0, 8, 8);
    EXPECT_EQ(c.at(3, 3), RED);
    EXPECT_EQ(c.at(4, 4), 0U);
    // 4 × 4 pixels of the restored clip. The inner clip would have left 4 pixels, and no clip at
    // all 64.
    EXPECT_EQ(opaqueCount(c), 16U);

    // The note of leaving XOR mode shows the remembered colour: the one set in between.
    lumo::test::LogCapture log;
    c.r.setPaintMode();
    EXPECT_NE(log.text().find("XOR( ) : " + std::to_string(argb(BLUE))), std::string::npos) << log.text();
}

TEST(RenderSaveRestore, FontComesBackOnlyWithItsMask)
{
    Canvas c(4, 4);
    cairo_t* g = c.r.getGraphics();
    cairo_select_font_face(g, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(g, 10);
    // cairo_get_font_face returns a borrowed pointer. The extra reference keeps the face alive
    // until the end of the test, so the address compared there cannot have been reused by a newer
    // face.
    const lumo::se::core::CairoFontFace before(cairo_font_face_reference(cairo_get_font_face(g)));
    c.r.save(State::FONT);
    cairo_select_font_face(g, "monospace", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(g, 30);
    // Nested inside the font save with all the other states. It has to be undone first, because a
    // restore is matched against the latest save.
    c.r.save(State::ALL & ~State::FONT);
    c.r.restore(State::ALL & ~State::FONT);
    cairo_matrix_t m;
    cairo_get_font_matrix(g, &m);
    EXPECT_EQ(m.xx, 30.0); // the other states leave the font alone
    c.r.restore(State::FONT);
    cairo_get_font_matrix(g, &m);
    // cairo_set_font_size(g, 10) sets a font matrix that scales by 10 both ways, so xx and yy show
    // the size in force.
    EXPECT_EQ(m.xx, 10.0);
    EXPECT_EQ(m.yy, 10.0);
    EXPECT_EQ(cairo_get_font_face(g), before.get());
}

TEST(RenderSaveRestore, RestoreMustMatchItsSave)
{
    struct Case {
        std::int32_t save;
        std::int32_t restore;
        bool fails;
    };
    // The masks are compared by the states they name: the order of the bits makes no difference,
    // and ALPHA and COMPOSITE stand for the same state. Naming fewer states than were saved, or
    // different ones, is an error.
    const Case cases[] = {
        {State::COLOR, State::COLOR, false},
        {State::ALPHA, State::COMPOSITE, false}, // two names of one state
        {State::ALPHA | State::COMPOSITE, State::ALPHA, false},
        {State::ALL, State::ALL, false},
        {State::COLOR | State::CLIP, State::CLIP | State::COLOR, false},
        {State::COLOR, State::CLIP, true},
        {State::ALL, State::COLOR, true},
        {State::CLIP | State::TRANSFORM, State::CLIP, true},
    };
    for (const Case& k : cases) {
        Canvas c(2, 2);
        c.r.save(k.save);
        if (k.fails) {
            EXPECT_THROW(c.r.restore(k.restore), IllegalStateException) << k.save << " / " << k.restore;
            // the failed restore popped nothing
            EXPECT_NO_THROW(c.r.restore(k.save));
        } else {
            EXPECT_NO_THROW(c.r.restore(k.restore)) << k.save << " / " << k.restore;
        }
        // Either branch above has used up the one save by now, so even the right mask finds
        // nothing to restore.
        EXPECT_THROW(c.r.restore(k.save), IllegalStateException) << "more restores than saves";
    }
}

TEST(RenderSaveRestore, CompositeStateEndsXorModeAndAlpha)
{
    Canvas c(4, 1);
    c.fill(WHITE);
    c.r.save(State::COMPOSITE);
    c.r.setAlpha(0.5F);
    c.r.setXORMode(argb(WHITE));
    c.r.restore(State::COMPOSITE);
    EXPECT_EQ(c.r.getAlpha(), 1.0F);
    c.r.setColor(argb(BLUE));
    c.r.fillRect(0, 0, 2, 1);
    EXPECT_EQ(c.at(0, 0), BLUE); // drawn over, not XOR-ed
    EXPECT_EQ(c.at(2, 0), WHITE);
}

// ---- clip

TEST(RenderClip, IntersectionIsExact)
{
    struct Case {
        const char* name;
        std::vector<Rectangle> clips;
        Rectangle bounds; // 0 × 0 for an empty clip
    };
    // Clips given one after another intersect. For "three", x 0 to 9 becomes 2 to 9 and then 2 to
    // 3, while y 0 to 9 becomes 3 to 6, which is the rectangle (2, 3, 2, 4). Rectangles that
    // merely touch share no pixel, and a negative size counts as empty.
    const Case cases[] = {
        {"overlap", {{2, 2, 10, 10}, {6, 6, 10, 10}}, {6, 6, 6, 6}},
        {"inside", {{0, 0, 16, 16}, {3, 4, 5, 6}}, {3, 4, 5, 6}},
        {"disjoint", {{0, 0, 4, 4}, {8, 8, 4, 4}}, {0, 0, 0, 0}},
        {"edge to edge", {{0, 0, 4, 4}, {4, 0, 4, 4}}, {0, 0, 0, 0}},
        {"three", {{0, 0, 10, 10}, {2, 0, 10, 10}, {0, 3, 4, 4}}, {2, 3, 2, 4}},
        {"negative size", {{0, 0, 10, 10}, {5, 5, -2, 3}}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        Canvas c(16, 16);
        for (const Rectangle& clip : k.clips)
            c.r.clipRect(clip.x, clip.y, clip.width, clip.height);
        // Starts with a size that no case expects, so a getClip that left the rectangle alone
        // would be noticed.
        Rectangle bounds(0, 0, 99, 99);
        c.r.getClip(bounds);
        EXPECT_EQ(bounds.width, k.bounds.width) << k.name;
        EXPECT_EQ(bounds.height, k.bounds.height) << k.name;
        // For an empty clip the size alone is checked; where its corner lies is left open.
        if (k.bounds.width > 0) {
            EXPECT_EQ(bounds.toString(), k.bounds.toString()) << k.name;
        }
        // an empty clip is still a clip: not the "no clip" of null
        ASSERT_NE(c.r.getClip(), nullptr) << k.name;
        c.r.setColor(argb(RED));
        c.r.fillRect(0, 0, 16, 16);
        // Filling the whole canvas turns the clip into pixels. The count fixes the area and the
        // two opposite corners below fix its place.
        EXPECT_EQ(opaqueCount(c), static_cast<std::size_t>(k.bounds.width * k.bounds.height)) << k.name;
        if (k.bounds.width > 0) {
            EXPECT_EQ(c.at(k.bounds.x, k.bounds.y), RED) << k.name;
            EXPECT_EQ(c.at(k.bounds.x + k.bounds.width - 1, k.bounds.y + k.bounds.height - 1), RED) << k.name;
        }
    }
}

TEST(RenderClip, EmptyRectangleRemovesTheClipButAnEmptyAreaClipsAll)
{
    const Rectangle empty(3, 3, 0, 5);
    // The cast gives both entries one type; nullptr and &empty side by side would not let the
    // list's element type be deduced.
    for (const Rectangle* removal : {static_cast<const Rectangle*>(nullptr), &empty}) {
        Canvas c(8, 8);
        c.r.setClip(0, 0, 2, 2);
        c.r.setClip(removal);
        EXPECT_EQ(c.r.getClip(), nullptr);
        Rectangle bounds(7, 9, 5, 5);
        c.r.getClip(bounds);
        EXPECT_EQ(bounds.toString(), Rectangle(7, 9, 0, 0).toString()); // only the size is cleared
        c.r.setColor(argb(RED));
        // All 64 pixels of the 8 × 8 canvas are filled, so neither the old 2 × 2 clip nor the
        // empty rectangle has any hold left.
        c.r.fillRect(0, 0, 8, 8);
        EXPECT_EQ(opaqueCount(c), 64U);
    }
    // The four-number form sets the rectangle as it is: an empty one leaves nothing drawable.
    Canvas c(8, 8);
    c.r.setClip(3, 3, 0, 5);
    ASSERT_NE(c.r.getClip(), nullptr);
    EXPECT_TRUE(c.r.getClip()->getBounds().isEmpty());
    c.r.setColor(argb(RED));
    c.r.fillRect(0, 0, 8, 8);
    EXPECT_EQ(opaqueCount(c), 0U);
}

TEST(RenderClip, StaysOnTheDeviceWhenTheTransformChanges)
{
    Canvas c(16, 16);
    c.r.translate(4, 4);
    c.r.clipRect(0, 0, 4, 4);
    // The translations add up to (4 - 6, 4 + 2) = (-2, 6). The clip stays at device (4, 4), which
    // user space now sees at (4 + 2, 4 - 6) = (6, -2).
    c.r.translate(-6, 2);
    Rectangle bounds;
    c.r.getClip(bounds);
    EXPECT_EQ(bounds.toString(), Rectangle(6, -2, 4, 4).toString());
    const auto shape = c.r.getClip();
    // With nothing but translations involved, the clip comes back as a rectangle and not as a
    // general area; the rotated clip in the next test is the opposite case.
    ASSERT_NE(dynamic_cast<const lumo::geom::Rectangle2D*>(shape.get()), nullptr);
    EXPECT_EQ(shape->getBounds().toString(), Rectangle(6, -2, 4, 4).toString());
}

TEST(RenderClip, RotatedClipIsAnExactAreaThatCanBeSetAgain)
{
    Canvas c(16, 16);
    // A square of side 8 about (8, 8), turned by 45°: the diamond |x - 8| + |y - 8| <= 4·√2.
    c.r.setTransform(AffineTransform::getRotateInstance(std::numbers::pi / 4, 8, 8));
    c.r.clipRect(4, 4, 8, 8);
    c.r.setTransform(AffineTransform());
    const auto diamond = c.r.getClip();
    ASSERT_NE(diamond, nullptr);
    // Turned by 45° the clip is no longer parallel to the axes, so it must not be handed back as a
    // rectangle, which could describe its bounds but not its shape.
    EXPECT_EQ(dynamic_cast<const lumo::geom::Rectangle2D*>(diamond.get()), nullptr);
    EXPECT_TRUE(diamond->contains(8.0, 8.0));
    // 5 from the centre, within 4·√2 ≈ 5.66; the square before it turned began at y = 4 and would
    // not contain it.
    EXPECT_TRUE(diamond->contains(8.0, 3.0));
    EXPECT_FALSE(diamond->contains(4.5, 4.5)); // a corner of the square before it turned
    // The corner nearest the centre decides. For (5.5, 5.5) the distance is 2.5 + 2.5 = 5, inside
    // 5.66; for (4, 4) it is 4 + 4 = 8, outside, although that rectangle does overlap the
    // diamond's bounds.
    EXPECT_TRUE(diamond->intersects(0.0, 0.0, 5.5, 5.5));
    EXPECT_FALSE(diamond->intersects(0.0, 0.0, 4.0, 4.0));
    // The tips lie at 8 ± 5.66, about 2.34 and 13.66. Rounded outwards to whole numbers this is 2
    // to 14, a size of 12.
    EXPECT_EQ(diamond->getBounds().toString(), Rectangle(2, 2, 12, 12).toString());

    c.r.setClip(nullptr);
    c.r.translate(1, 0);
    c.r.setClip(*diamond); // taken in the user space of now: one pixel to the right
    c.r.setColor(argb(RED));
    // User x -1 to 15 is device x 0 to 16 under the translation, the full width, so the clip alone
    // decides what is drawn.
    c.r.fillRect(-1, 0, 16, 16);
    EXPECT_EQ(c.at(9, 8), RED);
    EXPECT_EQ(c.at(9, 4), RED); // pixel centre 0.5 + 3.5 from the centre (9, 8): inside 4·√2
    EXPECT_EQ(c.at(4, 4), 0U);  // 4.5 + 3.5: outside
    EXPECT_EQ(c.at(15, 15), 0U);

    // Clipping again by a disjoint rectangle leaves an empty area.
    c.r.clip(lumo::geom::Rectangle2D::Double(-1, 0, 2, 2));
    Rectangle bounds;
    // The rectangle covers device x 0 to 2, while the moved diamond begins at about 3.34, so the
    // two share nothing.
    c.r.getClip(bounds);
    EXPECT_EQ(bounds.width, 0);
}

// ---- alpha

TEST(RenderAlpha, CompositesSourceOverWithTheExtraAlpha)
{
    struct Case {
        std::uint32_t background;
        std::uint32_t colour;
        float alpha;
        std::uint32_t expected;
    };
    // The colour's strength is its own alpha times the extra one. For 0x80FF0000 at 0.5 that is
    // about 0.25, which leaves white's green and blue at 255 · 0.75 ≈ 191 = 0xBF. In the last row
    // green reaches 255 · 0.25 ≈ 64 = 0x40 and blue drops to 0xBF.
    const Case cases[] = {
        {0, RED, 0.5F, 0x80FF0000},
        {WHITE, RED, 0.5F, 0xFFFF8080},
        {WHITE, 0x80FF0000, 0.5F, 0xFFFFBFBF}, // the colour's own alpha and the extra one multiply
        {WHITE, RED, 1.0F, RED},
        {WHITE, RED, 0.0F, WHITE},
        {0xFF0000FF, 0xFF00FF00, 0.25F, 0xFF0040BF},
    };
    for (const Case& k : cases) {
        Canvas c(2, 2);
        c.fill(k.background);
        c.r.setAlpha(k.alpha);
        c.r.setColor(argb(k.colour));
        c.r.fillRect(0, 0, 1, 1);
        // Halves such as 127.5 may be rounded either way, so one step per channel is allowed. The
        // pixel at (1, 1) lies outside the rectangle and must be untouched.
        EXPECT_TRUE(near(c.at(0, 0), k.expected, 1)) << k.alpha;
        EXPECT_EQ(c.at(1, 1), k.background);
    }
}

TEST(RenderAlpha, AppliesToImagesAndPaintsToo)
{
    const auto blue = picture(2, 2, {BLUE, BLUE, BLUE, BLUE});
    // Five routes to the same picture: image drawing in three forms, a texture and a gradient. An
    // extra alpha that reached plain colours but missed one of these would show as solid blue.
    const std::function<void(Render&)> draws[] = {
        [&](Render& r) { r.drawImage(*blue, 0, 0); },
        [&](Render& r) { r.drawImage(*blue, 0, 0, 2, 2); },
        [&](Render& r) { r.drawImage(*blue, 0, 0, 2, 2, 0, 0, 2, 2); },
        [&](Render& r) {
            r.setPaint(std::make_shared<TexturePaint>(*blue));
            r.fillRect(0, 0, 2, 2);
        },
        [&](Render& r) {
            // Both ends have the same colour, so the gradient is flat and can share the expected
            // value of the other routes.
            r.setPaint(std::make_shared<GradientPaint>(0.0F, 0.0F, argb(BLUE), 2.0F, 0.0F, argb(BLUE)));
            r.fillRect(0, 0, 2, 2);
        },
    };
    int n = 0;
    for (const auto& draw : draws) {
        Canvas c(3, 3);
        c.fill(WHITE);
        c.r.setAlpha(0.25F);
        draw(c.r);
        // Blue at a quarter over white leaves red and green at 255 · 0.75 ≈ 191 = 0xBF, while blue
        // stays at 255 because both layers have it in full.
        EXPECT_TRUE(near(c.at(1, 1), 0xFFBFBFFF, 1)) << "draw " << n;
        EXPECT_EQ(c.at(2, 2), WHITE) << "draw " << n;
        ++n;
    }
}

TEST(RenderAlpha, OutsideTheUnitRangeFails)
{
    // NaN is neither below 0 nor above 1, so a check written as those two comparisons would let it
    // through. After each failure the alpha set before must still stand.
    for (const float bad :
         {-0.01F, 1.01F, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Canvas c(1, 1);
        c.r.setAlpha(0.5F);
        EXPECT_THROW(c.r.setAlpha(bad), IllegalArgumentException) << bad;
        EXPECT_EQ(c.r.getAlpha(), 0.5F);
    }
}

TEST(RenderAlpha, IsOneInXorMode)
{
    Canvas c(1, 1);
    c.r.setAlpha(0.5F);
    EXPECT_EQ(c.r.getAlpha(), 0.5F);
    // Entering XOR mode puts the reported alpha at 1 although 0.5 was set before it. An alpha set
    // after that is reported as given.
    c.r.setXORMode(argb(WHITE));
    EXPECT_EQ(c.r.getAlpha(), 1.0F);
    c.r.setAlpha(0.5F);
    EXPECT_EQ(c.r.getAlpha(), 0.5F);
}

// ---- XOR mode

TEST(RenderXor, FlipsTheColourBitsOfCoveredPixels)
{
    // flip = (red ^ white) without alpha = 0x00FFFF
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
        int tolerance;
    };
    // Worked for 0x123456: the flip 0x00FFFF leaves red at 12 and turns 34 into CB and 56 into A9.
    // Blue, 0x0000FF, becomes 0x00FF00, which is green.
    const Case cases[] = {
        {WHITE, RED, 0}, // the XOR colour becomes the colour
        {RED, WHITE, 0}, // and back
        {BLUE, GREEN, 0},
        {0xFF123456, 0xFF12CBA9, 0},
        {0x80FFFFFF, 0x80FF0000, 1}, // straight colour flipped, alpha kept
        {0, 0, 0},                   // nothing to flip where nothing is
    };
    // One column per case, on a canvas shared by all of them: the top row gets flipped and the
    // bottom row serves as the control.
    Canvas c(static_cast<std::int32_t>(std::size(cases)), 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        c.r.save(State::ALPHA | State::COLOR);
        // Drawn onto transparent pixels at full alpha, so each column holds its own "before"
        // value. The colour 0 leaves its column transparent.
        c.r.setColor(argb(cases[i].before));
        c.r.fillRect(static_cast<std::int32_t>(i), 0, 1, 2);
        c.r.restore(State::ALPHA | State::COLOR);
    }
    c.r.setColor(argb(RED));
    c.r.setClip(0, 0, static_cast<std::int32_t>(std::size(cases)), 1); // the second row stays as it was
    c.r.setXORMode(argb(WHITE));
    // Far larger than the canvas; the clip holds it to the top row.
    c.r.fillRect(0, 0, 100, 100);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto x = static_cast<std::int32_t>(i);
        EXPECT_TRUE(near(c.at(x, 0), cases[i].after, cases[i].tolerance)) << i;
        EXPECT_TRUE(near(c.at(x, 1), cases[i].before, 1)) << i;
    }
    // Drawn twice, opaque pixels are as before.
    c.r.fillRect(0, 0, 100, 100);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Flipping twice cancels out. Translucent pixels are left out because their colour passes
        // through premultiplied values, which can cost a step of rounding each time.
        if ((cases[i].before >> 24) == 255) {
            EXPECT_EQ(c.at(static_cast<std::int32_t>(i), 0), cases[i].before) << i;
        }
    }
}

TEST(RenderXor, OutlinesFlipTheSamePixelsPaintModeDraws)
{
    Canvas painted(8, 6);
    painted.r.setColor(argb(BLACK));
    painted.r.drawRect(1, 1, 4, 3);

    Canvas flipped(8, 6);
    // Black ^ white has every colour bit set, so each flip turns white into black and a second
    // flip would turn it back. The comparison below therefore also demands that pixels where two
    // edges meet are flipped just once.
    flipped.fill(WHITE);
    flipped.r.setColor(argb(BLACK));
    // In place before setXORMode, so that the notes of entering and of leaving the mode are both
    // caught.
    lumo::test::LogCapture log;
    flipped.r.setXORMode(argb(WHITE));
    flipped.r.drawRect(1, 1, 4, 3);
    flipped.r.setPaintMode();
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(flipped.at(x, y), painted.at(x, y) == BLACK ? BLACK : WHITE) << x << "," << y;
    }
    // back in paint mode
    flipped.r.fillRect(0, 0, 1, 1);
    EXPECT_EQ(flipped.at(0, 0), BLACK);
    const std::string text = log.text();
    EXPECT_NE(text.find("XOR(v) : " + std::to_string(argb(BLACK))), std::string::npos) << text;
    EXPECT_NE(text.find("XOR( ) : "), std::string::npos) << text;
}

// ---- colour and paints

TEST(RenderSource, TheLastColourOrPaintSetIsWhatFills)
{
    const auto tile = picture(1, 1, {GREEN});
    const auto texture = std::make_shared<TexturePaint>(*tile);
    struct Case {
        const char* name;
        std::function<void(Render&)> steps;
        std::uint32_t expected;
    };
    // Several cases set a value, set something else, then set the first value again. A render that
    // skipped the last call because the value equals the last colour, or the last paint, without
    // noticing the change in between would fill with the wrong source.
    const Case cases[] = {
        {"paint, colour, same paint",
         [](Render& r) {
             r.setPaint(argb(RED));
             r.setColor(argb(BLUE));
             r.setPaint(argb(RED));
         },
         RED},
        {"colour, paint, same colour",
         [](Render& r) {
             r.setColor(argb(BLUE));
             r.setPaint(argb(RED));
             r.setColor(argb(BLUE));
         },
         BLUE},
        {"texture, colour, same texture",
         [&](Render& r) {
             r.setPaint(texture);
             r.setColor(argb(BLUE));
             r.setPaint(texture);
         },
         GREEN},
        {"colour, texture, same colour",
         [&](Render& r) {
             r.setColor(argb(BLUE));
             r.setPaint(texture);
             r.setColor(argb(BLUE));
         },
         BLUE},
        {"restored colour, then the colour set before the restore",
         [](Render& r) {
             r.setColor(argb(RED));
             r.save(State::COLOR);
             r.setColor(argb(BLUE));
             // The source is red again here although the last colour set was blue, so the next
             // setColor(BLUE) has to take effect and not be taken for a repetition.
             r.restore(State::COLOR);
             r.setColor(argb(BLUE));
         },
         BLUE},
        {"restore brings back a texture",
         [&](Render& r) {
             r.setPaint(texture);
             r.save(State::COLOR);
             r.setColor(argb(BLUE));
             r.restore(State::COLOR);
         },
         GREEN},
        {"text in between",
         [](Render& r) {
             r.setColor(argb(RED));
             // Marks the text may leave do not matter, as the fill in the loop below covers the
             // whole canvas. What counts is that red is the source again after the text.
             r.drawString("x", 0, 0);
             r.setColor(argb(RED));
         },
         RED},
        {"reset makes it transparent",
         [](Render& r) {
             r.setColor(argb(RED));
             r.reset();
             r.setColor(0);
         },
         0},
    };
    for (const Case& k : cases) {
        Canvas c(2, 2);
        k.steps(c.r);
        c.r.fillRect(0, 0, 2, 2);
        EXPECT_EQ(c.at(1, 1), k.expected) << k.name;
    }
}

TEST(RenderPaint, TextureIsAnchoredAtTheUserOriginOfTheDrawing)
{
    // Opaque and different in red alone, so each device pixel can be traced to its texel: A and B
    // are the tile's top row, C and D its bottom row.
    constexpr std::uint32_t A = 0xFF100000;
    constexpr std::uint32_t B = 0xFF200000;
    constexpr std::uint32_t C = 0xFF300000;
    constexpr std::uint32_t D = 0xFF400000;
    const auto tile = picture(2, 2, {A, B, C, D});
    struct Case {
        const char* name;
        AffineTransform transform;
        std::vector<std::uint32_t> row0; // device pixels 0..3 of rows 0 and 1
        std::vector<std::uint32_t> row1;
    };
    // Each device pixel is taken back to user space and wrapped into the 2 × 2 tile. Translated by
    // (1, 1), device (0, 0) is user (-1, -1), which wraps to texel (1, 1), or D. Mirrored, the
    // centre of device pixel 0 is user x 4 - 0.5 = 3.5, which is column 1 of the tile, or B.
    const Case cases[] = {
        {"identity", AffineTransform(), {A, B, A, B}, {C, D, C, D}},
        {"translated", AffineTransform::getTranslateInstance(1, 1), {D, C, D, C}, {B, A, B, A}},
        {"scaled", AffineTransform::getScaleInstance(2, 2), {A, A, B, B}, {A, A, B, B}},
        {"mirrored", AffineTransform(-1, 0, 0, 1, 4, 0), {B, A, B, A}, {D, C, D, C}},
    };
    for (const Case& k : cases) {
        Canvas c(4, 2);
        c.r.setQuality(false); // nearest pixels, so a scaled texel keeps its value
        c.r.reset();
        c.r.setPaint(std::make_shared<TexturePaint>(*tile)); // set before the transform: anchored when drawn
        c.r.setTransform(k.transform);
        // Large enough to cover all 4 × 2 device pixels under each of the four transforms;
        // mirrored, for instance, it spans device x -4 to 12.
        c.r.fillRect(-8, -8, 16, 16);
        for (std::int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(c.at(x, 0), k.row0[static_cast<std::size_t>(x)]) << k.name << " x=" << x;
            EXPECT_EQ(c.at(x, 1), k.row1[static_cast<std::size_t>(x)]) << k.name << " x=" << x;
        }
    }
}

TEST(RenderPaint, GradientRunsBetweenItsPointsInUserSpace)
{
    struct Case {
        const char* name;
        AffineTransform transform;
        float from; // user x of black and of white
        float to;
        std::int32_t black; // device pixels whose centres lie at the start, half way, and the end
        std::int32_t middle;
        std::int32_t white;
    };
    // The gradient's ends are chosen to fall on pixel centres, where the colour is sampled. Scaled
    // by 2, user x 0.25, 4.25 and 8.25 become 0.5, 8.5 and 16.5, the centres of pixels 0, 8 and
    // 16. Mirrored about 20, user x 0.5 becomes 19.5, so black is at pixel 19 and white to its
    // left.
    const Case cases[] = {
        {"identity", AffineTransform(), 0.5F, 8.5F, 0, 4, 8},
        {"translated", AffineTransform::getTranslateInstance(8, 0), 0.5F, 8.5F, 8, 12, 16},
        {"scaled", AffineTransform::getScaleInstance(2, 1), 0.25F, 8.25F, 0, 8, 16},
        {"mirrored", AffineTransform(-1, 0, 0, 1, 20, 0), 0.5F, 8.5F, 19, 15, 11},
    };
    for (const Case& k : cases) {
        Canvas c(20, 1);
        c.r.setTransform(k.transform);
        c.r.setPaint(std::make_shared<GradientPaint>(k.from, 0.0F, argb(BLACK), k.to, 0.0F, argb(WHITE)));
        c.r.fillRect(-20, 0, 60, 1);
        EXPECT_TRUE(near(c.at(k.black, 0), BLACK, 1)) << k.name;
        // Half way between 0 and 255 is 127.5; the tolerance of 2 leaves room for the rounding of
        // the interpolation.
        EXPECT_TRUE(near(c.at(k.middle, 0), 0xFF808080, 2)) << k.name;
        EXPECT_TRUE(near(c.at(k.white, 0), WHITE, 1)) << k.name;
    }
}

// ---- outlines and shapes

TEST(RenderShapes, RectangleOutlinesCoverTheirEdgePixels)
{
    struct Case {
        Rectangle rect;
        Map expected;
    };
    // An outline covers width + 1 by height + 1 pixels: 4 × 3 at (1, 1) takes columns 1 to 5 and
    // rows 1 to 4. With one side 0 it shrinks to a line, with both 0 to a single pixel, and with a
    // negative side nothing is drawn.
    const Case cases[] = {
        {{1, 1, 4, 3}, {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
        {{2, 1, 0, 3}, {"........", "..#.....", "..#.....", "..#.....", "..#.....", "........"}},
        {{1, 2, 3, 0}, {"........", "........", ".####...", "........", "........", "........"}},
        {{6, 4, 0, 0}, {"........", "........", "........", "........", "......#.", "........"}},
        {{1, 1, -1, 3}, {"........", "........", "........", "........", "........", "........"}},
        {{0, 0, 7, 5}, {"########", "#......#", "#......#", "#......#", "#......#", "########"}},
    };
    for (const Case& k : cases) {
        Canvas c(8, 6);
        c.r.setColor(argb(BLACK));
        c.r.drawRect(k.rect.x, k.rect.y, k.rect.width, k.rect.height);
        EXPECT_EQ(c.coverage(), k.expected)
            << k.rect.x << "," << k.rect.y << " " << k.rect.width << "x" << k.rect.height;
    }
    // A translation moves the outline by whole pixels.
    Canvas c(8, 6);
    c.r.setColor(argb(BLACK));
    c.r.translate(2, 1);
    // Four by three pixels again by the rule of one more than the size, now starting at device (2,
    // 1).
    c.r.drawRect(0, 0, 3, 2);
    EXPECT_EQ(c.coverage(), (Map{"........", "..####..", "..#..#..", "..####..", "........", "........"}));
}

TEST(RenderShapes, LinesCoverBothEndsAndPolygonsMatchRectangles)
{
    struct Case {
        Point from;
        Point to;
        Map expected;
    };
    // Both end pixels belong to the line, whichever end is given first, and a line from a point to
    // itself is one pixel.
    const Case cases[] = {
        {{1, 1}, {4, 1}, {"......", ".####.", "......", "......"}},
        {{4, 1}, {1, 1}, {"......", ".####.", "......", "......"}},
        {{2, 0}, {2, 3}, {"..#...", "..#...", "..#...", "..#..."}},
        {{3, 2}, {3, 2}, {"......", "......", "...#..", "......"}},
    };
    for (const Case& k : cases) {
        Canvas c(6, 4);
        c.r.setColor(argb(BLACK));
        c.r.drawLine(k.from.x, k.from.y, k.to.x, k.to.y);
        EXPECT_EQ(c.coverage(), k.expected) << k.from.x << "," << k.from.y << " " << k.to.x << "," << k.to.y;
    }

    Canvas rect(8, 6);
    rect.r.setColor(argb(BLACK));
    rect.r.drawRect(1, 1, 4, 3);
    Canvas polygon(8, 6);
    polygon.r.setColor(argb(BLACK));
    // The same corners that drawRect(1, 1, 4, 3) has, (1 + 4, 1 + 3) being the far one. The first
    // is not repeated at the end, so drawPolygon has to close the outline itself.
    const Point corners[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    polygon.r.drawPolygon(corners);
    EXPECT_EQ(polygon.coverage(), rect.coverage());

    Canvas filled(8, 6);
    filled.r.setColor(argb(BLACK));
    // Filling treats the corners as points on the grid lines between pixels, so it covers columns
    // 1 to 4 and rows 1 to 3, one fewer each way than the outline.
    filled.r.fillPolygon(corners);
    EXPECT_EQ(filled.coverage(), (Map{"........", ".####...", ".####...", ".####...", "........", "........"}));
}

TEST(RenderShapes, ArcsRunCounterClockwiseInDegrees)
{
    struct Case {
        std::int32_t start;
        std::int32_t extent;
        std::vector<Point> inside;
        std::vector<Point> outside;
    };
    // Quadrant pixels of a 16 × 16 circle: top right (11, 4), top left (4, 4), bottom left (4, 11), bottom right.
    const Case cases[] = {
        {0, 90, {{11, 4}}, {{4, 4}, {4, 11}, {11, 11}}},
        {90, 90, {{4, 4}}, {{11, 4}, {4, 11}, {11, 11}}},
        {0, -90, {{11, 11}}, {{11, 4}, {4, 4}, {4, 11}}},
        {450, 180, {{4, 4}, {4, 11}}, {{11, 4}, {11, 11}}}, // 450° is 90°
        {0, 720, {{4, 4}, {4, 11}, {11, 4}, {11, 11}}, {}},
        {0, 0, {}, {{4, 4}, {4, 11}, {11, 4}, {11, 11}}},
    };
    for (const Case& k : cases) {
        Canvas c(16, 16);
        c.r.setColor(argb(BLACK));
        // Angle 0 points to the right, so 0 to 90 is the top right quarter and 0 to -90 the bottom
        // right one. An extent beyond a full turn fills the whole circle, and an extent of 0 fills
        // nothing.
        c.r.fillArc(0, 0, 16, 16, k.start, k.extent);
        for (const Point& p : k.inside)
            EXPECT_EQ(c.at(p.x, p.y), BLACK) << k.start << "+" << k.extent << " at " << p.x << "," << p.y;
        for (const Point& p : k.outside)
            EXPECT_EQ(c.at(p.x, p.y), 0U) << k.start << "+" << k.extent << " at " << p.x << "," << p.y;
    }

    // The outline of the upper half: the top of the circle, not its bottom or centre.
    Canvas c(17, 17);
    c.r.setColor(argb(BLACK));
    c.r.drawArc(0, 0, 16, 16, 0, 180);
    // Any coverage at all will do at the top, because the curve may cover that pixel in part.
    EXPECT_NE(c.at(8, 0) >> 24, 0U);
    // An outline of height 16 reaches row 16, hence the 17 × 17 canvas. This is where the lower
    // half would pass, and the next check rules out a line or a filling through the centre.
    EXPECT_EQ(c.at(8, 16), 0U);
    EXPECT_EQ(c.at(8, 8), 0U);
}

TEST(RenderShapes, ClearRectEmptiesPixelsWhateverTheCompositingButKeepsTheClip)
{
    for (const bool xorMode : {false, true}) {
        Canvas c(6, 6);
        c.fill(RED);
        c.r.setAlpha(0.5F);
        if (xorMode)
            c.r.setXORMode(argb(WHITE));
        c.r.clipRect(0, 0, 3, 6);
        // The clip keeps columns 0 to 2 and the rectangle has columns 1 to 4, so columns 1 and 2
        // of rows 1 to 4 are emptied. If the half alpha applied, the pixels would come out
        // translucent, shown as '+'.
        c.r.clearRect(1, 1, 4, 4);
        EXPECT_EQ(c.coverage(), (Map{"######", "#..###", "#..###", "#..###", "#..###", "######"})) << xorMode;
    }
}

// ---- images

TEST(RenderImages, CropFormsDrawAPartUnscaled)
{
    // 4 × 4 distinct opaque values, v(x, y) = 0xFF0000xy
    std::vector<std::uint32_t> values;
    // Column and row are written into the low byte, so a pixel found on the canvas tells which
    // image pixel it came from.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            values.push_back(0xFF000000 | x << 4 | y);
    const auto image = picture(4, 4, values);
    struct Case {
        const char* name;
        std::function<void(Render&)> draw;
        Rectangle dest;     // where pixels land
        Point sourceCorner; // which image pixel lands at dest's corner
    };
    // With six numbers, the first two are the destination corner and the other four the source
    // rectangle. The part past the image asks for 4 × 4 pixels from (2, 2), where 2 × 2 are left,
    // so the rest of the destination has to stay transparent.
    const Case cases[] = {
        {"whole", [&](Render& r) { r.drawImage(*image, 1, 2); }, {1, 2, 4, 4}, {0, 0}},
        {"top left part", [&](Render& r) { r.drawImage(*image, 1, 2, 2, 3); }, {1, 2, 2, 3}, {0, 0}},
        {"part", [&](Render& r) { r.drawImage(*image, 5, 0, 1, 2, 3, 2); }, {5, 0, 3, 2}, {1, 2}},
        {"part as rectangle",
         [&](Render& r) { r.drawImage(*image, 5, 0, Rectangle(1, 2, 3, 2)); },
         {5, 0, 3, 2},
         {1, 2}},
        {"part past the image", [&](Render& r) { r.drawImage(*image, 0, 0, 2, 2, 4, 4); }, {0, 0, 2, 2}, {2, 2}},
    };
    for (const Case& k : cases) {
        Canvas c(8, 8);
        k.draw(c.r);
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                const bool in =
                    x >= k.dest.x && x < k.dest.x + k.dest.width && y >= k.dest.y && y < k.dest.y + k.dest.height;
                // Outside dest these differences may be negative and wrap around in the cast. That
                // does no harm, as sx and sy are used just where in is true.
                const auto sx = static_cast<std::uint32_t>(x - k.dest.x + k.sourceCorner.x);
                const auto sy = static_cast<std::uint32_t>(y - k.dest.y + k.sourceCorner.y);
                EXPECT_EQ(c.at(x, y), in ? (0xFF000000 | sx << 4 | sy) : 0U) << k.name << " " << x << "," << y;
            }
        }
    }
    // a 40 × 40 image cropped to its top-left 10 × 10
    Canvas c(40, 40);
    c.r.drawImage(*picture(40, 40, std::vector<std::uint32_t>(1600, GREEN)), 0, 0, 10, 10);
    EXPECT_EQ(opaqueCount(c), 100U);
    EXPECT_EQ(c.at(9, 9), GREEN);
}

TEST(RenderImages, NineArgumentFormScalesAndMirrors)
{
    // 3 × 2: a b c / d e f
    constexpr std::uint32_t a = 0xFF000001, b = 0xFF000002, c_ = 0xFF000003, d = 0xFF000004, e = 0xFF000005,
                            f = 0xFF000006;
    const auto image = picture(3, 2, {a, b, c_, d, e, f});
    struct Case {
        const char* name;
        // Two opposite corners of the destination, then two of the source, with the far edges
        // exclusive. A pair of coordinates in falling order mirrors the picture along that axis.
        std::int32_t dx1, dy1, dx2, dy2, sx1, sy1, sx2, sy2;
        Map rows; // letters of the canvas's top-left 6 × 4, '.' transparent
    };
    // Reversing x in either the source or the destination gives the same mirror image. "both ways"
    // reverses the source in x and the destination in y, and the last case takes the pixels e and
    // f from (1, 1) to (2, 1).
    const Case cases[] = {
        {"same size", 0, 0, 3, 2, 0, 0, 3, 2, {"abc...", "def...", "......", "......"}},
        {"source mirrored across", 0, 0, 3, 2, 3, 0, 0, 2, {"cba...", "fed...", "......", "......"}},
        {"destination mirrored across", 3, 0, 0, 2, 0, 0, 3, 2, {"cba...", "fed...", "......", "......"}},
        {"mirrored down", 0, 0, 3, 2, 0, 2, 3, 0, {"def...", "abc...", "......", "......"}},
        {"both ways", 0, 2, 3, 0, 3, 0, 0, 2, {"fed...", "cba...", "......", "......"}},
        {"twice as large", 0, 0, 6, 4, 0, 0, 3, 2, {"aabbcc", "aabbcc", "ddeeff", "ddeeff"}},
        {"twice, mirrored", 6, 0, 0, 4, 0, 0, 3, 2, {"ccbbaa", "ccbbaa", "ffeedd", "ffeedd"}},
        {"a part, moved", 2, 1, 4, 2, 1, 1, 3, 2, {"......", "..ef..", "......", "......"}},
    };
    for (const Case& k : cases) {
        Canvas c(6, 4);
        c.r.setQuality(false); // nearest pixels when scaled
        c.r.reset();
        c.r.drawImage(*image, k.dx1, k.dy1, k.dx2, k.dy2, k.sx1, k.sy1, k.sx2, k.sy2);
        Map rows;
        for (std::int32_t y = 0; y < 4; ++y) {
            std::string row;
            for (std::int32_t x = 0; x < 6; ++x) {
                const std::uint32_t p = c.at(x, y);
                // The low byte runs from 1 to 6, which gives 'a' to 'f' and lets the rows be
                // compared with the table as text. A blended pixel would show up as a wrong
                // letter.
                row += p == 0 ? '.' : static_cast<char>('a' + (p & 0xFF) - 1);
            }
            rows.push_back(row);
        }
        EXPECT_EQ(rows, k.rows) << k.name;
    }
}

TEST(RenderImages, SemiTransparentPixelsSurviveDrawing)
{
    // Drawn onto transparent pixels, an image's premultiplied values are copied: what reads back is the
    // straight value after one premultiplied round trip, within round(127.5 / alpha) of what went in.
    const std::vector<std::uint32_t> values = {0x80402010, 0x40FF8000, 0xC0123456, 0x01FFFFFF,
                                               0x00FFFFFF, 0xFF102030, 0x7F7F7F7F, 0x10F0E0D0};
    const auto image = picture(static_cast<std::int32_t>(values.size()), 1, values);
    Canvas c(static_cast<std::int32_t>(values.size()), 1);
    c.r.drawImage(*image, 0, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint32_t v = values[i];
        const std::uint32_t back = c.at(static_cast<std::int32_t>(i), 0);
        // Exact: if the drawing itself added a rounding step, or blended in more than the image's
        // own values, this would differ from the plain conversion there and back.
        EXPECT_EQ(back, Pixels::unpremultiply(Pixels::premultiply(v))) << std::hex << v;
        const std::uint32_t alpha = v >> 24;
        // The loss allowed grows as alpha falls: 0x80 gives (127 + 64) / 128 + 1 = 2, 0x10 gives
        // (127 + 8) / 16 + 1 = 9, and alpha 1 gives 128. Alpha 0 cannot be divided by and has no
        // colour to keep, so it must read back as 0.
        if (alpha != 0)
            EXPECT_TRUE(near(back, v, static_cast<int>((127 + alpha / 2) / alpha + 1))) << std::hex << v;
        else
            EXPECT_EQ(back, 0U);
    }
}

// A decoded picture without a transparent pixel is copied where Cairo's blending would give exactly its pixels;
// every drawing must still give, pixel for pixel, what blending the same pixels from a pixel buffer gives, over
// translucent pixels already there.
TEST(RenderImages, OpaquePicturesLookExactlyAsBlendedOnes)
{
    // 5 × 4 distinct values; the translucent picture has one pixel at half alpha.
    std::vector<std::uint32_t> values;
    // The largest channel values are 4 · 40 = 160, 3 · 60 = 180 and 28 + 39 = 67, so none spills
    // over into the channel above it.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 5; ++x)
            values.push_back(0xFF000000 | (x * 40) << 16 | (y * 60) << 8 | (x * 7 + y * 13));
    std::vector<std::uint32_t> translucent = values;
    // Index 7 is the pixel (2, 1). One translucent pixel is enough to make the decoded picture no
    // longer opaque.
    translucent[7] = 0x80402010;
    std::vector<std::uint32_t> under;
    // 37 is odd, so the 56 alphas all differ: i = 0 gives 0 and i = 7 gives 259 % 256 = 3. A pixel
    // that should have been left alone, or blended, is then easily told from one that was
    // overwritten.
    for (std::uint32_t i = 0; i < 8 * 7; ++i)
        under.push_back((i * 37 % 256) << 24 | 0x00C08040);
    const auto background = picture(8, 7, under);

    struct Case {
        const char* name;
        std::function<void(Render&, const lumo::core::Image&)> draw;
    };
    using I = const lumo::core::Image;
    // Each case runs for both pictures. They vary what could separate copying from blending: edges
    // of the canvas, parts and mirrored corners, scaling, positions between pixels, extra alpha,
    // XOR mode and clips of several shapes.
    const Case cases[] = {
        {"whole, inside", [](Render& r, I& i) { r.drawImage(i, 1, 2); }},
        {"past the left and top edges", [](Render& r, I& i) { r.drawImage(i, -2, -1); }},
        {"past the right and bottom edges", [](Render& r, I& i) { r.drawImage(i, 5, 5); }},
        {"outside", [](Render& r, I& i) { r.drawImage(i, 9, 0); }},
        {"a part", [](Render& r, I& i) { r.drawImage(i, 2, 1, 1, 1, 3, 2); }},
        {"a part past the picture", [](Render& r, I& i) { r.drawImage(i, 0, 0, 3, 2, 4, 4); }},
        {"corners given the other way", [](Render& r, I& i) { r.drawImage(i, 6, 5, 1, 1, 5, 4, 0, 0); }},
        {"mirrored", [](Render& r, I& i) { r.drawImage(i, 5, 0, 0, 4, 0, 0, 5, 4); }},
        {"scaled", [](Render& r, I& i) { r.drawImage(i, 0, 0, 7, 6, 0, 0, 5, 4); }},
        {"moved by whole pixels",
         [](Render& r, I& i) {
             r.translate(2.0F, 1.0F);
             r.drawImage(i, 1, 1);
         }},
        {"at a fractional position",
         [](Render& r, I& i) {
             r.translate(0.5F, 0.25F);
             r.drawImage(i, 1, 1);
         }},
        {"with extra alpha",
         [](Render& r, I& i) {
             r.setAlpha(0.5F);
             r.drawImage(i, 1, 1);
         }},
        {"in XOR mode",
         [](Render& r, I& i) {
             r.setXORMode(argb(WHITE));
             r.drawImage(i, 1, 1);
         }},
        {"clipped on pixel edges",
         [](Render& r, I& i) {
             r.clipRect(2, 1, 3, 4);
             r.drawImage(i, 1, 1);
         }},
        {"clipped inside pixels",
         [](Render& r, I& i) {
             // The clip is made half a pixel off the grid and the translation then undone, so the
             // picture lies on whole pixels while the clip runs from 1.5 to 4.5 and cuts through
             // pixels 1 and 4.
             r.translate(0.5F, 0.5F);
             r.clipRect(1, 1, 3, 3);
             r.translate(-0.5F, -0.5F);
             r.drawImage(i, 1, 1);
         }},
        {"clipped by a turned area",
         [](Render& r, I& i) {
             r.transform(AffineTransform::getRotateInstance(0.3));
             r.clipRect(1, 0, 6, 6);
             // The turn is meant for the clip alone; with the identity back, the picture is drawn
             // straight and is cut by slanted edges.
             r.setTransform(AffineTransform());
             r.drawImage(i, 1, 1);
         }},
    };
    for (const auto* pixels : {&values, &translucent}) {
        const auto decoded = Image::Decode(lumo::test::PngFile::encode(5, 4, *pixels));
        ASSERT_NE(decoded, nullptr);
        // Confirms that the two pictures really differ in the property the test is about, before
        // anything is drawn with them.
        ASSERT_EQ(decoded->isOpaque(), pixels == &values);
        const auto blended = picture(5, 4, *pixels);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (pixels == &values ? ", opaque" : ", translucent"));
            Canvas copied(8, 7);
            Canvas expected(8, 7);
            // Both canvases must start from the same quality and the same translucent background,
            // so that any difference comes from the picture drawn.
            for (Canvas* c : {&copied, &expected}) {
                c->r.setQuality(false);
                c->r.reset();
                c->r.drawImage(*background, 0, 0);
            }
            k.draw(copied.r, *decoded);
            k.draw(expected.r, *blended);
            // No tolerance here: a difference of one step in one channel of one pixel is a
            // failure.
            EXPECT_EQ(copied.pixels(), expected.pixels());
        }
    }
}

TEST(RenderImages, OnlyHostImagesCanBeDrawn)
{
    Canvas c(2, 2);
    auto disposed = Image::CreateImage(2, 2);
    disposed->dispose();
    // Once disposed, an image must be refused with an exception, not passed over as if it were
    // empty.
    EXPECT_THROW(c.r.drawImage(*disposed, 0, 0), IllegalStateException);
}

// ---- text

TEST(RenderText, CharacterFormsDrawTheSameAsTheirString)
{
    struct Case {
        const char* name;
        std::function<void(Render&)> draw;
        const char* same; // the string that draws the same pixels
    };
    // The length is given because the constructor would otherwise stop at the NUL; the string
    // really holds 7 characters.
    const std::string withNul("abc\0def", 7);
    const Case cases[] = {
        {"up to the NUL", [&](Render& r) { r.drawChars(withNul, 2, 12); }, "abc"},
        {"no NUL", [](Render& r) { r.drawChars("abc", 2, 12); }, "abc"},
        {"first code points",
         [](Render& r) {
             // Three code points in 1 + 2 + 3 = 6 bytes, so a count taken in bytes would cut the
             // text short. The literal is split because B is a hex digit and would be read as part
             // of the escape before it.
             r.drawChars("A\xC3\xA9\xE2\x82\xAC"
                         "B",
                         3, 2, 12);
         },
         "A\xC3\xA9\xE2\x82\xAC"},
        {"count past the end", [](Render& r) { r.drawChars("Ab", 9, 2, 12); }, "Ab"},
        {"one character", [](Render& r) { r.drawChar(U'\u00E9', 2, 12); }, "\xC3\xA9"},
        {"string stops at NUL", [&](Render& r) { r.drawString(withNul, 2, 12); }, "abc"},
        {"malformed byte",
         [](Render& r) {
             // The byte FF cannot occur in UTF-8. It is drawn as the replacement character U+FFFD,
             // written EF BF BD below, and the letters around it stay.
             r.drawString("a\xFF"
                          "b",
                          2, 12);
         },
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& k : cases) {
        Canvas drawn(48, 16);
        drawn.r.setColor(argb(BLACK));
        k.draw(drawn.r);
        Canvas expected(48, 16);
        expected.r.setColor(argb(BLACK));
        expected.r.drawString(k.same, 2, 12);
        const std::vector<std::uint32_t> reference = expected.pixels();
        // Without this, two canvases on which no text appeared at all would count as equal.
        EXPECT_GT(std::count_if(reference.begin(), reference.end(), [](std::uint32_t p) { return p != 0; }), 0)
            << k.name << ": the text drew nothing";
        EXPECT_EQ(drawn.pixels(), expected.pixels()) << k.name;
        // the context still draws afterwards
        drawn.r.fillRect(47, 15, 1, 1);
        EXPECT_EQ(drawn.at(47, 15), BLACK) << k.name;
    }
}

TEST(RenderText, NoCharactersDrawNothing)
{
    Canvas c(16, 16);
    c.r.setColor(argb(BLACK));
    c.r.drawChars("abc", 0, 2, 12);
    c.r.drawChars("abc", -4, 2, 12);
    c.r.drawString("", 2, 12);
    // Four characters with the NUL first, so nothing comes before the place where drawing stops. A
    // count of 0 or less and an empty string must come to the same.
    c.r.drawChars(std::string_view("\0abc", 4), 2, 12);
    EXPECT_EQ(c.pixels(), std::vector<std::uint32_t>(256, 0U));
}

// ---- transform and reset

TEST(RenderTransform, TranslationsAddUpAndTranslateToSetsTheOffset)
{
    Canvas c(24, 2);
    c.r.translate(5, 0);
    c.r.translate(5, 0);
    EXPECT_EQ(c.r.getTransform(), AffineTransform::getTranslateInstance(10, 0));
    c.r.translateTo(5, 0);
    EXPECT_EQ(c.r.getTransform(), AffineTransform::getTranslateInstance(5, 0));
    // transform applies the given one first: scale, then the translation of before
    c.r.transform(AffineTransform::getScaleInstance(2, 1));
    c.r.setColor(argb(BLACK));
    // Scaled first, x 1 to 2 becomes 2 to 4, and the translation by 5 makes it 7 to 9: pixels 7
    // and 8. In the other order it would be (1 + 5) · 2 = 12 to 14.
    c.r.fillRect(1, 0, 1, 1);
    EXPECT_EQ(c.coverage()[0], ".......##...............");
}

TEST(RenderTransform, ATransformThatCannotBeInvertedDrawsNothingAndRecovers)
{
    // A matrix without an inverse puts a Cairo context into an error state that it does not leave
    // again, so the render has to keep such transforms from reaching it. The full count at the end
    // of the loop shows that the context still works.
    const AffineTransform flat[] = {
        AffineTransform::getScaleInstance(0, 1),
        AffineTransform::getScaleInstance(0, 0),
        AffineTransform(std::nan(""), 0, 0, 1, 0, 0),
        AffineTransform(1, 0, 0, 1, std::numeric_limits<double>::infinity(), 0),
    };
    for (const AffineTransform& t : flat) {
        Canvas c(4, 4);
        c.r.setColor(argb(BLACK));
        c.r.setTransform(t);
        c.r.fillRect(0, 0, 4, 4);
        c.r.drawRect(0, 0, 2, 2);
        c.r.drawString("x", 0, 3);
        c.r.clipRect(0, 0, 2, 2); // nothing is left of a clip seen through it
        EXPECT_EQ(opaqueCount(c), 0U) << t.toString();
        c.r.setTransform(AffineTransform());
        // The clip made under the flat transform is empty and outlasts it, so it has to be removed
        // before the canvas can be filled.
        c.r.setClip(nullptr);
        c.r.fillRect(0, 0, 4, 4);
        EXPECT_EQ(opaqueCount(c), 16U) << t.toString();
    }
}

TEST(RenderTransform, AnEllipseTooLargeForTheTransformLeavesTheContextWorking)
{
    Canvas c(4, 4);
    c.r.setColor(argb(BLACK));
    // The determinant is 1e300, which a double still holds. Scaling a unit circle up to the radius
    // of 1e9 as well would take it to 1e318, past the largest double of about 1.8e308, so a check
    // of this transform alone does not cover the ellipse.
    c.r.setTransform(AffineTransform::getScaleInstance(1e150, 1e150)); // invertible on its own
    c.r.fillArc(0, 0, 2000000000, 2000000000, 0, 360);
    c.r.drawArc(0, 0, 2000000000, 2000000000, 0, 360);
    c.r.setTransform(AffineTransform());
    c.r.fillRect(0, 0, 4, 4);
    EXPECT_EQ(opaqueCount(c), 16U);
}

TEST(RenderReset, StartsAFrameWithTransparentColourAndIdentityKeepingClipAndAlpha)
{
    Canvas c(4, 4);
    c.fill(WHITE);
    c.r.setColor(argb(RED));
    c.r.translate(2, 2);
    c.r.setClip(0, 0, 1, 1);
    c.r.setAlpha(0.5F);
    c.r.reset();
    EXPECT_TRUE(c.r.getTransform().isIdentity());
    EXPECT_EQ(c.r.getAlpha(), 0.5F);
    Rectangle bounds;
    c.r.getClip(bounds);
    // Set as (0, 0, 1, 1) under the translation by (2, 2), the clip reads as (2, 2, 1, 1) once the
    // transform is the identity.
    EXPECT_EQ(bounds.toString(), Rectangle(2, 2, 1, 1).toString());
    c.r.fillRect(0, 0, 4, 4); // transparent: changes nothing
    EXPECT_EQ(c.pixels(), std::vector<std::uint32_t>(16, WHITE));
    c.r.setColor(argb(BLUE));
    c.r.fillRect(0, 0, 4, 4);
    // Blue at half strength over white gives 0x8080FF, and the neighbour at (1, 1) stays white:
    // the kept alpha and the kept clip both show in the drawing.
    EXPECT_TRUE(near(c.at(2, 2), 0xFF8080FF, 1));
    EXPECT_EQ(c.at(1, 1), WHITE);
}

TEST(RenderReset, SetsTheAliasingHintForShapes)
{
    for (const bool smooth : {true, false}) {
        Canvas c(16, 16);
        c.r.setAliasing(smooth); // in effect from the next reset
        c.r.reset();
        c.r.setColor(argb(BLACK));
        c.r.fillArc(0, 0, 16, 16, 0, 360);
        std::size_t partial = 0;
        for (const std::string& row : c.coverage())
            partial += static_cast<std::size_t>(std::count(row.begin(), row.end(), '+'));
        // A circle cuts through pixels at its edge. Smoothed, some of them come out partly
        // covered; without smoothing each pixel is either full or empty, so the count must be 0.
        EXPECT_EQ(partial > 0, smooth) << partial;
        EXPECT_EQ(c.at(8, 8), BLACK);
    }
}
