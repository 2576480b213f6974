/*
 * Checks the integer rectangle, above all where 32-bit edges wrap around and where its integer
 * methods follow other rules than the double ones it inherits. Tables cover points, pairs of
 * rectangles and outcodes; sequences of calls then cover growing, moving and setting from doubles.
 * Expected values are written as integer rectangles and compared through the shared equality, so
 * results of other kinds can be checked too. The last groups cover the construction forms, the
 * setters a subclass can intercept, and equality across kinds.
 */
#include "lumo/geom/Rectangle.h"

#include "lumo/geom/Dimension.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Point2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <typeinfo>

using lumo::geom::Dimension;
using lumo::geom::Point;
using lumo::geom::Point2D;
using lumo::geom::Rectangle;
using lumo::geom::Rectangle2D;

namespace {

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

// Takes the base type, so a created union can be passed as well as a Rectangle; a failure prints
// the actual value.
void expectRect(const Rectangle2D& r, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    EXPECT_TRUE(r.equals(Rectangle(x, y, w, h))) << r.toString();
}

struct InsideCase {
    Rectangle r;
    std::int32_t px, py;
    bool expected;
    const char* why;
};

// The boolean and the resulting rectangle are stored separately because one does not follow from
// the other: a pair that does not intersect may still yield a non-zero rectangle.
struct PairCase {
    Rectangle a, b;
    bool intersects;
    Rectangle intersection;
    const char* why;
};

} // namespace

TEST(Rectangle, InsideTable)
{
    // In the first wrapping row the offset is (intMax - 2) - (intMax - 7) = 5, below the width of
    // 10, although x + width is negative. In the last row the offset is 2^32 - 1, which is -1 as a
    // signed 32-bit number and would then wrongly pass as less than 10.
    const InsideCase cases[] = {
        {Rectangle(0, 0, 10, 10), 0, 0, true, "top-left corner"},
        {Rectangle(0, 0, 10, 10), 9, 9, true, "last pixel"},
        {Rectangle(0, 0, 10, 10), 10, 5, false, "right edge"},
        {Rectangle(0, 0, 10, 10), -1, 0, false, "left of it"},
        {Rectangle(0, 0, 0, 10), 0, 0, false, "no width"},
        {Rectangle(0, 0, -5, 10), -2, 0, false, "negative width"},
        {Rectangle(intMax - 7, 0, 10, 10), intMax - 2, 5, true, "far edge wraps, the offset does not"},
        {Rectangle(intMin, 0, 10, 10), intMax, 5, false, "offset beyond 2^31 is not negative"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.inside(c.px, c.py), c.expected) << c.why;
        // The integer overload and the point overload must agree with inside for each row, wrapped
        // ones included.
        EXPECT_EQ(c.r.contains(c.px, c.py), c.expected) << c.why;
        EXPECT_EQ(c.r.contains(Point(c.px, c.py)), c.expected) << c.why;
    }
}

TEST(Rectangle, ContainsRectangle)
{
    const Rectangle r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Rectangle(0, 0, 10, 10)));
    EXPECT_TRUE(r.contains(2, 2, 3, 3));
    // An empty argument is not contained, even though its position lies inside.
    EXPECT_FALSE(r.contains(2, 2, 0, 1));
    // 2 + 9 = 11 goes past the right edge at 10.
    EXPECT_FALSE(r.contains(2, 2, 9, 1));
    EXPECT_FALSE(Rectangle(0, 0, 0, 10).contains(0, 0, 0, 0));
    EXPECT_FALSE(Rectangle(0, 0, 0, 10).contains(Rectangle(0, 0, 1, 1)));
    EXPECT_TRUE(Rectangle(0, 0, 0, 10).isEmpty());
}

TEST(Rectangle, PairTable)
{
    // Near edges are the larger ones and far edges the smaller ones. In the wrapping row the first
    // far edge is intMin + 2, and subtracting intMax - 2 from it gives 5 modulo 2^32, hence the
    // width. Rectangles that are apart would get a negative size and give the all-zero rectangle
    // instead.
    const PairCase cases[] = {
        {Rectangle(0, 0, 10, 10), Rectangle(5, 5, 10, 10), true, Rectangle(5, 5, 5, 5), "overlap"},
        {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 5, 5), false, Rectangle(10, 0, 0, 5),
         "touching: a zero-width overlap, not (0, 0, 0, 0)"},
        {Rectangle(0, 0, 10, 10), Rectangle(20, 20, 5, 5), false, Rectangle(), "apart"},
        {Rectangle(5, 5, 0, 0), Rectangle(0, 0, 10, 10), true, Rectangle(5, 5, 0, 0),
         "no emptiness test in the integer form"},
        // No clamping: the wrapped edge takes part in the minimum, and the width wraps back to a positive number.
        {Rectangle(intMax - 7, 0, 10, 10), Rectangle(intMax - 2, 0, 1, 1), false, Rectangle(intMax - 2, 0, 5, 1),
         "far edge wraps to a negative number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.intersects) << c.why;
        const Rectangle meet = c.a.intersection(c.b);
        EXPECT_TRUE(meet.equals(c.intersection)) << c.why << ": " << meet.toString();
        // Creation through the base interface has to produce the same values as the direct integer
        // call.
        const auto created = c.a.createIntersection(c.b);
        EXPECT_TRUE(created->equals(c.intersection)) << c.why << ": " << created->toString();
    }
}

TEST(Rectangle, FloatingPointFormsKeepTheirRules)
{
    const Rectangle r(0, 0, 10, 10);
    // The double intersects does test for emptiness, unlike the integer one.
    EXPECT_FALSE(Rectangle(5, 5, 0, 0).intersects(Rectangle2D::Double(0, 0, 10, 10)));
    EXPECT_FALSE(Rectangle(5, 5, 0, 0).intersects(0.0, 0.0, 10.0, 10.0));
    // Coordinates are not rounded to pixels first: 9.5 is inside, and the edge at 10 is outside.
    EXPECT_TRUE(r.contains(Point2D::Float(9.5f, 0.0f)));
    EXPECT_FALSE(r.contains(Point2D::Float(10.0f, 0.0f)));
    EXPECT_EQ(r.getCenterX(), 5.0);
    EXPECT_TRUE(r.intersectsLine(-1, 5, 11, 5));

    const auto meet = r.createIntersection(Rectangle2D::Float(5.5f, 5.5f, 10, 10));
    const auto& meetShape = *meet;
    EXPECT_EQ(typeid(meetShape), typeid(Rectangle2D::Double));
    // The fraction survives because the mixed pair gives a double result: 10 - 5.5 = 4.5. An
    // integer result could not hold it.
    EXPECT_TRUE(meet->equals(Rectangle2D::Double(5.5, 5.5, 4.5, 4.5)));
}

TEST(Rectangle, UnionAndAdd)
{
    // An empty rectangle still contributes its position, so the union reaches back to the origin
    // instead of equalling the other rectangle.
    const Rectangle empty;
    expectRect(empty.union_(Rectangle(5, 5, 2, 2)), 0, 0, 7, 7);
    expectRect(*empty.createUnion(Rectangle(5, 5, 2, 2)), 0, 0, 7, 7);

    Rectangle r;
    // The new point ends up on the far edges, so inside(5, 5) is still false afterwards.
    r.add(5, 5);
    expectRect(r, 0, 0, 5, 5);
    r.add(Point(-1, 2));
    expectRect(r, -1, 0, 6, 5);
    // The right edge becomes 13, giving a width of 14. The bottom stays at 5 because the added
    // rectangle ends at 4.
    r.add(Rectangle(3, 3, 10, 1));
    expectRect(r, -1, 0, 14, 5);

    // The floating-point add, through setRect's enclosing rectangle.
    r.add(Point2D::Double(20.5, 0.0));
    // The right edge of 20.5 is rounded up to 21, and 21 - (-1) = 22.
    expectRect(r, -1, 0, 22, 5);
}

TEST(Rectangle, GrowAndTranslate)
{
    Rectangle r(0, 0, 10, 10);
    // Growth applies to both sides, so the width changes by twice the amount: 10 - 12 = -2. It is
    // not clamped at zero.
    r.grow(-6, 0);
    expectRect(r, 6, 0, -2, 10);
    r.translate(intMax, 1);
    // 6 + intMax wraps to intMin + 5, and the negative width is carried along untouched.
    expectRect(r, intMin + 5, 1, -2, 10);
}

TEST(Rectangle, SetRectEnclosesTheDoubleFrame)
{
    Rectangle r;
    // Edges 0.5 and 1.5 become 0 and 2, so a frame one unit wide covers two pixels.
    r.setRect(0.5, 0.5, 1, 1);
    expectRect(r, 0, 0, 2, 2);
    r.setRect(-0.5, 2.0, 1.0, 0.0);
    // x runs from -0.5 to 0.5 and widens to -1 and 1, while a height of zero on a whole coordinate
    // stays zero.
    expectRect(r, -1, 2, 2, 0);
    r.setFrameFromCenter(5, 5, 2, 9); // goes through setRect
    expectRect(r, 2, 1, 6, 8);
    r.setFrame(Rectangle2D::Float(1.25f, 0, 1, 1));
    // The float edges 1.25 and 2.25 become 1 and 3.
    expectRect(r, 1, 0, 2, 1);
}

TEST(Rectangle, OutcodeTable)
{
    constexpr std::int32_t L = Rectangle2D::OUT_LEFT, T = Rectangle2D::OUT_TOP;
    constexpr std::int32_t R = Rectangle2D::OUT_RIGHT, B = Rectangle2D::OUT_BOTTOM;
    const struct {
        Rectangle r;
        double px, py;
        std::int32_t expected;
    } cases[] = {
        {Rectangle(0, 0, 10, 10), 10, 10, 0},
        {Rectangle(0, 0, 10, 10), -1, 5, L},
        {Rectangle(0, 0, 10, 10), 10.5, -0.5, R | T},
        {Rectangle(0, 0, 0, 10), 0, 5, L | R},
        {Rectangle(0, 0, 10, -1), 5, 0, T | B},
        // The far edge is the wrapped integer sum, so a point inside its span counts as beyond it.
        {Rectangle(intMax - 7, 0, 10, 10), intMax - 2.0, 5, R},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.r.outcode(c.px, c.py), c.expected) << c.r.toString() << " " << c.px << "," << c.py;
}

TEST(Rectangle, ConstructorsAndAccessors)
{
    expectRect(Rectangle(3, 4), 0, 0, 3, 4);
    // A point alone gives a rectangle of zero size at that place, and a size alone gives one at
    // the origin.
    expectRect(Rectangle(Point(1, 2)), 1, 2, 0, 0);
    expectRect(Rectangle(Dimension(3, 4)), 0, 0, 3, 4);
    const Rectangle r(Point(1, 2), Dimension(3, 4));
    expectRect(r, 1, 2, 3, 4);
    EXPECT_TRUE(r.getLocation().equals(Point(1, 2)));
    EXPECT_TRUE(r.getSize().equals(Dimension(3, 4)));
    EXPECT_EQ(typeid(r.getBounds()), typeid(Rectangle));
    const auto copy = r.getBounds2D();
    const auto& copyShape = *copy;
    // An integer rectangle copies to an integer one, even through the method that returns the base
    // type.
    EXPECT_EQ(typeid(copyShape), typeid(Rectangle));
    EXPECT_TRUE(copy->equals(r));
}

TEST(Rectangle, SettersGoThroughTheirPrimaryForms)
{
    // A subclass that watches the primary setters, as visual objects do.
    struct Watched : Rectangle {
        // Each override counts the call and then forwards to the base, so the rectangle really
        // changes and its final state can be checked too.
        int moves = 0, resizes = 0, reshapes = 0;
        void move(std::int32_t x, std::int32_t y) override
        {
            ++moves;
            Rectangle::move(x, y);
        }
        void resize(std::int32_t w, std::int32_t h) override
        {
            ++resizes;
            Rectangle::resize(w, h);
        }
        void reshape(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override
        {
            ++reshapes;
            Rectangle::reshape(x, y, w, h);
        }
    } r;
    r.setLocation(Point(1, 2));
    r.setSize(Dimension(3, 4));
    // setBounds and the double setRect both have to arrive at reshape, which accounts for the
    // count of 2. The other two counters stay at 1, so reshape must not in turn call move or
    // resize, or a subclass would be told twice about one change.
    r.setBounds(Rectangle(5, 6, 7, 8));
    r.setRect(0.5, 0.5, 1.0, 1.0);
    EXPECT_EQ(r.moves, 1);
    EXPECT_EQ(r.resizes, 1);
    EXPECT_EQ(r.reshapes, 2);
    expectRect(r, 0, 0, 2, 2);
}

TEST(Rectangle, EqualityAcrossKinds)
{
    const Rectangle r(1, 2, 3, 4);
    const Rectangle2D::Float f(1, 2, 3, 4);
    // Tested from both sides, because each kind could bring its own equals.
    EXPECT_TRUE(r.equals(f));
    EXPECT_TRUE(f.equals(r));
    EXPECT_EQ(r.hashCode(), f.hashCode());
    EXPECT_FALSE(r.equals(Rectangle(1, 2, 4, 3)));
    // The height of 4.5 is compared as it is; truncating it to an integer would make the two
    // equal.
    EXPECT_FALSE(r.equals(Rectangle2D::Float(1, 2, 3, 4.5f)));
    EXPECT_EQ(r.toString(), "Rect[x=1,y=2,width=3,height=4]");
}
