/*
 * Checks the two things the recording render keeps: drawing state with a save stack, and a log of
 * the calls made on it. The state tests set every part to a known value, save some parts, change
 * everything and look at what a restore returns. The clip gets its own test because it is held in
 * device coordinates while callers pass and read user coordinates. The log tests compare whole
 * texts, so their expected lines fix the format and the order of calls.
 */
#include "lumo/test/RecordingRender.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/test/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>

using lumo::core::Render;
using lumo::geom::AffineTransform;
using lumo::geom::Rectangle;
using lumo::test::MemoryImage;
using lumo::test::RecordingRender;
using Saved = RecordingRender::Saved;

namespace {

// A macro rather than a function, so that a failure names the caller's line and the caller can
// append text with <<.
#define EXPECT_RECT(actual, expected) EXPECT_TRUE((actual).equals(expected)) << (actual).toString()

// A mask for save and the kinds it must push, first pushed first.
struct MaskCase {
    std::int32_t mask;
    std::vector<Saved> pushed;
};

// The order of the bits in the mask does not matter: TRANSFORM | COLOR still pushes COLOR before
// TRANSFORM.
const MaskCase maskCases[] = {
    {Render::ALL, {Saved::COMPOSITE, Saved::COLOR, Saved::CLIP, Saved::FONT, Saved::TRANSFORM}},
    {Render::ALPHA, {Saved::COMPOSITE}},
    {Render::COMPOSITE, {Saved::COMPOSITE}},
    {Render::ALPHA | Render::COMPOSITE, {Saved::COMPOSITE}}, // one state, pushed once
    {Render::TRANSFORM | Render::COLOR, {Saved::COLOR, Saved::TRANSFORM}},
    {Render::FONT | Render::CLIP | Render::ALPHA, {Saved::COMPOSITE, Saved::CLIP, Saved::FONT}},
    {0, {}},
};

TEST(RecordingRender, SavePushesInFixedOrder)
{
    for (const auto& c : maskCases) {
        RecordingRender render;
        render.save(c.mask);
        EXPECT_EQ(render.savedKinds(), c.pushed) << RecordingRender::maskText(c.mask);
        // Restoring with the mask used for saving must empty the stack, also where two bits pushed
        // a single entry.
        render.restore(c.mask);
        EXPECT_EQ(render.stackDepth(), 0u) << RecordingRender::maskText(c.mask);
    }
}

// A render whose every state differs from the start, to see which parts a restore brings back.
class RecordingRenderState : public ::testing::Test {
protected:
    RecordingRender render;

    // The transform must be set before the clip, which is converted to device space at once. After
    // a change with 1, a change with 2 gives 2 + 2 = 4; with the clip set first it would be 2 + 1
    // = 3.
    void change(float alpha, std::int32_t colour, std::int32_t clip, std::int32_t font, double dx)
    {
        render.setAlpha(alpha);
        render.setXORMode(colour);
        render.setColor(colour);
        render.setTransform(AffineTransform::getTranslateInstance(dx, 0));
        render.setClip(clip, clip, 10, 10); // device x = clip + dx
        render.setFontSlot(font);
    }
};

TEST_F(RecordingRenderState, RestoreBringsBackOnlyTheMaskedState)
{
    change(0.5f, 1, 1, 1, 1);
    render.save(Render::COLOR | Render::TRANSFORM);
    change(0.25f, 2, 2, 2, 2);

    render.restore(Render::COLOR | Render::TRANSFORM);

    EXPECT_EQ(render.getColor(), 1);
    EXPECT_EQ(render.getTransform().getTranslateX(), 1);
    EXPECT_EQ(render.getAlpha(), 0.25f);
    EXPECT_EQ(render.getXORColor(), 2);
    EXPECT_EQ(render.getFontSlot(), 2);
    // The restored translation by 1 does not move the clip, which was fixed in device space when
    // set.
    EXPECT_EQ(render.getDeviceClip()->x, 4) << "clip (2,2) set under a translation by 2";
}

TEST_F(RecordingRenderState, NestedSavesUnwindInReverse)
{
    change(0.5f, 1, 1, 1, 1);
    render.save();
    change(0.25f, 2, 2, 2, 2);
    render.save(Render::ALPHA | Render::CLIP);
    change(0.125f, 3, 3, 3, 3);

    render.restore(Render::ALPHA | Render::CLIP);
    EXPECT_EQ(render.getAlpha(), 0.25f);
    EXPECT_EQ(render.getXORColor(), 2);
    EXPECT_EQ(render.getDeviceClip()->x, 4);
    // The inner save did not cover the colour, so the value from the third change stays until the
    // outer restore.
    EXPECT_EQ(render.getColor(), 3);

    // Also brings back the font and transform, which the inner pair left at their third values.
    render.restore();
    EXPECT_EQ(render.getAlpha(), 0.5f);
    EXPECT_EQ(render.getXORColor(), 1);
    EXPECT_EQ(render.getColor(), 1);
    EXPECT_EQ(render.getDeviceClip()->x, 2);
    EXPECT_EQ(render.getFontSlot(), 1);
    EXPECT_EQ(render.getTransform().getTranslateX(), 1);
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST_F(RecordingRenderState, UnmatchedRestoreFails)
{
    // Nothing has been saved yet, so the stack is empty.
    EXPECT_THROW(render.restore(), lumo::core::IllegalStateException);

    render.save(Render::COLOR);
    // The entry on top is a colour, not the transform asked for.
    EXPECT_THROW(render.restore(Render::TRANSFORM), lumo::core::IllegalStateException);

    render.save(Render::COLOR | Render::TRANSFORM);
    // The transform was pushed after the colour and lies on top, so the colour alone cannot be
    // restored first.
    EXPECT_THROW(render.restore(Render::COLOR), lumo::core::IllegalStateException);
}

TEST_F(RecordingRenderState, ResetKeepsCompositing)
{
    change(0.5f, 7, 1, 1, 5);
    render.setPaint(0x123);

    // Clears transform, colour and paint; alpha and the XOR colour, which save treats as one
    // composite state, survive.
    render.reset();

    EXPECT_TRUE(render.getTransform().isIdentity());
    EXPECT_EQ(render.getColor(), 0);
    EXPECT_EQ(render.getPaintColor(), 0);
    EXPECT_EQ(render.getAlpha(), 0.5f);
    EXPECT_EQ(render.getXORColor(), 7);
    render.setPaintMode();
    EXPECT_EQ(render.getXORColor(), std::nullopt);
}

TEST(RecordingRender, AlphaOutsideUnitRangeIsRefused)
{
    RecordingRender render;
    // NaN is listed because it compares false with both limits, so a plain test for below 0 or
    // above 1 would let it through.
    for (const float bad : {-0.01f, 1.01f, std::nanf("")})
        EXPECT_THROW(render.setAlpha(bad), lumo::core::IllegalArgumentException) << bad;
    // A refused value leaves the alpha at its starting value.
    EXPECT_EQ(render.getAlpha(), 1.0f);
    render.setAlpha(0.0f);
    EXPECT_EQ(render.getAlpha(), 0.0f);
}

TEST(RecordingRender, ClipStaysInDeviceSpace)
{
    RecordingRender render;
    Rectangle bounds(1, 2, 3, 4);
    render.getClip(bounds);
    EXPECT_RECT(bounds, Rectangle(1, 2, 0, 0)) << "no clip: size 0 x 0, position kept";
    EXPECT_EQ(render.getClip(), nullptr);

    render.translate(10, 5);
    render.clipRect(0, 0, 20, 20);
    // In device space the clips are columns 10 to 30 by rows 5 to 25, and columns 15 to 115 by
    // rows 0 to 10. They meet in 15 to 30 by 5 to 10, which is (5,0) 15 x 5 after taking off the
    // translation (10,5).
    render.clipRect(5, -5, 100, 10);
    render.getClip(bounds);
    EXPECT_RECT(bounds, Rectangle(5, 0, 15, 5));

    // With no translation left, user and device coordinates agree and the clip reads as stored.
    render.translateTo(0, 0);
    render.getClip(bounds);
    EXPECT_RECT(bounds, Rectangle(15, 5, 15, 5)) << "the clip does not follow a later transform";
    const auto shape = render.getClip();
    ASSERT_NE(shape, nullptr);
    EXPECT_RECT(shape->getBounds(), Rectangle(15, 5, 15, 5));

    // The cast picks the overload taking a Rectangle pointer, where null removes the clip.
    render.setClip(static_cast<const Rectangle*>(nullptr));
    EXPECT_FALSE(render.getDeviceClip());
    render.setClip(0, 0, 8, 8);
    const Rectangle empty(3, 3, 0, 5);
    render.setClip(&empty);
    EXPECT_FALSE(render.getDeviceClip()) << "an empty rectangle removes the clip";
    // The same empty rectangle as above, but the Shape overload keeps it as a clip.
    render.setClip(static_cast<const lumo::geom::Shape&>(empty));
    EXPECT_TRUE(render.getDeviceClip()) << "an empty shape is a clip that lets nothing through";
}

TEST(RecordingRender, LogsEveryImageFormAsCorners)
{
    RecordingRender render;
    const auto tiles = MemoryImage::create(64, 32);
    const auto other = MemoryImage::create(8, 8);
    const auto named = MemoryImage::create(4, 4, "ball");

    // The destination runs from x 74 back to 10, a mirrored picture; the log keeps the corners in
    // the order given.
    render.drawImage(*tiles, 74, 0, 10, 32, 0, 0, 64, 32);
    // Drawn at its own size of 8 x 8, so the far corner is (1 + 8, 2 + 8) = (9,10). Images without
    // a name are logged by a number they keep: tiles is img#1 again in the next call.
    render.drawImage(*other, 1, 2);
    // Width and height crop the source instead of scaling it: 3 x 4 pixels from its top left
    // corner.
    render.drawImage(*tiles, 1, 2, 3, 4);
    // Destination (5,6), then source x, y, width and height: (1,2) with 3 x 3 ends at (4,5), and
    // the destination at (8,9).
    render.drawImage(*named, 5, 6, 1, 2, 3, 3);
    render.drawImage(*named, 0, 0, Rectangle(1, 1, 2, 2));

    EXPECT_EQ(render.log(), (std::vector<std::string>{
                                "drawImage img#1 (74,0)-(10,32) <- (0,0)-(64,32)",
                                "drawImage img#2 (1,2)-(9,10) <- (0,0)-(8,8)",
                                "drawImage img#1 (1,2)-(4,6) <- (0,0)-(3,4)",
                                "drawImage ball (5,6)-(8,9) <- (1,2)-(4,5)",
                                "drawImage ball (0,0)-(2,2) <- (1,1)-(3,3)",
                            }));
}

TEST(RecordingRender, LogsOtherCallsAsReadableLines)
{
    RecordingRender render;
    const lumo::geom::Point triangle[] = {{0, 0}, {4, 0}, {2, 3}};

    render.save(Render::COLOR | Render::TRANSFORM);
    render.setColor(static_cast<std::int32_t>(0x80FF0000u));
    render.translate(1.5f, -2.0f);
    render.fillRect(0, 0, 10, 20);
    render.drawString("h\xC3\xA9llo", 3, 4);
    // The explicit length carries the zero byte into the view; the logged text ends before it.
    render.drawChars(std::string_view("abc\0def", 7), 0, 0);
    // The count is in characters, not bytes: 2 covers the two-byte é and the t, three bytes in
    // all.
    render.drawChars("\xC3\xA9t\xC3\xA9", 2, 0, 0);
    render.drawChar(U'\u00E9', 1, 1);
    render.fillPolygon(triangle);
    render.restore(Render::COLOR | Render::TRANSFORM);
    // Disposing is itself logged as the last line; later drawing throws, while the log can still
    // be read and cleared.
    render.dispose();

    EXPECT_EQ(render.logText(), "save COLOR|TRANSFORM\n"
                                "setColor 0x80ff0000\n"
                                "translate 1.5,-2\n"
                                "fillRect (0,0) 10x20\n"
                                "drawString \"h\xC3\xA9llo\" (3,4)\n"
                                "drawChars \"abc\" (0,0)\n"
                                "drawChars \"\xC3\xA9t\" (0,0)\n"
                                "drawChar \"\xC3\xA9\" (1,1)\n"
                                "fillPolygon (0,0) (4,0) (2,3)\n"
                                "restore COLOR|TRANSFORM\n"
                                "dispose\n");
    EXPECT_THROW(render.fillRect(0, 0, 1, 1), lumo::core::IllegalStateException) << "used after dispose";

    render.clearLog();
    EXPECT_TRUE(render.log().empty());
}

} // namespace
