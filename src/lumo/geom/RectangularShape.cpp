/*
 * Derives the common frame operations from a few virtual getters and the four-number setFrame,
 * which the concrete shapes provide. The overloads for points, sizes and rectangles unpack their
 * arguments and forward to the coordinate versions, so an override of those takes effect for both
 * forms.
 */
#include "lumo/geom/RectangularShape.h"

#include "lumo/geom/Dimension2D.h"
#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/geom/Rectangle2D.h"
#include "lumo/util/Numeric.h"

#include <cmath>
#include <utility>

namespace lumo::geom {

using util::Numeric;

bool RectangularShape::contains(const Point2D& point) const
{
    return contains(point.getX(), point.getY());
}

bool RectangularShape::contains(const Rectangle2D& rectangle) const
{
    return contains(rectangle.getX(), rectangle.getY(), rectangle.getWidth(), rectangle.getHeight());
}

bool RectangularShape::intersects(const Rectangle2D& rectangle) const
{
    return intersects(rectangle.getX(), rectangle.getY(), rectangle.getWidth(), rectangle.getHeight());
}

// The far corner is rounded, not the size: x = 1.5 with w = 2 gives floor 1 and ceiling of 3.5 =
// 4, so the width is 3. Rounding the size alone would give 1..3 and cut off the end. A zero size
// is not rejected and can still yield a width of 1.
Rectangle RectangularShape::getBounds() const
{
    const double w = getWidth();
    const double h = getHeight();
    if (w < 0.0 || h < 0.0)
        return Rectangle();
    const double x = getX();
    const double y = getY();
    const std::int32_t x1 = Numeric::toInt(std::floor(x));
    const std::int32_t y1 = Numeric::toInt(std::floor(y));
    const std::int32_t x2 = Numeric::toInt(std::ceil(x + w));
    const std::int32_t y2 = Numeric::toInt(std::ceil(y + h));
    return Rectangle(x1, y1, Numeric::wrapSub(x2, x1), Numeric::wrapSub(y2, y1));
}

std::unique_ptr<Rectangle2D> RectangularShape::getFrame() const
{
    return std::make_unique<Rectangle2D::Double>(getX(), getY(), getWidth(), getHeight());
}

void RectangularShape::setFrame(const Point2D& location, const Dimension2D& size)
{
    setFrame(location.getX(), location.getY(), size.getWidth(), size.getHeight());
}

void RectangularShape::setFrame(const Rectangle2D& rectangle)
{
    setFrame(rectangle.getX(), rectangle.getY(), rectangle.getWidth(), rectangle.getHeight());
}

// Center (5, 5) and corner (2, 9) give half sizes 3 and 4, hence the frame (2, 1, 6, 8).
void RectangularShape::setFrameFromCenter(double centerX, double centerY, double cornerX, double cornerY)
{
    const double hw = std::abs(cornerX - centerX);
    const double hh = std::abs(cornerY - centerY);
    setFrame(centerX - hw, centerY - hh, hw * 2.0, hh * 2.0);
}

void RectangularShape::setFrameFromCenter(const Point2D& center, const Point2D& corner)
{
    setFrameFromCenter(center.getX(), center.getY(), corner.getX(), corner.getY());
}

void RectangularShape::setFrameFromDiagonal(double x1, double y1, double x2, double y2)
{
    // Each axis is ordered by itself, so the size cannot be negative: (10, 2) and (4, 8) give (4,
    // 2, 6, 6). A NaN compares false, is not swapped and passes into the frame.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    setFrame(x1, y1, x2 - x1, y2 - y1);
}

void RectangularShape::setFrameFromDiagonal(const Point2D& p1, const Point2D& p2)
{
    setFrameFromDiagonal(p1.getX(), p1.getY(), p2.getX(), p2.getY());
}

} // namespace lumo::geom
