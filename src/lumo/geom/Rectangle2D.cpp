/*
 * Computes with rectangle frames: intersection and union, containment and overlap tests, growth,
 * equality, hashing and line clipping. The shared operations read frames through the virtual
 * getters as doubles and store results through setRect or setFrameFromDiagonal, so a Float is
 * rounded only when its fields are written. The Float and Double parts supply what depends on the
 * stored type: the outcode test, the kind of a new result and the text form. intersectsLine relies
 * on the outcode of the concrete kind to steer its clipping.
 */
#include "lumo/geom/Rectangle2D.h"

#include "lumo/core/ClassName.h"
#include "lumo/geom/Point2D.h"
#include "lumo/util/Numeric.h"

#include <cmath>
#include <utility>

namespace lumo::geom {

using util::Numeric;

namespace {

// A NaN edge must spread to the result, and -0.0 must win over +0.0 as the smaller, which std::min and std::max
// do not promise.
double minOf(double a, double b)
{
    // Comparisons with NaN are false, so without this test the last line would return b and lose a
    // NaN held in a.
    if (std::isnan(a))
        return a;
    if (std::isnan(b))
        return b;
    // -0.0 == +0.0 holds, so the sign bit has to decide: for a = 0.0 and b = -0.0 the result is b.
    if (a == b)
        return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

double maxOf(double a, double b)
{
    if (std::isnan(a))
        return a;
    if (std::isnan(b))
        return b;
    // The mirror of minOf: for a = -0.0 and b = 0.0 the sign bit of a is set, so b is returned.
    if (a == b)
        return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

// R is the concrete kind, so its fields reach shortestText in their stored type; the getters would
// widen a float first.
template <class R>
std::string frameText(const Rectangle2D& self, const R& r)
{
    return core::ClassName::full(self) + "[x=" + Numeric::shortestText(r.x) + ",y=" + Numeric::shortestText(r.y) +
           ",w=" + Numeric::shortestText(r.width) + ",h=" + Numeric::shortestText(r.height) + "]";
}

} // namespace

// The edges are read before dest is written, which is what lets dest be a or b. (0, 0, 10, 10) and
// (6, 4, 10, 10) give the corners (6, 4) and (10, 10), so dest becomes (6, 4, 4, 6). For the x
// ranges 0..10 and 15..20 the corners come out as 15 and 10 and are swapped into a width of 5, so
// a positive size does not prove an overlap; intersects does.
void Rectangle2D::intersect(const Rectangle2D& a, const Rectangle2D& b, Rectangle2D& dest)
{
    const double x1 = maxOf(a.getMinX(), b.getMinX());
    const double y1 = maxOf(a.getMinY(), b.getMinY());
    const double x2 = minOf(a.getMaxX(), b.getMaxX());
    const double y2 = minOf(a.getMaxY(), b.getMaxY());
    dest.setFrameFromDiagonal(x1, y1, x2, y2);
}

// Empty inputs are not skipped: (5, 5, 2, 2) joined with (0, 0, 0, 0) gives (0, 0, 7, 7).
void Rectangle2D::union_(const Rectangle2D& a, const Rectangle2D& b, Rectangle2D& dest)
{
    const double x1 = minOf(a.getMinX(), b.getMinX());
    const double y1 = minOf(a.getMinY(), b.getMinY());
    const double x2 = maxOf(a.getMaxX(), b.getMaxX());
    const double y2 = maxOf(a.getMaxY(), b.getMaxY());
    dest.setFrameFromDiagonal(x1, y1, x2, y2);
}

bool Rectangle2D::contains(double x, double y) const
{
    const double x0 = getX();
    const double y0 = getY();
    return x >= x0 && y >= y0 && x < x0 + getWidth() && y < y0 + getHeight();
}

// The far edges are compared with <= because they lie outside both rectangles: (0, 0, 10, 10)
// contains (5, 5, 5, 5), although it does not contain the point (10, 10).
bool Rectangle2D::contains(double x, double y, double w, double h) const
{
    if (isEmpty() || w <= 0.0 || h <= 0.0)
        return false;
    const double x0 = getX();
    const double y0 = getY();
    return x >= x0 && y >= y0 && x + w <= x0 + getWidth() && y + h <= y0 + getHeight();
}

// The comparisons are strict, so rectangles that only share an edge do not intersect: (0, 0, 10,
// 10) and (10, 0, 5, 5) fail at x < 10.
bool Rectangle2D::intersects(double x, double y, double w, double h) const
{
    if (isEmpty() || w <= 0.0 || h <= 0.0)
        return false;
    const double x0 = getX();
    const double y0 = getY();
    return x + w > x0 && y + h > y0 && x < x0 + getWidth() && y < y0 + getHeight();
}

// A frame with a NaN in it equals only itself, through the identity test. A Float is compared
// after widening, so 0.1f does not equal a Double's 0.1.
bool Rectangle2D::equals(const core::Object& other) const
{
    if (this == &other)
        return true;
    const auto* r = dynamic_cast<const Rectangle2D*>(&other);
    return r != nullptr && getX() == r->getX() && getY() == r->getY() && getWidth() == r->getWidth() &&
           getHeight() == r->getHeight();
}

// Hashes the double getters, not the fields, so that a Float and a Double with equal values agree,
// as equals requires. The multipliers differ so that exchanging x with y or width with height
// normally changes the result.
std::int32_t Rectangle2D::hashCode() const
{
    // Unsigned: the sum wraps at 64 bits by design.
    const std::uint64_t bits = Numeric::hashBits(getX()) + 37u * Numeric::hashBits(getY()) +
                               43u * Numeric::hashBits(getWidth()) + 47u * Numeric::hashBits(getHeight());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

// A point added on the far side ends up on the right or bottom edge, so contains may still reject
// it: adding (12, 5) to (0, 0, 10, 10) gives width 12, and x < 12 fails for it. An empty frame
// still counts as a start: (0, 0, 0, 0) plus (3, 4) is (0, 0, 3, 4).
void Rectangle2D::add(double px, double py)
{
    const double x1 = minOf(getMinX(), px);
    const double x2 = maxOf(getMaxX(), px);
    const double y1 = minOf(getMinY(), py);
    const double y2 = maxOf(getMaxY(), py);
    setRect(x1, y1, x2 - x1, y2 - y1);
}

void Rectangle2D::add(const Point2D& point)
{
    add(point.getX(), point.getY());
}

void Rectangle2D::add(const Rectangle2D& rectangle)
{
    const double x1 = minOf(getMinX(), rectangle.getMinX());
    const double x2 = maxOf(getMaxX(), rectangle.getMaxX());
    const double y1 = minOf(getMinY(), rectangle.getMinY());
    const double y2 = maxOf(getMaxY(), rectangle.getMaxY());
    setRect(x1, y1, x2 - x1, y2 - y1);
}

// Moves an outside end point onto the edge it lies beyond until both are inside or both lie beyond
// one side. With (0, 0, 10, 10), the segment (-4, 8) to (4, 16) is clipped at x = 0 to (0, 12),
// now below the rectangle like the other end, so it misses. outcode counts the far edges as
// inside, so touching them is a hit, unlike in contains.
bool Rectangle2D::intersectsLine(double x1, double y1, double x2, double y2) const
{
    std::int32_t c1 = outcode(x1, y1);
    std::int32_t c2 = outcode(x2, y2);
    // The sides the first end point has been clipped to. outcode may place a far edge slightly apart from
    // getX() + getWidth() (a float sum, a wrapped integer sum); without this, a point clipped onto such an edge
    // could be found outside it again and the loop would never end. An end point moves only towards the other
    // one, so it never needs clipping to the same side twice.
    std::int32_t clipped = 0;
    // A shared bit means the whole segment lies beyond that side. An empty Float or Double sets
    // both bits of an axis for any point, so the loop is not entered and the answer is false.
    while ((c1 & c2) == 0) {
        if (c1 == 0) {
            if (c2 == 0)
                return true;
            // Only the first end point is ever clipped, so the outside one is moved there; the
            // record of clipped sides belonged to the other point and starts again.
            std::swap(x1, x2);
            std::swap(y1, y2);
            c1 = c2;
            c2 = 0;
            clipped = 0;
        }
        std::int32_t side;
        if ((c1 & (OUT_LEFT | OUT_RIGHT)) != 0) {
            side = (c1 & OUT_RIGHT) != 0 ? OUT_RIGHT : OUT_LEFT;
            const double edge = side == OUT_RIGHT ? getX() + getWidth() : getX();
            // The divisor is not zero here: the first point is beyond this edge and the second is
            // not, so their x values differ.
            y1 = y1 + (edge - x1) * (y2 - y1) / (x2 - x1);
            x1 = edge;
        } else {
            side = (c1 & OUT_BOTTOM) != 0 ? OUT_BOTTOM : OUT_TOP;
            const double edge = side == OUT_BOTTOM ? getY() + getHeight() : getY();
            x1 = x1 + (x2 - x1) * (edge - y1) / (y2 - y1);
            y1 = edge;
        }
        clipped |= side;
        c1 = outcode(x1, y1) & ~clipped;
    }
    return false;
}

std::int32_t Rectangle2D::outcode(const Point2D& point) const
{
    return outcode(point.getX(), point.getY());
}

void Rectangle2D::setRect(const Rectangle2D& rectangle)
{
    setRect(rectangle.getX(), rectangle.getY(), rectangle.getWidth(), rectangle.getHeight());
}

std::unique_ptr<Rectangle2D> Rectangle2D::Float::getBounds2D() const
{
    return std::make_unique<Float>(x, y, width, height);
}

std::int32_t Rectangle2D::Float::outcode(double px, double py) const
{
    std::int32_t out = 0;
    if (width <= 0.0f) {
        out |= OUT_LEFT | OUT_RIGHT;
    } else if (px < x) {
        out |= OUT_LEFT;
    } else {
        // The sum is rounded to float before the comparison. With x = 16777216 and width = 1 it
        // stays 16777216, so px = 16777217 is to the right, while getX() + getWidth() in double is
        // 16777217.
        const float right = x + width;
        if (px > right)
            out |= OUT_RIGHT;
    }
    if (height <= 0.0f) {
        out |= OUT_TOP | OUT_BOTTOM;
    } else if (py < y) {
        out |= OUT_TOP;
    } else {
        const float bottom = y + height;
        if (py > bottom)
            out |= OUT_BOTTOM;
    }
    return out;
}

std::unique_ptr<Rectangle2D> Rectangle2D::Float::createIntersection(const Rectangle2D& rectangle) const
{
    // With another kind of argument the result is a Double, so that edges taken from it are not
    // rounded to float.
    std::unique_ptr<Rectangle2D> result;
    if (dynamic_cast<const Float*>(&rectangle) != nullptr)
        result = std::make_unique<Float>();
    else
        result = std::make_unique<Double>();
    intersect(*this, rectangle, *result);
    return result;
}

std::unique_ptr<Rectangle2D> Rectangle2D::Float::createUnion(const Rectangle2D& rectangle) const
{
    std::unique_ptr<Rectangle2D> result;
    if (dynamic_cast<const Float*>(&rectangle) != nullptr)
        result = std::make_unique<Float>();
    else
        result = std::make_unique<Double>();
    union_(*this, rectangle, *result);
    return result;
}

std::string Rectangle2D::Float::toString() const
{
    return frameText(*this, *this);
}

std::unique_ptr<Rectangle2D> Rectangle2D::Double::getBounds2D() const
{
    return std::make_unique<Double>(x, y, width, height);
}

std::int32_t Rectangle2D::Double::outcode(double px, double py) const
{
    std::int32_t out = 0;
    // Both bits are set for an empty axis, which puts any point outside on both sides.
    if (width <= 0.0)
        out |= OUT_LEFT | OUT_RIGHT;
    else if (px < x)
        out |= OUT_LEFT;
    else if (px > x + width)
        out |= OUT_RIGHT;
    if (height <= 0.0)
        out |= OUT_TOP | OUT_BOTTOM;
    else if (py < y)
        out |= OUT_TOP;
    else if (py > y + height)
        out |= OUT_BOTTOM;
    return out;
}

std::unique_ptr<Rectangle2D> Rectangle2D::Double::createIntersection(const Rectangle2D& rectangle) const
{
    auto result = std::make_unique<Double>();
    intersect(*this, rectangle, *result);
    return result;
}

std::unique_ptr<Rectangle2D> Rectangle2D::Double::createUnion(const Rectangle2D& rectangle) const
{
    auto result = std::make_unique<Double>();
    union_(*this, rectangle, *result);
    return result;
}

std::string Rectangle2D::Double::toString() const
{
    return frameText(*this, *this);
}

} // namespace lumo::geom
