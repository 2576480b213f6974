/*
 * Implements distance, equality and hashing once for all kinds of point by reading coordinates
 * through the virtual getX and getY. The instance distance methods end in the static distanceSq.
 */
#include "lumo/geom/Point2D.h"

#include "lumo/util/Numeric.h"

#include <cmath>

namespace lumo::geom {

using util::Numeric;

double Point2D::distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt(distanceSq(x1, y1, x2, y2));
}

double Point2D::distanceSq(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    // Comparing squared distances saves the square root: offsets of 3 and 4 give 25, to be held
    // against a squared radius.
    return dx * dx + dy * dy;
}

double Point2D::distance(double px, double py) const
{
    return distance(px, py, getX(), getY());
}

double Point2D::distance(const Point2D& point) const
{
    return distance(point.getX(), point.getY(), getX(), getY());
}

double Point2D::distanceSq(double px, double py) const
{
    return distanceSq(px, py, getX(), getY());
}

double Point2D::distanceSq(const Point2D& point) const
{
    return distanceSq(point.getX(), point.getY(), getX(), getY());
}

void Point2D::move(const Point2D& point)
{
    move(point.getX(), point.getY());
}

bool Point2D::equals(const core::Object& other) const
{
    // Without this test a point with a NaN coordinate would not equal itself.
    if (this == &other)
        return true;
    const auto* point = dynamic_cast<const Point2D*>(&other);
    return point != nullptr && getX() == point->getX() && getY() == point->getY();
}

std::int32_t Point2D::hashCode() const
{
    // The factor 31 makes the order of the coordinates count; a plain XOR would give (1, 2) and
    // (2, 1) the same hash.
    const std::uint64_t bits = Numeric::hashBits(getX()) ^ (Numeric::hashBits(getY()) * 31u);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

std::string Point2D::Float::toString() const
{
    return "Point2D.Float[" + Numeric::shortestText(x) + ", " + Numeric::shortestText(y) + "]";
}

std::string Point2D::Double::toString() const
{
    return "Point2D.Double[" + Numeric::shortestText(x) + ", " + Numeric::shortestText(y) + "]";
}

} // namespace lumo::geom
