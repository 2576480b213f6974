/*
 * Checks the behaviour that float, double and integer rectangles share through their base type,
 * and the places where they differ. Tables of points, rectangles and lines run against a (0, 0,
 * 10, 10) frame, mostly through base pointers so that each kind's overrides are used. Other tests
 * cover combining, growing and converting rectangles, then equality, hashes and text. Empty sizes,
 * NaN, signed zeros and rounded or wrapped edges get their own cases, because ordinary numbers
 * would not reveal a mistake there.
 */
#include "lumo/geom/Rectangle2D.h"

#include "lumo/core/ClassName.h"
#include "lumo/geom/Dimension.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

using lumo::geom::Dimension;
using lumo::geom::Point;
using lumo::geom::Point2D;
using lumo::geom::Rectangle;
using lumo::geom::Rectangle2D;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t L = Rectangle2D::OUT_LEFT;
constexpr std::int32_t T = Rectangle2D::OUT_TOP;
constexpr std::int32_t R = Rectangle2D::OUT_RIGHT;
constexpr std::int32_t B = Rectangle2D::OUT_BOTTOM;

// Compares through the getters, so any kind can be passed. The comparison is exact, which suits
// expected values without rounding, but it does not distinguish -0.0 from 0.0.
void expectFrame(const Rectangle2D& r, double x, double y, double w, double h)
{
    EXPECT_EQ(r.getX(), x) << r.toString();
    EXPECT_EQ(r.getY(), y) << r.toString();
    EXPECT_EQ(r.getWidth(), w) << r.toString();
    EXPECT_EQ(r.getHeight(), h) << r.toString();
}

// In the two-number form x and y are a point, and neither h nor intersects is read. A row for a
// rectangle with negative width therefore cannot be written here.
struct HitCase {
    double x, y, w, h; // w < 0 marks the two-number form
    bool contains, intersects;
};

// Against (0, 0, 10, 10).
constexpr HitCase hitCases[] = {
    {0, 0, -1, 0, true, false},                                     // top-left corner is inside
    {10, 5, -1, 0, false, false},                                   // right edge is outside
    {9.999, 9.999, -1, 0, true, false}, {0, 0, 10, 10, true, true}, // the rectangle holds itself
    {0, 0, 0, 5, false, false},                                     // an empty rectangle is neither held nor met
    {10, 0, 5, 5, false, false},                                    // touching edges do not intersect
    {9.5, 9.5, 5, 5, false, true},      {-5, -5, 30, 30, false, true},
    {2, 2, 8.5, 1, false, true}, // sticks out on the right
};

// The expected value is a bit mask, so a point beyond a corner carries two bits, one for each
// axis.
struct OutcodeCase {
    double px, py;
    std::int32_t expected;
};

constexpr OutcodeCase outcodeCases[] = {
    {5, 5, 0},       {10, 10, 0},     {0, 0, 0}, // points on an edge have no bit for it
    {-1, 5, L},      {11, 5, R},      {5, -1, T},          {5, 11, B},
    {-1, -1, L | T}, {11, 11, R | B}, {notANumber, 11, B}, {-1, notANumber, L}, // NaN sets no bit in its axis
};

struct LineCase {
    double x1, y1, x2, y2;
    bool expected;
    const char* why;
};

// Ends that share an outcode bit lie beyond the same side, as with (-5, -1) and (15, -1), both
// above. The near miss at the bottom left shares none: its line is y = x + 13, which is already at
// 13 where x is 0, so it can be rejected only after clipping. An end on the right edge counts as a
// hit because its outcode is 0, although contains is false there.
constexpr LineCase lineCases[] = {
    {5, 5, 20, 30, true, "one end inside"},
    {20, 30, 5, 5, true, "one end inside, given second"},
    {5, 5, 6, 6, true, "both ends inside"},
    {-5, 5, 15, 5, true, "crosses left to right"},
    {5, -5, 5, 15, true, "crosses top to bottom"},
    {-2, 3, 3, -2, true, "cuts the top-left corner"},
    {-5, -1, 15, -1, false, "passes above"},
    {11, -5, 12, 20, false, "both ends beyond the right side"},
    {-5, 8, 8, 21, false, "misses past the bottom-left corner"},
    {10, 5, 20, 5, true, "starts on the right edge"},
};

} // namespace

TEST(Rectangle2D, ContainsAndIntersectsTable)
{
    const Rectangle2D::Double d(0, 0, 10, 10);
    const Rectangle2D::Float f(0, 0, 10, 10);
    const Rectangle i(0, 0, 10, 10);
    const Rectangle2D* kinds[] = {&d, &f, &i};
    for (const Rectangle2D* r : kinds) {
        for (const auto& c : hitCases) {
            // A point is tested for containment only; the other form tests the same rectangle for
            // both containment and intersection.
            if (c.w < 0) {
                EXPECT_EQ(r->contains(c.x, c.y), c.contains) << r->toString() << " " << c.x << "," << c.y;
            } else {
                EXPECT_EQ(r->contains(c.x, c.y, c.w, c.h), c.contains)
                    << r->toString() << " " << Rectangle2D::Double(c.x, c.y, c.w, c.h).toString();
                EXPECT_EQ(r->intersects(Rectangle2D::Double(c.x, c.y, c.w, c.h)), c.intersects)
                    << r->toString() << " " << Rectangle2D::Double(c.x, c.y, c.w, c.h).toString();
            }
        }
    }
}

TEST(Rectangle2D, EmptyRectangleHoldsAndMeetsNothing)
{
    // Zero width is enough to make the rectangle empty, whatever its height. Its own corner, a
    // larger rectangle around it and an empty rectangle at the same place are all refused.
    const Rectangle2D::Double flat(0, 0, 0, 10);
    EXPECT_TRUE(flat.isEmpty());
    EXPECT_FALSE(flat.contains(0, 0));
    EXPECT_FALSE(flat.intersects(-5, -5, 20, 20));
    EXPECT_FALSE(flat.contains(0, 0, 0, 0));
    // A NaN size is not empty, but holds no point either.
    const Rectangle2D::Double undefined(0, 0, notANumber, 10);
    // Comparisons with NaN are false, so the width is not found to be zero or less, and no x is
    // found to lie below the far edge.
    EXPECT_FALSE(undefined.isEmpty());
    EXPECT_FALSE(undefined.contains(1, 1));
}

TEST(Rectangle2D, OutcodeTable)
{
    const Rectangle2D::Double d(0, 0, 10, 10);
    const Rectangle2D::Float f(0, 0, 10, 10);
    for (const auto& c : outcodeCases) {
        EXPECT_EQ(d.outcode(c.px, c.py), c.expected) << c.px << "," << c.py;
        // The point overload is used here and the two-number form above, so the table exercises
        // both.
        EXPECT_EQ(f.outcode(Point2D::Double(c.px, c.py)), c.expected) << c.px << "," << c.py;
    }
}

TEST(Rectangle2D, OutcodeOfEmptyAxisHasBothBits)
{
    // One rectangle has zero width and the other a negative height, since both count as empty
    // along that axis.
    const Rectangle2D::Double noWidth(0, 0, 0, 10);
    const Rectangle2D::Float noHeight(0, 0, 10, -1);
    for (const auto& c : outcodeCases) {
        // The mask removes the other axis. Both bits are expected even for a NaN coordinate, so
        // the emptiness of the axis has to be decided before the point is compared.
        EXPECT_EQ(noWidth.outcode(c.px, c.py) & (L | R), L | R) << c.px;
        EXPECT_EQ(noHeight.outcode(c.px, c.py) & (T | B), T | B) << c.py;
    }
}

TEST(Rectangle2D, FloatOutcodeSumsItsEdgesInFloat)
{
    // 0.2f + 0.7f rounds below the double sum of the same two values.
    const Rectangle2D::Float f(0.2f, 0.0f, 0.7f, 1.0f);
    // Holds the same float values widened to double, so the two rectangles differ only in the
    // precision of the edge sum.
    const Rectangle2D::Double d(0.2f, 0.0f, 0.7f, 1.0f);
    const double doubleRight = static_cast<double>(0.2f) + static_cast<double>(0.7f);
    // The checks below mean something only if the two sums really differ, so the test stops here
    // if they do not.
    ASSERT_LT(static_cast<double>(0.2f + 0.7f), doubleRight);
    // The point is just past the float edge but exactly on the double edge, and a point on an edge
    // has no bit.
    EXPECT_EQ(f.outcode(doubleRight, 0.5), R);
    EXPECT_EQ(d.outcode(doubleRight, 0.5), 0);
}

TEST(Rectangle2D, IntersectsLineTable)
{
    const Rectangle2D::Double d(0, 0, 10, 10);
    const Rectangle2D::Float f(0, 0, 10, 10);
    const Rectangle i(0, 0, 10, 10);
    const Rectangle2D* kinds[] = {&d, &f, &i};
    for (const Rectangle2D* r : kinds) {
        for (const auto& c : lineCases)
            EXPECT_EQ(r->intersectsLine(c.x1, c.y1, c.x2, c.y2), c.expected) << r->toString() << ": " << c.why;
    }
    EXPECT_FALSE(Rectangle2D::Double(0, 0, 0, 10).intersectsLine(-5, 5, 15, 5)); // an empty rectangle
}

// Clipping puts an end point on getX() + getWidth(), where outcode may still see it outside (float sum, wrapped
// integer sum); the line test must still finish.
TEST(Rectangle2D, IntersectsLineEndsWhenOutcodeEdgeDiffers)
{
    const Rectangle2D::Float f(0.2f, 0.0f, 0.7f, 1.0f);
    // The same segment is given in both directions and then a diagonal is used that leaves through
    // two sides, so clipping is tried on either end and on both axes.
    EXPECT_TRUE(f.intersectsLine(0.5, 0.5, 2.0, 0.5));
    EXPECT_TRUE(f.intersectsLine(2.0, 0.5, 0.5, 0.5));
    EXPECT_TRUE(f.intersectsLine(2.0, 2.0, 0.5, 0.5));

    const std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
    // The far edge wraps to intMin + 2, so outcode reports the start point as right of the
    // rectangle although it lies 3 units inside its left edge.
    const Rectangle wrapped(intMax - 7, 0, 10, 10);
    EXPECT_TRUE(wrapped.intersectsLine(intMax - 4.0, 5, 0, 5));
}

TEST(Rectangle2D, IntersectOfApartRectanglesIsTheGapBetweenThem)
{
    Rectangle2D::Double dest;
    // The larger near edge is 20 and the smaller far edge is 10. Those corners are in reverse
    // order and are sorted, not turned into an empty rectangle, so the result runs from 10 to 20
    // on both axes. A caller cannot detect a miss by checking the result for emptiness.
    Rectangle2D::intersect(Rectangle2D::Double(0, 0, 10, 10), Rectangle2D::Double(20, 20, 5, 5), dest);
    expectFrame(dest, 10, 10, 10, 10);

    // Overlapping kinds may be mixed: x runs from max(0, 5) to min(10, 15) and y from max(0, -5)
    // to min(10, 5).
    Rectangle2D::intersect(Rectangle2D::Double(0, 0, 10, 10), Rectangle(5, -5, 10, 10), dest);
    expectFrame(dest, 5, 0, 5, 5);

    Rectangle2D::union_(Rectangle2D::Double(0, 0, 10, 10), Rectangle2D::Float(20, 20, 5, 5), dest);
    expectFrame(dest, 0, 0, 25, 25);
}

TEST(Rectangle2D, IntersectAndUnionMayWriteIntoAnArgument)
{
    Rectangle2D::Double a(0, 0, 10, 10);
    const Rectangle2D::Double b(5, 5, 10, 10);
    // The destination is also an input, so all edges have to be computed before the first field is
    // written. Storing x = 5 too early would spoil the far edge, 0 + 10.
    Rectangle2D::intersect(a, b, a);
    expectFrame(a, 5, 5, 5, 5);
    Rectangle2D::union_(a, b, a);
    expectFrame(a, 5, 5, 10, 10);
}

TEST(Rectangle2D, ResultKindsOfCreateIntersectionAndUnion)
{
    const Rectangle2D::Float f(0, 0, 10, 10);
    const Rectangle2D::Double d(0, 0, 10, 10);
    const Rectangle i(0, 0, 10, 10);
    struct Case {
        const Rectangle2D* a;
        const Rectangle2D* b;
        // A reference, because std::type_info cannot be copied.
        const std::type_info& kind;
    };
    // Two floats give a float result and two integer rectangles an integer one; the mixed pairs
    // listed give double, whichever operand comes first.
    const Case cases[] = {
        {&f, &f, typeid(Rectangle2D::Float)},  {&f, &d, typeid(Rectangle2D::Double)},
        {&f, &i, typeid(Rectangle2D::Double)}, {&d, &f, typeid(Rectangle2D::Double)},
        {&d, &i, typeid(Rectangle2D::Double)}, {&i, &i, typeid(Rectangle)},
        {&i, &f, typeid(Rectangle2D::Double)},
    };
    const Rectangle2D::Double shifted(5, 5, 10, 10);
    for (const auto& c : cases) {
        const auto meet = c.a->createIntersection(*c.b);
        const auto join = c.a->createUnion(*c.b);
        // The base class is polymorphic, so typeid on this reference reports the type of the
        // created object and not the declared one.
        const auto& meetShape = *meet;
        EXPECT_EQ(typeid(meetShape), c.kind) << c.a->toString() << " & " << c.b->toString();
        const auto& joinShape = *join;
        EXPECT_EQ(typeid(joinShape), c.kind) << c.a->toString() << " | " << c.b->toString();
    }
    // The created object lives until the end of the statement, so dereferencing the temporary
    // pointer is valid for the duration of the call.
    expectFrame(*f.createIntersection(shifted), 5, 5, 5, 5);
    expectFrame(*f.createUnion(shifted), 0, 0, 15, 15);
}

TEST(Rectangle2D, AddGrowsToPointAndRectangle)
{
    Rectangle2D::Float r(0, 0, 10, 10);
    // The left edge moves to -5 while the right stays at 10, so the width is 15. The bottom moves
    // to 20, and the top is unaffected.
    r.add(-5.0, 20.0);
    expectFrame(r, -5, 0, 15, 20);
    r.add(Point(0, -1));
    expectFrame(r, -5, -1, 15, 21);
    // The right edge becomes 20 and the bottom 30: 20 - (-5) = 25 and 30 - (-1) = 31.
    r.add(Rectangle2D::Double(10, 10, 10, 20));
    expectFrame(r, -5, -1, 25, 31);
}

TEST(Rectangle2D, MinimumAndMaximumFollowIeee)
{
    Rectangle2D::Double r(0, 0, 10, 10);
    r.add(-0.0, 5.0); // -0.0 is the smaller zero
    // An equality check cannot tell the zeros apart, so the sign bit is read. std::min(0.0, -0.0)
    // would return its first argument and lose the sign.
    EXPECT_TRUE(std::signbit(r.x));
    EXPECT_EQ(r.width, 10.0);

    // NaN has to spread through both the minimum and the maximum, but only along its own axis, so
    // the height stays 10.
    r.add(notANumber, 5.0);
    EXPECT_TRUE(std::isnan(r.x));
    EXPECT_TRUE(std::isnan(r.width));
    EXPECT_EQ(r.height, 10.0);

    Rectangle2D::Double dest;
    Rectangle2D::union_(Rectangle2D::Double(0, notANumber, 1, 1), Rectangle2D::Double(0, 0, 1, 1), dest);
    EXPECT_TRUE(std::isnan(dest.y));
}

TEST(Rectangle2D, GetBoundsEnclosesInWholePixels)
{
    struct Case {
        double x, y, w, h;
        Rectangle expected;
    };
    const std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
    // The near edge is rounded down and the far edge up. For x = -0.5 and width 2 the edges are
    // -0.5 and 1.5, which become -1 and 2, a width of 3. At 1e20 adding 1 does not change the
    // value, so the width is 0.
    const Case cases[] = {
        {0.5, 0.5, 1, 1, Rectangle(0, 0, 2, 2)},      {-0.5, -1.5, 2, 1, Rectangle(-1, -2, 3, 2)},
        {0, 0, -1, 5, Rectangle(0, 0, 0, 0)}, // a negative size gives the empty rectangle
        {3, 3, 0, 0, Rectangle(3, 3, 0, 0)},          {1e20, 0, 1, 1, Rectangle(intMax, 0, 0, 1)}, // saturated
        {notANumber, 0, 1, 1, Rectangle(0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        const Rectangle bounds = Rectangle2D::Float(c.x, c.y, c.w, c.h).getBounds();
        EXPECT_TRUE(bounds.equals(c.expected)) << bounds.toString() << " for " << c.x << "," << c.y;
        EXPECT_EQ(typeid(bounds), typeid(Rectangle));
    }
}

TEST(Rectangle2D, FrameSetters)
{
    Rectangle2D::Double r;
    // The corner is |2 - 5| = 3 and |9 - 5| = 4 away from the centre, so the frame starts at (2,
    // 1) and is twice those distances in size. Any of its four corners describes the same frame,
    // as the next call shows with (8, 1).
    r.setFrameFromCenter(5, 5, 2, 9);
    expectFrame(r, 2, 1, 6, 8);
    r.setFrameFromCenter(Point2D::Float(5, 5), Point2D::Double(8, 1));
    expectFrame(r, 2, 1, 6, 8);
    r.setFrameFromDiagonal(10, 0, 4, 6); // corners in any order
    expectFrame(r, 4, 0, 6, 6);
    r.setFrameFromDiagonal(Point(3, 9), Point(1, 2));
    expectFrame(r, 1, 2, 2, 7);
    r.setFrame(Point(1, 2), Dimension(3, 4));
    expectFrame(r, 1, 2, 3, 4);

    Rectangle2D::Float f;
    f.setFrame(r);
    expectFrame(f, 1, 2, 3, 4);
    f.setRect(0.1, 0, 0, 0); // narrowed on the way in
    EXPECT_EQ(f.x, 0.1f);
}

TEST(Rectangle2D, DerivedMeasures)
{
    const Rectangle2D::Float r(1, 2, 3, 5);
    EXPECT_EQ(r.getCenterX(), 2.5);
    EXPECT_EQ(r.getCenterY(), 4.5);
    EXPECT_EQ(r.getMaxX(), 4.0);
    EXPECT_EQ(r.getMaxY(), 7.0);
    const auto frame = r.getFrame();
    const auto& frameShape = *frame;
    // getFrame answers with a double rectangle even for a float source, whereas getBounds2D below
    // keeps the source's kind. Both equal the source by value.
    EXPECT_EQ(typeid(frameShape), typeid(Rectangle2D::Double));
    EXPECT_TRUE(frame->equals(r));
    const auto copy = r.getBounds2D();
    const auto& copyShape = *copy;
    EXPECT_EQ(typeid(copyShape), typeid(Rectangle2D::Float));
    EXPECT_TRUE(copy->equals(r));
}

TEST(Rectangle2D, KindsAreEqualByFrameAndHashAlike)
{
    const Rectangle2D::Float f(1, 2, 3, 4);
    const Rectangle2D::Double d(1, 2, 3, 4);
    const Rectangle i(1, 2, 3, 4);
    // All pairs are tried in both orders. Equal rectangles of different kinds must also hash
    // alike, or a hash container would treat them as distinct.
    const Rectangle2D* kinds[] = {&f, &d, &i};
    for (const Rectangle2D* a : kinds) {
        for (const Rectangle2D* b : kinds) {
            EXPECT_TRUE(a->equals(*b)) << a->toString() << " vs " << b->toString();
            EXPECT_EQ(a->hashCode(), b->hashCode()) << a->toString() << " vs " << b->toString();
        }
    }
    EXPECT_FALSE(d.equals(Rectangle2D::Double(1, 2, 4, 3)));
    EXPECT_FALSE(d.equals(Point2D::Double(1, 2)));
}

TEST(Rectangle2D, HashCodeValues)
{
    // Reference values from the 64-bit IEEE patterns, computed independently.
    EXPECT_EQ(Rectangle2D::Double(0, 0, 0, 0).hashCode(), 0);
    EXPECT_EQ(Rectangle2D::Double(1, 2, 3, 4).hashCode(), 70778880);
    EXPECT_EQ(Rectangle2D::Double(0.5, -1, 10, 0.25).hashCode(), 2060189696);

    // Every NaN hashes as the canonical one; -0.0 as +0.0, since the two compare equal.
    const double payloadNan = std::bit_cast<double>(std::uint64_t{0x7ff0000000000123});
    // Confirms that this bit pattern is a NaN, since the comparison below would otherwise prove
    // nothing.
    ASSERT_TRUE(std::isnan(payloadNan));
    EXPECT_EQ(Rectangle2D::Double(payloadNan, 0, 1, 1).hashCode(), Rectangle2D::Double(notANumber, 0, 1, 1).hashCode());
    EXPECT_EQ(Rectangle2D::Double(-0.0, 0, 1, 1).hashCode(), Rectangle2D::Double(0.0, 0, 1, 1).hashCode());
}

TEST(Rectangle2D, Texts)
{
    using lumo::core::ClassName;
    EXPECT_EQ(Rectangle2D::Float(1, 2.5f, 3, 4).toString(),
              ClassName::full(typeid(Rectangle2D::Float)) + "[x=1,y=2.5,w=3,h=4]");
    // A negative width is printed as stored and is not normalised.
    EXPECT_EQ(Rectangle2D::Double(0.1, 0, -1, 4).toString(),
              ClassName::full(typeid(Rectangle2D::Double)) + "[x=0.1,y=0,w=-1,h=4]");
}
