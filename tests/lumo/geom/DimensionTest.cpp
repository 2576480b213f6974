/*
 * Checks the integer size type: its hash under wrapping arithmetic, equality that other kinds of
 * object cannot satisfy, conversion from doubles, and copying. A small second implementation of
 * the size interface serves both as a foreign operand and as a source of double sizes.
 */
#include "lumo/geom/Dimension.h"

#include "lumo/core/ClassName.h"
#include "lumo/geom/Point2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using lumo::geom::Dimension;
using lumo::geom::Dimension2D;
using lumo::geom::Point2D;

namespace {

// Another kind of size, to show that equality stays within Dimension.
class SizeDouble : public Dimension2D {
public:
    SizeDouble(double w, double h) : w(w), h(h) {}
    double getWidth() const override { return w; }
    double getHeight() const override { return h; }
    void setSize(double width, double height) override
    {
        w = width;
        h = height;
    }

private:
    double w, h;
};

// With s = width + height, the expected hash is s * (s + 1) / 2 + width in wrapping 32-bit
// arithmetic. For 3 x 4, s is 7, so 28 + 3 = 31.
struct HashCase {
    std::int32_t width, height, expected;
};

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

constexpr HashCase hashCases[] = {
    {3, 4, 31},
    {0, 0, 0},
    {4, 3, 32}, // not symmetric: the width is added last
    {-3, 1, -2},
    // s wraps to INT_MIN; INT_MIN * (INT_MIN + 1) wraps to INT_MIN; halved, plus INT_MAX.
    {intMax, 1, (1 << 30) - 1},
};

} // namespace

TEST(Dimension, HashCodeTable)
{
    for (const auto& c : hashCases)
        EXPECT_EQ(Dimension(c.width, c.height).hashCode(), c.expected) << c.width << " x " << c.height;
}

TEST(Dimension, EqualsOnlyDimensions)
{
    const Dimension d(3, 4);
    EXPECT_TRUE(d.equals(Dimension(3, 4)));
    EXPECT_FALSE(d.equals(Dimension(4, 3)));
    // Same two numbers, but a point is not a size.
    EXPECT_FALSE(d.equals(Point2D::Double(3, 4)));
    EXPECT_FALSE(d.equals(SizeDouble(3, 4)));
}

TEST(Dimension, DoubleSizesRoundUpToWholePixels)
{
    Dimension d;
    d.setSize(2.1, 2.0);
    EXPECT_TRUE(d.equals(Dimension(3, 2)));
    // NaN becomes 0, and -0.5 rounds up to zero, not away to -1.
    d.setSize(std::numeric_limits<double>::quiet_NaN(), -0.5);
    EXPECT_TRUE(d.equals(Dimension(0, 0)));
    // Passed through the interface, 1e12 exceeds the int range and saturates instead of wrapping,
    // while 4.5 rounds up to 5.
    d.setSize(SizeDouble(1e12, 4.5));
    EXPECT_TRUE(d.equals(Dimension(intMax, 5)));
}

TEST(Dimension, CopiesAndText)
{
    Dimension d;
    d.setSize(Dimension(7, 8));
    // getSize hands back an independent object, so resizing it must leave the original at 7 x 8.
    Dimension copy = d.getSize();
    copy.setSize(1, 1);
    EXPECT_TRUE(d.equals(Dimension(7, 8)));
    EXPECT_EQ(d.toString(), lumo::core::ClassName::full(typeid(Dimension)) + "[width=7,height=8]");
}
