/*
 * Converts, shifts, compares and prints integer points, handing comparison with other kinds of
 * point to Point2D.
 */
#include "lumo/geom/Point.h"

#include "lumo/core/ClassName.h"
#include "lumo/util/Numeric.h"

namespace lumo::geom {

using util::Numeric;

void Point::move(double x, double y)
{
    move(Numeric::toInt(x), Numeric::toInt(y));
}

void Point::translate(std::int32_t dx, std::int32_t dy)
{
    x = Numeric::wrapAdd(x, dx);
    y = Numeric::wrapAdd(y, dy);
}

Point Point::translated(std::int32_t dx, std::int32_t dy) const
{
    return Point(Numeric::wrapAdd(x, dx), Numeric::wrapAdd(y, dy));
}

bool Point::equals(const core::Object& other) const
{
    if (const auto* point = dynamic_cast<const Point*>(&other))
        return x == point->x && y == point->y;
    // Other kinds are compared as doubles, which hold every 32-bit integer exactly, so this agrees
    // with the integer comparison above.
    return Point2D::equals(other);
}

std::string Point::toString() const
{
    return core::ClassName::full(*this) + "[x=" + std::to_string(x) + ",y=" + std::to_string(y) + "]";
}

} // namespace lumo::geom
