/*
 * Checks the integer point where its two ways of handling range meet: moving to double coordinates
 * truncates and saturates, while translating by integers wraps around. Equality and text are
 * covered as well.
 */
#include "lumo/geom/Point.h"

#include "lumo/core/ClassName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using lumo::geom::Point;

namespace {

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

struct MoveCase {
    double x, y;
    std::int32_t expectedX, expectedY;
};

constexpr MoveCase moveCases[] = {
    {2.9, -2.9, 2, -2}, // truncation toward zero, not floor
    {std::numeric_limits<double>::quiet_NaN(), 7.0, 0, 7},
    {1e10, -1e10, intMax, intMin},
    {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), intMax, intMin},
};

} // namespace

TEST(Point, MoveWithDoublesTruncatesAndSaturates)
{
    for (const auto& c : moveCases) {
        // Starting at (5, 5) tells a NaN that is stored as 0 from one that leaves the old
        // coordinate in place.
        Point p(5, 5);
        p.move(c.x, c.y);
        EXPECT_EQ(p.x, c.expectedX) << c.x;
        EXPECT_EQ(p.y, c.expectedY) << c.y;
    }
}

TEST(Point, TranslationWrapsAround)
{
    Point p(intMax, intMin);
    // One step past either limit comes out at the opposite one: intMax + 1 is intMin, and intMin -
    // 1 is intMax.
    p.translate(1, -1);
    EXPECT_EQ(p.x, intMin);
    EXPECT_EQ(p.y, intMax);

    // The source is const and keeps its values; the sum (11, 22) arrives in a new point.
    const Point source(1, 2);
    const Point moved = source.translated(Point(10, 20));
    EXPECT_EQ(moved.x, 11);
    EXPECT_EQ(moved.y, 22);
    EXPECT_EQ(source.x, 1);
    EXPECT_EQ(source.y, 2);
}

TEST(Point, EqualsAndText)
{
    EXPECT_TRUE(Point(3, -4).equals(Point(3, -4)));
    EXPECT_FALSE(Point(3, -4).equals(Point(-4, 3)));
    EXPECT_EQ(Point(3, -4).toString(), lumo::core::ClassName::full(typeid(Point)) + "[x=3,y=-4]");
}
