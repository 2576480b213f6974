/*
 * Checks the base class of the visual objects: its geometry, hit test, drawing protocol,
 * transform, sub-pixel position, identifiers, event posting, reading of attributes and the
 * questions about its interfaces. Probe makes the base class concrete and opens its protected
 * state, and Group adds children, so that trees can be built below a FakeScreen. Drawing runs from
 * show through prepare, which saves the render's state and sets position, opacity and transform,
 * to the body and then release; a recording render logs these steps. Position, scale, rotation and
 * anchor are kept as separate settings, from which the matrix is rebuilt after a change.
 */
#include "lumo/vo/VObject.h"
#include "lumo/core/Animated.h"
#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/geom/AffineTransform.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <latch>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace lumo;
using test::RecordingRender;
using vo::VObject;
using vo::ZPoint;

// The smallest concrete visual object: its body is one filled rectangle of the bounds size.
class Probe : public VObject {
public:
    using VObject::VObject;

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        // A false result means that prepare saved nothing on the render, so the method must leave
        // without release; calling it here would restore a state that was not saved.
        if (!prepare(render, x, y))
            return;
        // Prepare has already moved the origin to the object, so the body is drawn from (0, 0).
        render.fillRect(0, 0, bounds.width, bounds.height);
        release(render);
    }

    // The remainder is optional: stateOf looks whether it is there, and other tests read it after
    // a float move has filled it.
    const auto& remainder() const { return fpXY; }
    float remainderZ() const { return fpZ; }
    bool inXorMode() const { return xorMode; }
    float angle() const { return rotateAngle; }
    // The anchor is a fraction of the object's size, not pixels: 0.5 on an object 200 wide is 100.
    const auto& anchor() const { return rotateAnchor; }
};

// A minimal container: it links its children to itself and draws the visible ones back to front.
class Group : public Probe {
public:
    Group(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h) : Probe(x, y, z, w, h) {}

    void add(const std::shared_ptr<VObject>& child)
    {
        // The child gets a plain pointer back to the group while the group shares ownership of the
        // child, so the group has to outlive the use of its children's parent link.
        child->setParent(this);
        children.push_back(child);
    }

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override
    {
        // When the group itself is fully transparent, its children are skipped with it.
        if (!prepare(render, x, y))
            return;
        for (const auto& child : children) {
            // The child's position is relative to the group, whose origin prepare has already set;
            // the alignment offset is added here because draw expects the aligned origin.
            if (child->visible())
                child->draw(render, child->x + child->getAlignDX(), child->y + child->getAlignDY());
        }
        release(render);
    }

private:
    std::vector<std::shared_ptr<VObject>> children;
};

// Stands in for a screen: an event handler that is not a visual object.
class FakeScreen : public core::Object, public core::EventHandler {
public:
    // Nothing is dispatched in these tests; the class just has to be an event handler, which is
    // what getScreen looks for and what post queues as the handler.
    bool dispatch(const std::shared_ptr<event::Event>&) override { return false; }
    bool process(const std::shared_ptr<event::Event>&) override { return false; }
};

using test::attributes;

std::string text(const geom::Rectangle& r)
{
    return r.toString();
}

std::string rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    // Expected rectangles are compared as text, so a failure prints both in readable form.
    return geom::Rectangle(x, y, w, h).toString();
}

// --- size, positions, rectangles ---

// The position and rectangle queries return holders the object owns: one per query and object, the same one on
// every call (a caller's reference sees the next call's value), never another object's; the box's own queries
// included, whether or not the object was asked anything before.
TEST(VObjectGeometry, QueriesFillHoldersOfTheirOwn)
{
    struct Query {
        const char* name;
        // Returns the address of the holder, to tell whether two calls answer with the same
        // object; value returns its contents as text.
        std::function<const void*(Probe&)> ask;
        std::function<std::string(Probe&)> value;
    };
    const auto point = [](const ZPoint& p) { return p.toString(); };
    const std::vector<Query> queries{
        {"getAbsPos", [](Probe& o) { return &o.getAbsPos(); }, [&](Probe& o) { return point(o.getAbsPos()); }},
        {"getAbsRect", [](Probe& o) { return &o.getAbsRect(); }, [](Probe& o) { return text(o.getAbsRect()); }},
        {"getAbsTopLeft", [](Probe& o) { return &o.getAbsTopLeft(); },
         [&](Probe& o) { return point(o.getAbsTopLeft()); }},
        {"getAbsBottomRight", [](Probe& o) { return &o.getAbsBottomRight(); },
         [&](Probe& o) { return point(o.getAbsBottomRight()); }},
        {"getAbsCenter", [](Probe& o) { return &o.getAbsCenter(); }, [&](Probe& o) { return point(o.getAbsCenter()); }},
        {"btransform", [](Probe& o) { return &o.btransform(geom::Rectangle(1, 2, 3, 4)); },
         [](Probe& o) { return text(o.btransform(geom::Rectangle(1, 2, 3, 4))); }},
        {"box getRect", [](Probe& o) { return &o.vo::ZRect::getRect(); },
         [](Probe& o) { return text(o.vo::ZRect::getRect()); }},
        {"box getCenter", [](Probe& o) { return &o.vo::ZRect::getCenter(); },
         [&](Probe& o) { return point(o.vo::ZRect::getCenter()); }},
        {"box getTopLeft", [](Probe& o) { return &o.vo::ZRect::getTopLeft(); },
         [&](Probe& o) { return point(o.vo::ZRect::getTopLeft()); }},
        {"box getBottomRight", [](Probe& o) { return &o.vo::ZRect::getBottomRight(); },
         [&](Probe& o) { return point(o.vo::ZRect::getBottomRight()); }},
        {"getSize", [](Probe& o) { return &o.getSize(); }, [](Probe& o) { return o.getSize().toString(); }},
    };
    for (const bool askedBefore : {false, true}) {
        for (const Query& q : queries) {
            Probe a(10, 20, 1, 30, 40);
            Probe b(50, 60, 2, 70, 80);
            // The second object differs in place, size and scale, so that each query in the table
            // has something to tell the two apart by; btransform, for one, depends on the scale
            // alone here.
            b.scaleTo(2.0f, 2.0f);
            // Holders may come into being on first use, so the checks run both on an untouched
            // object and on one that was asked before.
            if (askedBefore) {
                static_cast<void>(a.getAbsRect());
                static_cast<void>(a.vo::ZRect::getRect());
            }
            const void* first = q.ask(a);
            EXPECT_EQ(q.ask(a), first) << q.name;
            EXPECT_NE(q.ask(b), first) << q.name;
            const std::string before = q.value(a);
            EXPECT_NE(q.value(b), before) << q.name;
            // Moved, resized and scaled together, because no single one of these changes reaches
            // each query: getSize ignores the position, and btransform ignores both position and
            // size here.
            a.translate(5, 5, 0);
            a.setSize(31, 41);
            a.scaleTo(0.5f, 0.5f);
            EXPECT_NE(q.value(a), before) << q.name << ": the holder follows the object";
            EXPECT_EQ(q.ask(a), first) << q.name;
        }
    }
}

TEST(VObjectGeometry, ScaleMultipliesSizeAndAlignment)
{
    Probe o(400, 300, 0, 100, 50);
    o.scaleTo(2.0f, 2.0f);
    o.setAlign(0.5f, 0.5f);
    EXPECT_EQ(o.getWidth(), 200);
    EXPECT_EQ(o.getHeight(), 100);
    // The offset is the scaled size times the alignment, negated: -(200 · 0.5) = -100. It moves
    // the origin from 400 to 300 and, in the same way, from 300 to 250.
    EXPECT_EQ(o.getAlignDX(), -100);
    EXPECT_EQ(o.getAlignDY(), -50);
    EXPECT_EQ(text(o.getRect(nullptr)), rect(300, 250, 200, 100));
    EXPECT_EQ(text(o.getRect()), rect(300, 250, 100, 50)); // the content rectangle stays unscaled

    o.scaleTo(0.333f, 1.0f); // 33.3 truncates
    EXPECT_EQ(o.getWidth(), 33);
}

class VObjectTree : public testing::Test {
protected:
    // screen <- root (10, 20, z 1) <- mid (100, 50, z 2, 40 × 20 centred) <- leaf (5, 6, z 3, 10 × 10)
    void SetUp() override
    {
        // The topmost visual object hangs below the screen, which adds nothing to the positions
        // because it is not a visual object.
        root->setParent(screen.get());
        mid->setAlign(0.5f, 0.5f);
        root->add(mid);
        mid->add(leaf);
    }

    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
    std::shared_ptr<Group> root = std::make_shared<Group>(10, 20, 1, 0, 0);
    std::shared_ptr<Group> mid = std::make_shared<Group>(100, 50, 2, 40, 20);
    std::shared_ptr<Probe> leaf = std::make_shared<Probe>(5, 6, 3, 10, 10);
};

TEST_F(VObjectTree, PositionsSumUpToTheAncestor)
{
    // The alignment offsets of the ancestors count too: mid starts at 100 - 20 = 80 and 50 - 10 =
    // 40, so x is 10 + 80 + 5 = 95, y is 20 + 40 + 6 = 66 and z is 1 + 2 + 3 = 6.
    EXPECT_EQ(leaf->getAbsPos().toString(), "lumo::vo::ZPoint[x=95,y=66,z=6]");
    // The sum stops before the given ancestor, whose own position is left out: 95 - 10 = 85. Asked
    // about itself, an object gives zeros.
    EXPECT_EQ(leaf->getPos(root.get()).toString(), "lumo::vo::ZPoint[x=85,y=46,z=5]");
    EXPECT_EQ(leaf->getAbsPos(mid.get()).toString(), "lumo::vo::ZPoint[x=5,y=6,z=3]");
    EXPECT_EQ(leaf->getPos(leaf.get()).toString(), "lumo::vo::ZPoint[x=0,y=0,z=0]");
    EXPECT_EQ(text(leaf->getAbsRect()), rect(95, 66, 10, 10));
    EXPECT_EQ(text(leaf->getAbsRect(mid.get())), rect(5, 6, 10, 10));
    // Half the size is added to x and y, but z is the leaf's own 3 and not the summed 6 that
    // getAbsPos gives.
    EXPECT_EQ(leaf->getAbsCenter().toString(), "lumo::vo::ZPoint[x=100,y=71,z=3]");
}

TEST_F(VObjectTree, CornersUseTheContentOffsetUnscaled)
{
    leaf->getBounds().x = 1;
    leaf->getBounds().y = 2;
    leaf->scaleTo(3.0f, 3.0f);
    // The content offset (1, 2) is added as it is: 95 + 1 and 66 + 2. The bottom-right corner lies
    // the unscaled 10 pixels further, at 106 and 78, although the object is drawn three times as
    // large.
    EXPECT_EQ(leaf->getTopLeft().toString(), "lumo::vo::ZPoint[x=96,y=68,z=6]");
    EXPECT_EQ(leaf->getAbsBottomRight().toString(), "lumo::vo::ZPoint[x=106,y=78,z=6]");
    EXPECT_EQ(leaf->getTopLeft(mid.get()).toString(), "lumo::vo::ZPoint[x=6,y=8,z=3]");
}

TEST_F(VObjectTree, HoldersAreReused)
{
    // Kept as a reference on purpose: code that needs a result beyond the next query has to copy
    // it, as the value is overwritten even when the next call names another ancestor.
    ZPoint& pos = leaf->getAbsPos();
    EXPECT_EQ(&leaf->getPos(mid.get()), &pos);
    EXPECT_EQ(pos.x, 5); // the first result changed with the second call
    EXPECT_EQ(&leaf->getRect(nullptr), &leaf->getAbsRect(root.get()));
    EXPECT_EQ(&leaf->getAbsCenter(), &leaf->getCenter(mid.get()));
    EXPECT_EQ(&leaf->getAbsTopLeft(), &leaf->getTopLeft(mid.get()));
    EXPECT_EQ(&leaf->getAbsBottomRight(), &leaf->getBottomRight(mid.get()));
}

TEST_F(VObjectTree, ScreenIsTheFirstParentThatIsNotAVisualObject)
{
    EXPECT_EQ(leaf->getScreen(), screen.get());
    EXPECT_EQ(root->getScreen(), screen.get());

    core::Object plain;
    // The walk up ends at the first parent that is not a visual object; when that one cannot
    // handle events, the answer is null, and it does not go on looking.
    root->setParent(&plain);
    EXPECT_EQ(leaf->getScreen(), nullptr); // not an event handler
    EXPECT_TRUE(leaf->deleteObject());
    EXPECT_TRUE(leaf->deleted());
    EXPECT_EQ(leaf->getScreen(), nullptr);
    // Deleting cut the link to the parent, so the absolute position is now the leaf's own one.
    EXPECT_EQ(leaf->getAbsPos().toString(), "lumo::vo::ZPoint[x=5,y=6,z=3]");
}

TEST(VObjectGeometry, RotatedRectSpansOnlyTwoCorners)
{
    Probe o(0, 0, 0, 100, 100);
    // The box of the four corners would run from about -70 to 70 in x, since the other two turn to
    // (70.7, 70.7) and (-70.7, 70.7). The width of 0 is thus what the two-corner rule gives at
    // this angle.
    o.rotateTo(static_cast<float>(M_PI / 4), 0.0f, 0.0f);
    // Top-left stays at the origin, bottom-right turns to (0, 141.4): the box of the two, not of all four.
    EXPECT_EQ(text(o.getRect(nullptr)), rect(0, 0, 0, 141));
}

TEST(VObjectGeometry, PositiveAngleTurnsClockwiseOnScreen)
{
    Probe o(0, 0, 0, 10, 10);
    // The anchor is given as 0 because init would otherwise turn the object about its middle, and
    // the point would land elsewhere. The angle is in radians, here about a quarter turn.
    o.init(attributes({{"rotate", "1.5708"}, {"rotate.anchor.x", "0"}, {"rotate.anchor.y", "0"}}), nullptr);
    geom::Point2D::Double p(10, 0);
    o.getTransform().transform(p, p);
    EXPECT_NEAR(p.x, 0.0, 1e-3);
    EXPECT_NEAR(p.y, 10.0, 1e-3); // the x axis turned toward the y axis, which points down
}

struct HitCase {
    // A width of 0 marks a point, for which the test calls the forms without a size.
    std::int32_t x, y, w, h;
    bool expected;
    const char* why;
};

// The object covers 10..29 × 10..29 on the screen (position 20, centred, 20 × 20).
const HitCase hitCases[] = {
    {10, 10, 0, 0, true, "top-left pixel"},
    {29, 29, 0, 0, true, "bottom-right pixel"},
    {30, 10, 0, 0, false, "right edge is outside"},
    {9, 29, 0, 0, false, "left of it"},
    {0, 0, 11, 11, true, "rectangle overlapping one pixel"},
    {0, 0, 10, 10, false, "rectangle touching the corner"},
    {15, 15, 2, 2, true, "rectangle inside"},
};

TEST(VObjectHit, PointsAndRectanglesInScreenCoordinates)
{
    Probe o(20, 20, 0, 20, 20);
    // The offset is -10, so the object starts at 10 and ends before 10 + 20 = 30. A rectangle of
    // 11 pixels from 0 covers 0 to 10 and shares pixel 10; one of 10 pixels ends at 9 and misses.
    o.setAlign(0.5f, 0.5f);
    for (const auto& c : hitCases) {
        if (c.w == 0) {
            EXPECT_EQ(o.hit(c.x, c.y), c.expected) << c.why;
            // Probe adds no opacity test of its own, so the inherited hitAlpha has to agree with
            // hit whatever the threshold of 128 would mean for a picture.
            EXPECT_EQ(o.hitAlpha(c.x, c.y, 128), c.expected) << c.why;
        } else {
            EXPECT_EQ(o.hit(c.x, c.y, c.w, c.h), c.expected) << c.why;
            EXPECT_EQ(o.hitAlpha(c.x, c.y, c.w, c.h, 128), c.expected) << c.why;
        }
    }
}

// --- drawing protocol ---

TEST(VObjectDrawing, OpaqueObjectSavesAndRestoresTheTransformOnly)
{
    RecordingRender render;
    Probe o(5, 6, 0, 10, 12);
    o.show(render);
    // At full opacity, alpha is neither saved nor set, while the transform is sent even when it is
    // the identity. Other tests rely on this order: without opacity or XOR, entry 1 of the log is
    // the translation and entry 2 the transform.
    EXPECT_EQ(render.logText(), "save TRANSFORM\n"
                                "translate 5,6\n"
                                "transform [1 0 0 1 0 0]\n"
                                "fillRect (0,0) 10x12\n"
                                "restore TRANSFORM\n");
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST(VObjectDrawing, TransparentObjectDrawsNothingAndSavesNothing)
{
    RecordingRender render;
    Probe o(5, 6, 0, 10, 12);
    o.setAlpha(0.0f);
    EXPECT_FALSE(o.visible()); // although the flag is set
    // Refused before anything is saved, which is why a caller may leave without release.
    EXPECT_FALSE(o.prepare(render, 0, 0));
    o.show(render);
    EXPECT_TRUE(render.log().empty());
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST(VObjectDrawing, OpacityMultipliesDownTheTree)
{
    RecordingRender render;
    Group group(0, 0, 0, 0, 0);
    auto child = std::make_shared<Probe>(1, 2, 0, 3, 4);
    group.add(child);
    group.setAlpha(0.5f);
    child->setAlpha(0.5f);
    group.show(render);
    // The child multiplies its own 0.5 by the alpha it finds on the render, which the group has
    // set to 0.5, and arrives at 0.25. The two restores then bring the render back to 1.
    EXPECT_EQ(render.logText(), "save ALPHA|TRANSFORM\n"
                                "translate 0,0\n"
                                "setAlpha 0.5\n"
                                "transform [1 0 0 1 0 0]\n"
                                "save ALPHA|TRANSFORM\n"
                                "translate 1,2\n"
                                "setAlpha 0.25\n"
                                "transform [1 0 0 1 0 0]\n"
                                "fillRect (0,0) 3x4\n"
                                "restore ALPHA|TRANSFORM\n"
                                "restore ALPHA|TRANSFORM\n");
    EXPECT_EQ(render.getAlpha(), 1.0f);
    EXPECT_EQ(render.stackDepth(), 0u);
}

TEST(VObjectDrawing, XorModeIsSetLastAndLeftAfterTheRestore)
{
    RecordingRender render;
    Probe o(0, 0, 0, 2, 2);
    o.init(attributes({{"xor.color", "0xff00ff00"}}), nullptr);
    o.show(render);
    // XOR mode goes on after the transform and right before the body. The explicit setPaintMode
    // after the restore makes sure that later drawing does not go on in XOR mode.
    EXPECT_EQ(render.logText(), "save TRANSFORM|COMPOSITE\n"
                                "translate 0,0\n"
                                "transform [1 0 0 1 0 0]\n"
                                "setXORMode 0xff00ff00\n"
                                "fillRect (0,0) 2x2\n"
                                "restore TRANSFORM|COMPOSITE\n"
                                "setPaintMode\n");
    EXPECT_FALSE(render.getXORColor().has_value());
}

TEST(VObjectDrawing, SubPixelRemainderMovesWithTheScale)
{
    RecordingRender render;
    Probe o(0, 0, 0, 10, 10);
    o.setAlign(0.25f, 0.25f);
    o.scaleTo(1.5f, 1.5f);
    o.move(10.75f, 0.5f, 0.0f);
    // Drawn at the aligned origin (10 - 3, 0 - 3); o = 10 · 1.5 · 0.25 = 3.75, whose fraction 0.75 comes off:
    // 7 + 1.5 · 0.75 - 3.75 + 3 and -3 + 1.5 · 0.5 - 3.75 + 3.
    o.show(render);
    // The translation is the second entry, after the save; stopping here keeps the next line from
    // reading past the end of a shorter log.
    ASSERT_GE(render.log().size(), 2u);
    EXPECT_EQ(render.log()[1], "translate 7.375,-3");
}

// --- transform ---

TEST(VObjectTransform, BuiltAsShearThenScaleThenRotationAboutTheScaledAnchor)
{
    Probe o(0, 0, 0, 100, 40);
    o.shear(0.1f, 0.2f);
    o.scaleTo(2.0f, 3.0f);
    o.rotateTo(0.5f, 0.5f, 0.25f);
    // Shear · Scale = [2 0.3; 0.4 3]; the rotation by 0.5 about the scaled anchor (200 · 0.5, 120 · 0.25) =
    // (100, 30) is [c -s; s c] (c = cos 0.5 = 0.8775826, s = sin 0.5 = 0.4794255) with the translation
    // (100 - 100c + 30s, 30 - 100s - 30c) = (26.62451, -44.27003). Their product, worked out by hand:
    const geom::AffineTransform& t = o.getTransform();
    // The translations reach about 122, where rounding in the float settings weighs more than in
    // factors near 2, so they get a wider tolerance of 1e-4.
    constexpr double tolerance = 1e-5;
    EXPECT_NEAR(t.getScaleX(), 1.8989928, tolerance);  // 2c + 0.3s
    EXPECT_NEAR(t.getShearX(), -0.6955763, tolerance); // -2s + 0.3c
    EXPECT_NEAR(t.getShearY(), 1.7893096, tolerance);  // 0.4c + 3s
    EXPECT_NEAR(t.getScaleY(), 2.4409775, tolerance);  // -0.4s + 3c
    EXPECT_NEAR(t.getTranslateX(), 39.968011, 1e-4);   // 2 · 26.62451 + 0.3 · -44.27003
    EXPECT_NEAR(t.getTranslateY(), -122.16029, 1e-4);  // 0.4 · 26.62451 + 3 · -44.27003
    // The anchor is the rotation's fixed point: it is only scaled and sheared, (2 · 100 + 0.3 · 30,
    // 0.4 · 100 + 3 · 30); the inverse takes it back.
    geom::Point2D::Double anchor(100.0, 30.0);
    geom::Point2D::Double mapped;
    t.transform(anchor, mapped);
    EXPECT_NEAR(mapped.getX(), 209.0, 1e-4);
    EXPECT_NEAR(mapped.getY(), 130.0, 1e-4);
    geom::Point2D::Double back;
    // The back transform is the inverse, so the mapped anchor must return to (100, 30).
    o.getBTransform().transform(mapped, back);
    EXPECT_NEAR(back.getX(), 100.0, 1e-4);
    EXPECT_NEAR(back.getY(), 30.0, 1e-4);
}

// An object that is neither sheared, scaled nor turned has the identity, bit for bit (no negative zero), whatever
// signs its neutral settings and its anchor carry; the least turn, scale or shear, or an anchor whose offset is not
// a number, is worked out in full.
TEST(VObjectTransform, NeutralSettingsGiveTheExactIdentity)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        // One scale serves both axes. The value 1.0000001f is the next float above 1, so that case
        // fails if the scale is compared with a tolerance.
        float shearX, shearY, scale, angle, anchorX, anchorY;
        bool identity;
    };
    const Case cases[] = {
        {"untouched", 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, true},
        {"negative zeros", -0.0f, -0.0f, 1.0f, -0.0f, -0.0f, -0.0f, true},
        {"no turn about a far anchor", 0.0f, 0.0f, 1.0f, 0.0f, -3.0e6f, 7.5f, true},
        {"no turn about a negative anchor", -0.0f, 0.0f, 1.0f, -0.0f, -0.5f, -2.0f, true},
        {"the least turn", 0.0f, 0.0f, 1.0f, 1.0e-6f, 0.5f, 0.5f, false},
        {"the least scale", 0.0f, 0.0f, 1.0000001f, 0.0f, 0.5f, 0.5f, false},
        {"the least shear", 0.0f, 1.0e-7f, 1.0f, 0.0f, 0.0f, 0.0f, false},
        {"no turn about an anchor that is not a number", 0.0f, 0.0f, 1.0f, 0.0f, nan, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe o(0, 0, 0, 100, 40);
        // A transform set before is replaced at the next invalidation.
        o.setTransform(geom::AffineTransform(1, 0, 0, 1, 5, 6));
        o.shear(c.shearX, c.shearY);
        o.scaleTo(c.scale, c.scale);
        o.rotateTo(c.angle, c.anchorX, c.anchorY);
        const geom::AffineTransform& t = o.getTransform();
        const double parts[] = {t.getScaleX(), t.getShearX(), t.getTranslateX(),
                                t.getShearY(), t.getScaleY(), t.getTranslateY()};
        // Row by row, as in parts above: the x factors with their translation first, then the y
        // factors with theirs.
        const double identity[] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
        bool same = true;
        for (std::size_t i = 0; i < std::size(parts); ++i)
            same = same && parts[i] == identity[i] && !std::signbit(parts[i]);
        EXPECT_EQ(same, c.identity) << t.toString();
        // A turn after the neutral state is seen at once.
        o.rotateTo(0.5f, 0.5f, 0.5f);
        // Guards against an object that goes on answering with the identity it found before its
        // settings changed.
        EXPECT_NE(o.getTransform(), geom::AffineTransform());
    }
}

TEST(VObjectTransform, SetTransformAndShearToHoldUntilTheNextInvalidation)
{
    Probe o(0, 0, 0, 10, 10);
    const geom::AffineTransform t(1, 0, 0, 1, 5, 6);
    o.setTransform(t);
    EXPECT_EQ(o.getTransform(), t);
    o.shearTo(0.5f, 0.0f);
    // shearTo replaces the whole matrix, so the translation by (5, 6) is gone.
    EXPECT_EQ(o.getTransform(), geom::AffineTransform::getShearInstance(0.5, 0.0));
    // Scaling by 1 leaves the settings as they were but still marks the matrix as out of date. It
    // is rebuilt from the settings, which hold neither the matrix set by hand nor the one from
    // shearTo, and comes out as the identity.
    o.scale(1.0f, 1.0f);
    EXPECT_EQ(o.getTransform(), geom::AffineTransform());
}

TEST(VObjectTransform, RotateWithoutAnchorTurnsAboutTheAlignment)
{
    Probe o(0, 0, 0, 10, 10);
    o.setAlign(0.5f, 1.0f);
    // Turns add up, 0.25 + 0.25, and the anchor is taken from the alignment of the object, here
    // the middle of its bottom edge.
    o.rotate(0.25f);
    o.rotate(0.25f);
    EXPECT_EQ(o.angle(), 0.5f);
    EXPECT_EQ(o.anchor().x, 0.5f);
    EXPECT_EQ(o.anchor().y, 1.0f);
}

TEST(VObjectTransform, SingularMatrixWarnsAndMapsForward)
{
    test::LogCapture log;
    Probe o(0, 0, 0, 10, 10);
    // A scale of 0 makes the determinant 0, so there is no inverse; the object then answers with
    // the forward matrix and logs one warning.
    o.scaleTo(0.0f, 1.0f);
    EXPECT_EQ(o.getBTransform(), o.getTransform());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[W] : ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" : failed to invert matrix : AffineTransform[[0.0, 0.0, 0.0], [0.0, 1.0, 0.0]]"),
              std::string::npos)
        << lines[0];

    // Mapped forward, x becomes 3 · 0 = 0 and y stays 4. No second warning follows, because the
    // inversion is not tried again until the transform changes.
    const geom::Point2D::Float p = o.btransform(geom::Point2D::Float(3.0f, 4.0f));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 4.0f);
    EXPECT_EQ(log.lines().size(), 1u); // the flag was cleared all the same
}

TEST(VObjectTransform, BTransformMapsRectanglesThroughTheInverse)
{
    Probe o(0, 0, 0, 10, 10);
    o.scaleTo(2.0f, 4.0f);
    geom::Rectangle& first = o.btransform(geom::Rectangle(10, 20, 30, 40));
    // Divided by the scale: the corner (10, 20) goes to (5, 5) and the size 30 by 40 to 15 by 10.
    EXPECT_EQ(text(first), rect(5, 5, 15, 10));
    EXPECT_EQ(&o.btransform(geom::Rectangle(0, 0, 1, 1)), &first);
    // With a rectangle of its own, the caller gets a result that later calls leave alone. The
    // mapped corners are rounded as if 0.5 were added and the fraction dropped, so -5 becomes -4.5
    // and then -4; that is why negative positions shift by one here.
    geom::Rectangle out;
    EXPECT_EQ(&o.btransform(geom::Rectangle(-10, -20, 4, 4), out), &out);
    // S rounds toward zero: the corners (-5, -5) and (-3, -4) become (-4, -4) and (-2, -3).
    EXPECT_EQ(text(out), rect(-4, -4, 2, 1));
}

// --- sub-pixel position ---

TEST(VObjectPosition, FloatMoveKeepsTheRemainders)
{
    Probe o;
    // The whole part goes into the integer position, cut toward zero, and the rest keeps the sign:
    // -3.5 becomes -3 and -0.5.
    o.move(10.75f, -3.5f, 0.0f);
    EXPECT_EQ(o.x, 10);
    EXPECT_EQ(o.y, -3);
    ASSERT_TRUE(o.remainder().has_value());
    EXPECT_EQ(o.remainder()->x, 0.75f);
    EXPECT_EQ(o.remainder()->y, -0.5f);

    // The step is added to the remainder, and whole pixels carry over: 0.75 + 0.5 = 1.25 moves x
    // by 1 and leaves 0.25, while -0.5 - 0.75 = -1.25 moves y by -1. Quarters are exact in binary,
    // so the results can be compared for equality.
    o.translate(0.5f, -0.75f, 1.25f);
    EXPECT_EQ(o.x, 11);
    EXPECT_EQ(o.y, -4);
    EXPECT_EQ(o.z, 1);
    EXPECT_EQ(o.remainder()->x, 0.25f);
    EXPECT_EQ(o.remainder()->y, -0.25f);
    EXPECT_EQ(o.remainderZ(), 0.25f);
}

TEST(VObjectPosition, FloatTranslateStartsFromZeroRemainders)
{
    Probe o(5, 5, 5, 0, 0);
    // Half a pixel to the left is less than a whole one, so x stays 5 and the remainder holds
    // -0.5.
    o.translate(-0.5f, 2.25f, -1.0f);
    // Compared from the bracket on, because the text before it names the class.
    EXPECT_EQ(o.toString().substr(o.toString().find('[')), "[x=5,y=7,z=4,w=0,h=0]");
    EXPECT_EQ(o.remainder()->x, -0.5f);
    EXPECT_EQ(o.remainder()->y, 0.25f);
    o.translate(1, 1, 1); // the integer form leaves the remainders alone
    EXPECT_EQ(o.remainder()->x, -0.5f);
}

// --- identity, appearance, events ---

TEST(VObjectIdentity, AutomaticIdsCountUpAndWrap)
{
    Probe a;
    Probe b;
    // Subtracted as unsigned numbers, so the difference is 1 even when the counter wraps from the
    // largest to the smallest value between the two objects.
    EXPECT_EQ(static_cast<std::uint32_t>(b.getID()) - static_cast<std::uint32_t>(a.getID()), 1u);
    b.setID("hint.progress.bar");
    // A name gives a fixed number; the "id" attribute has to yield the same one for this name, see
    // ReadsAppearanceAndIdentity.
    EXPECT_EQ(b.getID(), 1155311833);
    EXPECT_TRUE(b.isID("hint.progress.bar"));
    EXPECT_FALSE(a.isID("hint.progress.bar"));
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.equals(a));
}

TEST(VObjectThreads, ObjectsBuiltOnSeveralThreadsGetDistinctIds)
{
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    // Sized before the threads start, so the outer vector does not move while they run, and a
    // thread appends to its own inner vector without a lock.
    std::vector<std::vector<std::int32_t>> ids(threads);
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&ids, &start, t] {
            // The latch holds the threads until the last one has arrived, so that they draw their
            // ids at the same time and a counter that is not atomic would have a chance to hand
            // out duplicates.
            start.arrive_and_wait();
            for (int i = 0; i < perThread; ++i)
                ids[t].push_back(Probe().getID());
        });
    }
    for (auto& w : workers)
        w.join();
    // Read after the joins, when no thread writes any more. A duplicate id would collapse in the
    // set and leave it with fewer than 4 · 2000 = 8000 entries.
    std::set<std::int32_t> all;
    for (const auto& list : ids)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threads * perThread));
}

struct AlphaCase {
    float given;
    float stored;
    const char* why;
};

const AlphaCase alphaCases[] = {
    {1.7f, 1.0f, "above 1"},
    {0.5f, 0.5f, "inside"},
    {-3.0f, 0.0f, "below 0"},
    {-0.0f, 0.0f, "a negative zero is 0"},
};

TEST(VObjectAppearance, SetAlphaClamps)
{
    for (const auto& c : alphaCases) {
        Probe o;
        o.setAlpha(c.given);
        EXPECT_EQ(o.getAlpha(), c.stored) << c.why;
        // The comparison above takes -0 for 0, so the sign needs its own check.
        EXPECT_FALSE(std::signbit(o.getAlpha())) << c.why;
    }
}

TEST(VObjectAppearance, VisibleNeedsTheFlagAndOpacity)
{
    Probe o;
    EXPECT_TRUE(o.visible());
    o.hide();
    EXPECT_FALSE(o.visible());
    // Without a render, show sets the flag again and draws nothing. An opacity of 0.01 then still
    // counts as visible, since just 0 hides.
    o.show();
    o.setAlpha(0.01f);
    EXPECT_TRUE(o.visible());
}

class VObjectPost : public testing::Test {
protected:
    // The queue is static and shared by the whole process, so it is emptied before the test, for
    // leftovers of others, and after it, for the sake of the next.
    void SetUp() override { event::Events::getList().removeAllElements(); }
    void TearDown() override { event::Events::getList().removeAllElements(); }

    std::shared_ptr<event::Event> event = std::make_shared<event::LUMOEvent>(nullptr, 7);
};

TEST_F(VObjectPost, QueuesWithTheParentAsHandler)
{
    // Owned by a shared_ptr, because the queued item holds its handler as a shared pointer and
    // needs an owner to share with.
    auto screen = std::make_shared<FakeScreen>();
    Probe o;
    o.setParent(screen.get());
    EXPECT_TRUE(o.post(event));
    const auto item = event::Events::pop();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->event, event);
    EXPECT_EQ(item->handler, screen);
}

TEST_F(VObjectPost, ParentNotSharedOwnedPostsNothing)
{
    // On the stack there is no owner to share, so no handler can be queued, and post reports false
    // instead of queuing the event without one.
    FakeScreen screen;
    Probe o;
    o.setParent(&screen);
    EXPECT_FALSE(o.post(event));
    EXPECT_FALSE(event::Events::hasItems());
    EXPECT_THROW(o.post(nullptr), core::NullPointerException);
}

TEST_F(VObjectPost, WithoutParentTheQueueHasNoHandler)
{
    Probe o;
    // Having no parent is not a failure, unlike a parent without an owner: the event is queued
    // with a null handler.
    EXPECT_TRUE(o.post(event));
    const auto item = event::Events::pop();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->handler, nullptr);
}

// --- init ---

class VObjectInit : public testing::Test {
protected:
    // Attributes given as fractions are taken of the screen size, so "w" of 0.5 means 400; the
    // reset keeps this size from leaking into other tests.
    void SetUp() override { engine::ScreenManager::setScreenSize(800, 600); }
    void TearDown() override { engine::ScreenManager::Reset(); }
};

TEST_F(VObjectInit, RotationAndScaleActTwiceOnASecondInit)
{
    Probe o(0, 0, 0, 100, 100);
    const auto a = attributes({{"rotate", "0.5"}, {"scale", "0.5"}, {"scale.y", "2"}});
    o.init(a, nullptr);
    o.init(a, nullptr);
    // Init turns and scales relative to what is there: 0.5 + 0.5 = 1 for the angle, 0.5 · 0.5 =
    // 0.25 for x and 2 · 2 = 4 for y, where "scale.y" wins over "scale".
    EXPECT_EQ(o.angle(), 1.0f);
    EXPECT_EQ(o.getScale().x, 0.25f);
    EXPECT_EQ(o.getScale().y, 4.0f);
    EXPECT_EQ(o.anchor().x, 0.5f);
    // "aw" absent: the scaled width became the unscaled one on the second init.
    EXPECT_EQ(o.getBounds().width, 50);
}

TEST_F(VObjectInit, ReadsAppearanceAndIdentity)
{
    Probe o;
    o.init(attributes({{"alpha", "1.7"},
                       {"visible", "false"},
                       {"id", "hint.progress.bar"},
                       {"rotate.anchor.x", "0"},
                       {"xor.color", "255"},
                       {"pos.float", "true"},
                       {"w", "0.5"}}),
           nullptr);
    EXPECT_EQ(o.getAlpha(), 1.0f);
    EXPECT_FALSE(o.visible());
    EXPECT_EQ(o.getID(), 1155311833);
    EXPECT_EQ(o.anchor().x, 0.0f);
    EXPECT_EQ(o.anchor().y, 0.5f);
    EXPECT_TRUE(o.inXorMode());
    ASSERT_TRUE(o.remainder().has_value());
    // Setting "pos.float" alone creates the remainder, starting at 0, before anything has moved.
    EXPECT_EQ(o.remainder()->x, 0.0f);
    EXPECT_EQ(o.getWidth(), 400);

    o.init(attributes({}), nullptr);
    EXPECT_FALSE(o.inXorMode()); // switched off by an init without "xor.color"
    EXPECT_FALSE(o.visible());   // the flag is kept
}

struct TransformSettingsCase {
    test::AttributeSettings settings;
    // In the order x scale, y shear, x shear, y scale, then the translation; "shear.x" of 0.5
    // therefore shows up in the third place.
    const char* matrix; // what the draw sets on the render
    std::int32_t width; // of the box on the screen, which starts at (10, 20) and is 50 high
    const char* why;
};

// A 100 × 50 object at (10, 20). Settings that leave the transform alone, however they are spelt, draw and hit as
// none at all; the ones that do not are there to show that the table tells them apart.
const TransformSettingsCase transformSettingsCases[] = {
    {{}, "[1 0 0 1 0 0]", 100, "no transform setting"},
    {{{"rotate", "0"}, {"rotate.anchor.x", "0"}}, "[1 0 0 1 0 0]", 100, "no turn about any anchor"},
    {{{"rotate", "-0"}}, "[1 0 0 1 0 0]", 100, "a negative zero turn"},
    {{{"scale", "1"}, {"scale.y", "1"}}, "[1 0 0 1 0 0]", 100, "unit scale"},
    {{{"shear.x", "0"}, {"shear.y", "0"}}, "[1 0 0 1 0 0]", 100, "no shear"},
    {{{"scale.x", "2"}}, "[2 0 0 1 0 0]", 200, "twice as wide"},
    {{{"shear.x", "0.5"}}, "[1 0 0.5 1 0 0]", 125, "sheared: (100, 50) goes to (100 + 0.5 · 50, 50)"},
};

TEST_F(VObjectInit, TransformSettingsDrawAndHitAsTheyRead)
{
    for (const auto& c : transformSettingsCases) {
        Probe o(10, 20, 0, 100, 50);
        o.init(attributes(c.settings), nullptr);
        RecordingRender render;
        o.show(render);
        ASSERT_GE(render.log().size(), 3u) << c.why;
        // The entry after the save and the translation, as none of these cases sets opacity or XOR
        // mode.
        EXPECT_EQ(render.log()[2], std::string("transform ") + c.matrix) << c.why;
        EXPECT_EQ(text(o.getRect(nullptr)), rect(10, 20, c.width, 50)) << c.why;
        // Row 69 is the last one of the box, 20 + 50 - 1. In the sheared case column 134 is still
        // hit and 135 is not, so the hit test follows the transformed width of 125.
        EXPECT_TRUE(o.hit(10 + c.width - 1, 69)) << c.why;
        EXPECT_FALSE(o.hit(10 + c.width, 69)) << c.why;
    }
}

TEST_F(VObjectInit, InitWithoutTransformSettingsRebuildsTheTransformFromItsParts)
{
    // A matrix set by hand holds until the next invalidation, and init is one even when it changes nothing.
    Probe set(0, 0, 0, 10, 10);
    set.setTransform(geom::AffineTransform(1, 0, 0, 1, 5, 6));
    set.init(attributes({}), nullptr);
    EXPECT_EQ(set.getTransform(), geom::AffineTransform());

    // An earlier turn stays, now about the anchor init gives it: the same as turning about that anchor.
    Probe turned(0, 0, 0, 10, 10);
    // Turned about the top-left corner first; init without anchor attributes moves the anchor to
    // the middle and keeps the angle, so the result must match a turn about (0.5, 0.5).
    turned.rotateTo(0.5f, 0.0f, 0.0f);
    turned.init(attributes({}), nullptr);
    Probe expected(0, 0, 0, 10, 10);
    expected.rotateTo(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(turned.getTransform(), expected.getTransform());
    // Rules out that the two agree just because both have lost their turn.
    EXPECT_NE(turned.getTransform(), geom::AffineTransform());
}

TEST_F(VObjectInit, MalformedNumberEndsInitWithEarlierStepsApplied)
{
    Probe o;
    EXPECT_THROW(o.init(attributes({{"alpha", "0.5"}, {"rotate", "quarter"}}), nullptr), core::NumberFormatException);
    // Opacity is read before the rotation, and the exception does not undo it: a failed init
    // leaves an object with part of its settings applied.
    EXPECT_EQ(o.getAlpha(), 0.5f);
    EXPECT_EQ(o.angle(), 0.0f);
}

// What init leaves in an object, written out whole; an id of its own only when init gave it one.
std::string stateOf(Probe& o, std::int32_t madeWith)
{
    // Automatic ids differ between any two objects made here, so an id still equal to the one from
    // construction is written as a word; otherwise no two states could match.
    std::string state = o.toString() + " alpha=" + std::to_string(o.getAlpha()) +
                        " visible=" + std::to_string(o.visible()) +
                        " id=" + (o.getID() == madeWith ? "automatic" : std::to_string(o.getID())) +
                        " align=" + std::to_string(o.getAlign().x) + "," + std::to_string(o.getAlign().y) +
                        " offset=" + std::to_string(o.getAlignDX()) + "," + std::to_string(o.getAlignDY()) +
                        " scale=" + std::to_string(o.getScale().x) + "," + std::to_string(o.getScale().y) +
                        " angle=" + std::to_string(o.angle()) + " anchor=" + std::to_string(o.anchor().x) + "," +
                        std::to_string(o.anchor().y) + " xor=" + std::to_string(o.inXorMode()) +
                        " transform=" + o.getTransform().toString();
    // Added just when there is a remainder, so a missing one and one of 0 give different texts.
    if (o.remainder())
        state += " remainder=" + std::to_string(o.remainder()->x) + "," + std::to_string(o.remainder()->y);
    return state;
}

struct OverDefinitionCase {
    test::AttributeSettings definition; // the merged reference definitions, shared by many elements
    test::AttributeSettings element;    // the element's own attributes, which win
    const char* why;
};

const OverDefinitionCase overDefinitionCases[] = {
    {{{"x", "0.3"}, {"y", "0.25"}, {"w", "0.125"}, {"h", "0.0625"}, {"alpha", "0.5"}},
     {{"id", "m7"}, {"y", "0.5"}},
     "a screen file's usual element"},
    {{{"x", "0.3"}, {"w", "0.125"}, {"alpha", "0.5"}, {"scale.x", "3"}, {"align.x", "0.25"}, {"rotate", "0.5"}},
     {{"x", "0.7"}, {"w", "0.25"}, {"alpha", "0.75"}, {"scale.x", "2"}, {"align.x", "0.5"}, {"rotate", "-0.25"}},
     "every setting of the definition given again"},
    {{{"ax", "12"},
      {"aw", "30"},
      {"ah", "40"},
      {"align.ax", "-3"},
      {"xor.color", "0xFF00FF00"},
      {"pos.float", "true"},
      {"visible", "false"},
      {"z", "4"}},
     {{"x", "0.5"}, {"w", "0.5"}, {"aligny", "0.5"}},
     "pixels of the definition win over the element's fractions"},
    {{{"rotate.anchor.x", "0.1"}, {"rotate.anchor.y", "0.2"}, {"shear.x", "0.3"}, {"scale", "2"}, {"align.ay", "7"}},
     {{"rotate.anchor.x", "0.9"}, {"rotate", "1"}, {"scale.y", "0.5"}},
     "long names that share their first and last bytes"},
    {{{"x", "0.3"}, {"alpha", "0.25"}}, {}, "an element without attributes"},
    {{}, {{"x", "0.3"}, {"alignx", "1"}, {"align.x", "0.5"}, {"id", "only"}}, "an empty definition"},
};

// An element is read from its own attributes over its definition's, as the screen builder hands them; the object
// reads as it would from one set of the merged settings, on a first init and on a second.
TEST_F(VObjectInit, ElementOverItsDefinitionReadsAsTheMergedSettings)
{
    for (const auto& c : overDefinitionCases) {
        // The expected settings as one flat set, in which the element's value replaces the
        // definition's for the same name.
        const test::AttributeSettings merged = test::mergedOver(c.element, c.definition);
        const auto definition = attributes(c.definition);
        // Declared before the sets built on it, so the fields are destroyed after them.
        std::vector<xml::Attributes::Field> fields;
        for (const auto& [name, value] : c.element)
            fields.emplace_back(name, value);
        xml::Attributes element;
        element.borrowFields(fields);
        const auto borrowed = std::make_shared<xml::Attributes>();
        // Two ways to lay the element over its definition, one filling an existing set and one
        // returning a new one; both must read like the merged set.
        borrowed->borrowOver(element, definition);
        const auto copied = element.cloneOver(definition);

        // The probes start from the same place and size, none of it zero, so that a setting init
        // leaves alone shows the same leftover in both.
        Probe flat(1, 2, 3, 40, 50);
        const std::int32_t flatMade = flat.getID();
        flat.init(attributes(merged), nullptr);
        const std::string once = stateOf(flat, flatMade);
        flat.init(attributes(merged), nullptr);
        // A second init gives a state of its own, because turns and scales act again on what the
        // first one left; it cannot be compared with the first text.
        const std::string twice = stateOf(flat, flatMade);
        for (const auto& set : {borrowed, copied}) {
            Probe o(1, 2, 3, 40, 50);
            const std::int32_t made = o.getID();
            o.init(set, nullptr);
            EXPECT_EQ(stateOf(o, made), once) << c.why;
            o.init(set, nullptr);
            EXPECT_EQ(stateOf(o, made), twice) << c.why;
        }
    }
}

// --- interface questions, answered from a record per type ---

// Takes mouse and key events: its interfaces sit after the visual object's own bases.
class Clickable : public Probe, public event::MouseHandler, public event::KeyHandler {
public:
    bool process(const std::shared_ptr<event::MouseEvent>&) override { return false; }
    bool process(const std::shared_ptr<event::KeyEvent>&) override { return false; }
};

// Shows a state, at another place in its objects than the handlers of Clickable.
class Stateful : public Probe, public ivo::Stateable {
public:
    std::int32_t getState() const override { return 0; }
    // Returns false without storing anything; these tests ask which interfaces an object has, not
    // what the state is.
    bool setState(std::int32_t) override { return false; }
};

// Asks while its base is still being built, when the dynamic type is not yet a mouse handler.
class AsksEarly : public Probe {
public:
    AsksEarly() { early = asMouseHandler(); }
    // This initialiser runs before the constructor's body, so the answer stored there is not
    // overwritten.
    event::MouseHandler* early = nullptr;
};

class LateClickable : public AsksEarly, public event::MouseHandler {
public:
    bool process(const std::shared_ptr<event::MouseEvent>&) override { return false; }
};

TEST(VObjectKinds, EveryObjectIsAnsweredWithItsOwnInterfacesByItsType)
{
    // Objects of several types asked in turn, two of a type: each answer points into the object asked.
    const auto clickA = std::make_shared<Clickable>();
    const auto state = std::make_shared<Stateful>();
    const auto clickB = std::make_shared<Clickable>();
    const auto plain = std::make_shared<Probe>();
    // The second round asks again once the types are known, when an answer may come from the
    // record instead of a cast; it has to be the same.
    for (int round = 0; round < 2; ++round) {
        for (const auto& click : {clickA, clickB}) {
            // The handler part lies at some distance inside the object, so the cast gives the
            // address to expect. With two objects of one type, a record that kept a pointer
            // instead of that distance would answer for the wrong object.
            EXPECT_EQ(click->asMouseHandler(), static_cast<event::MouseHandler*>(click.get()));
            EXPECT_EQ(click->asKeyHandler(), static_cast<event::KeyHandler*>(click.get()));
            EXPECT_EQ(click->asStateable(), nullptr);
            EXPECT_EQ(click->asUpdatable(), nullptr);
        }
        EXPECT_EQ(state->asStateable(), static_cast<ivo::Stateable*>(state.get()));
        EXPECT_EQ(state->asMouseHandler(), nullptr);
        EXPECT_EQ(plain->asMouseHandler(), nullptr);
        EXPECT_EQ(plain->asContainer(), nullptr);
    }
}

// An interactive object that is not a list.
class Tappable : public ivo::IVObject {
public:
    using IVObject::process;
    // This override would hide the other overloads of process in the base class; the using
    // declaration above keeps them visible.
    bool process(const std::shared_ptr<event::Event>&) override { return false; }
    void draw(core::Render&, std::int32_t, std::int32_t) override {}
};

// Animated by a list it sits in; the interface comes after the visual object's bases.
class Pulse : public Probe, public core::Animated {
public:
    void animate(float) override {}
    void finish() override {}
};

TEST(VObjectKinds, TheSceneGraphsOwnClassesAreAnsweredByWhatTheyDeriveFrom)
{
    // No class overrides a question: a list is interactive and a container, a tappable object only interactive.
    const auto list = std::make_shared<vo::VOList>();
    const auto tap = std::make_shared<Tappable>();
    const auto pulse = std::make_shared<Pulse>();
    const auto plain = std::make_shared<Probe>();
    // Asked twice here as well, so that both the first answer for a type and a later one are
    // covered, null answers included.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(list->asList(), list.get());
        EXPECT_EQ(list->asInteractive(), static_cast<ivo::IVObject*>(list.get()));
        EXPECT_EQ(list->asContainer(), static_cast<vo::VOContainer*>(list.get()));
        EXPECT_EQ(list->asAnimated(), nullptr);
        EXPECT_EQ(tap->asInteractive(), static_cast<ivo::IVObject*>(tap.get()));
        EXPECT_EQ(tap->asList(), nullptr);
        EXPECT_EQ(tap->asContainer(), nullptr);
        EXPECT_EQ(pulse->asAnimated(), static_cast<core::Animated*>(pulse.get()));
        EXPECT_EQ(pulse->asInteractive(), nullptr);
        EXPECT_EQ(plain->asInteractive(), nullptr);
        EXPECT_EQ(plain->asList(), nullptr);
        EXPECT_EQ(plain->asAnimated(), nullptr);
    }
}

TEST(VObjectKinds, AnAnswerGivenWhileABaseIsBuiltIsNotKept)
{
    const auto early = std::make_shared<LateClickable>();
    // The null answer was right while the base was being built, but it must not be recorded for
    // the type, or the finished object below would get null too.
    EXPECT_EQ(early->early, nullptr);
    EXPECT_EQ(early->asMouseHandler(), static_cast<event::MouseHandler*>(early.get()));
    // Not owned by a shared_ptr: answered all the same, by cast.
    LateClickable onStack;
    EXPECT_EQ(onStack.asMouseHandler(), static_cast<event::MouseHandler*>(&onStack));
}

// A type no other test makes, so that the threads below are the ones that learn it.
class KeyFirst : public Probe, public event::KeyHandler, public event::MouseHandler {
public:
    // The handlers stand in the other order than in Clickable, so their distances inside the
    // object differ from those of that type.
    bool process(const std::shared_ptr<event::KeyEvent>&) override { return false; }
    bool process(const std::shared_ptr<event::MouseEvent>&) override { return false; }
};

TEST(VObjectKindsThreads, ThreadsLearningATypeAtOnceEachGetTheirOwnObjectsInterfaces)
{
    constexpr int threads = 4;
    constexpr int perThread = 50;
    // A thread writes just its own counter and the vector keeps its size, so no lock is needed;
    // checks run after the joins.
    std::vector<int> wrong(threads, 0);
    std::latch start(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&wrong, &start, t] {
            // Built before the latch, so that what happens at the same moment is the first
            // question about the type and not the making of the objects.
            std::vector<std::shared_ptr<KeyFirst>> objects;
            for (int i = 0; i < perThread; ++i)
                objects.push_back(std::make_shared<KeyFirst>());
            start.arrive_and_wait();
            for (const auto& object : objects) {
                // An answer belonging to another thread's object would be a valid pointer as well,
                // so it is compared with this very object and not just with null.
                if (object->asMouseHandler() != static_cast<event::MouseHandler*>(object.get()) ||
                    object->asKeyHandler() != static_cast<event::KeyHandler*>(object.get()) ||
                    object->asStateable() != nullptr)
                    ++wrong[t];
            }
        });
    }
    for (auto& w : workers)
        w.join();
    // Compared as a whole, so that a failure shows which threads got wrong answers and how many.
    EXPECT_EQ(wrong, std::vector<int>(threads, 0));
}

} // namespace
