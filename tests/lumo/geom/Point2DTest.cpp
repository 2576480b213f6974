/*
 * Checks that float, double and integer points behave as one family: they are compared through the
 * base type, so equality and hashes have to agree across kinds. Further tests cover signed zeros,
 * NaN, distances, narrowing to float and the text forms.
 */
#include "lumo/geom/Point2D.h"

#include "lumo/geom/Dimension.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using lumo::geom::Dimension;
using lumo::geom::Point;
using lumo::geom::Point2D;
using lumo::geom::Rectangle;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(Point2D, KindsAreEqualByCoordinatesAndHashAlike)
{
    const Point2D::Float f(1.0f, -2.0f);
    const Point2D::Double d(1.0, -2.0);
    const Point p(1, -2);
    // The nested loops compare each kind with each other in both directions and with itself, which
    // covers symmetry. The coordinates 1 and -2 are exact in all three types.
    const Point2D* kinds[] = {&f, &d, &p};
    for (const Point2D* a : kinds) {
        for (const Point2D* b : kinds) {
            EXPECT_TRUE(a->equals(*b)) << a->toString() << " vs " << b->toString();
            EXPECT_EQ(a->hashCode(), b->hashCode()) << a->toString() << " vs " << b->toString();
        }
    }
}

TEST(Point2D, InequalityCases)
{
    // 0.1f widened is not 0.1: the comparison is between the doubles the getters return.
    EXPECT_FALSE(Point2D::Float(0.1f, 0.0f).equals(Point2D::Double(0.1, 0.0)));
    // Swapped coordinates must not match.
    EXPECT_FALSE(Point2D::Double(1, 2).equals(Point2D::Double(2, 1)));
    EXPECT_FALSE(Point(3, 4).equals(Dimension(3, 4)));
    // Both sit at the origin, yet a point and a rectangle remain different things.
    EXPECT_FALSE(Point(0, 0).equals(Rectangle()));
}

TEST(Point2D, SignedZeroesAreEqualAndHashAlike)
{
    const Point2D::Double negative(-0.0, -0.0);
    const Point2D::Double positive(0.0, 0.0);
    EXPECT_TRUE(negative.equals(positive));
    EXPECT_EQ(negative.hashCode(), positive.hashCode());
}

TEST(Point2D, NanPointEqualsOnlyItself)
{
    const Point2D::Double p(notANumber, 1.0);
    // NaN differs from itself in a plain comparison, so this can hold only if identity is accepted
    // without comparing coordinates. The next check uses a separate object with the same values
    // and fails to match.
    EXPECT_TRUE(p.equals(p));
    EXPECT_FALSE(p.equals(Point2D::Double(notANumber, 1.0)));
}

TEST(Point2D, Distances)
{
    EXPECT_DOUBLE_EQ(Point2D::distance(0, 0, 3, 4), 5.0);
    // The differences are -3 and 4, so the sum of squares is 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(Point2D::distanceSq(1, 1, -2, 5), 25.0);
    const Point2D::Float a(1.0f, 1.0f);
    EXPECT_DOUBLE_EQ(a.distance(4.0, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(a.distanceSq(Point(4, 5)), 25.0);
    EXPECT_DOUBLE_EQ(Point(4, 5).distance(a), 5.0);
}

TEST(Point2D, FloatNarrowsAndTranslatesIntoNewPoint)
{
    Point2D::Float p;
    // 0.1 rounds to the nearest float, and 1e300 is beyond the float range, so it becomes infinity
    // instead of being clamped to the largest float.
    p.move(0.1, 1e300);
    EXPECT_EQ(p.x, 0.1f);
    EXPECT_TRUE(std::isinf(p.y));

    p.move(Point2D::Double(2.5, -3.0));
    const Point2D::Float moved = p.translated(Point2D::Double(0.5, 1.0));
    EXPECT_EQ(moved.x, 3.0f);
    EXPECT_EQ(moved.y, -2.0f);
    EXPECT_EQ(p.x, 2.5f); // the source stays where it was
    EXPECT_EQ(p.y, -3.0f);

    // The sum is rounded to float: 1 + 1e-8 is 1 in single precision.
    EXPECT_EQ(Point2D::Float(1.0f, 0.0f).translated(1e-8f, 0.0f).x, 1.0f);
}

TEST(Point2D, Texts)
{
    EXPECT_EQ(Point2D::Float(1.5f, -2.0f).toString(), "Point2D.Float[1.5, -2]");
    // The shortest text that identifies the float is expected, not the digits of its widened
    // double value. Whole numbers appear without a decimal point.
    EXPECT_EQ(Point2D::Float(0.1f, 0.0f).toString(), "Point2D.Float[0.1, 0]");
    EXPECT_EQ(Point2D::Double(0.25, 3.0).toString(), "Point2D.Double[0.25, 3]");
}
