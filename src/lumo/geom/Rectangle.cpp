/*
 * Implements the integer rectangle's comparison, combination, edge tests and resizing. Most
 * operations turn position and size into near and far edges, work on those, and subtract to get a
 * size back. Edge sums and differences use wrapping arithmetic, so extreme coordinates give
 * wrapped edges rather than undefined signed overflow. Arguments of another rectangle kind are
 * handled as doubles.
 */
#include "lumo/geom/Rectangle.h"

#include "lumo/util/Numeric.h"

#include <algorithm>
#include <cmath>

namespace lumo::geom {

using util::Numeric;

bool Rectangle::equals(const core::Object& other) const
{
    if (const auto* r = dynamic_cast<const Rectangle*>(&other))
        return x == r->x && y == r->y && width == r->width && height == r->height;
    return Rectangle2D::equals(other);
}

std::string Rectangle::toString() const
{
    return "Rect[x=" + std::to_string(x) + ",y=" + std::to_string(y) + ",width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + "]";
}

std::unique_ptr<Rectangle2D> Rectangle::getBounds2D() const
{
    return std::make_unique<Rectangle>(x, y, width, height);
}

std::unique_ptr<Rectangle2D> Rectangle::createIntersection(const Rectangle2D& rectangle) const
{
    if (const auto* r = dynamic_cast<const Rectangle*>(&rectangle))
        return std::make_unique<Rectangle>(intersection(*r));
    // With another kind the result is a double rectangle, so fractional edges need not be forced
    // onto whole pixels.
    auto result = std::make_unique<Rectangle2D::Double>();
    intersect(*this, rectangle, *result);
    return result;
}

std::unique_ptr<Rectangle2D> Rectangle::createUnion(const Rectangle2D& rectangle) const
{
    if (const auto* r = dynamic_cast<const Rectangle*>(&rectangle))
        return std::make_unique<Rectangle>(union_(*r));
    auto result = std::make_unique<Rectangle2D::Double>();
    union_(*this, rectangle, *result);
    return result;
}

std::int32_t Rectangle::outcode(double px, double py) const
{
    std::int32_t out = 0;
    if (width <= 0)
        out |= OUT_LEFT | OUT_RIGHT;
    else if (px < x)
        out |= OUT_LEFT;
    else if (px > Numeric::wrapAdd(x, width))
        out |= OUT_RIGHT;
    if (height <= 0)
        out |= OUT_TOP | OUT_BOTTOM;
    else if (py < y)
        out |= OUT_TOP;
    else if (py > Numeric::wrapAdd(y, height))
        out |= OUT_BOTTOM;
    return out;
}

void Rectangle::setRect(double x, double y, double w, double h)
{
    const std::int32_t nx = Numeric::toInt(std::floor(x));
    const std::int32_t ny = Numeric::toInt(std::floor(y));
    // The far edge is rounded, not the size: x = 0.5 and w = 2 cover 0 to 3, a width of 3, where
    // rounding w alone would give 2 and lose the last part.
    const std::int32_t right = Numeric::toInt(std::ceil(x + w));
    const std::int32_t bottom = Numeric::toInt(std::ceil(y + h));
    setBounds(nx, ny, Numeric::wrapSub(right, nx), Numeric::wrapSub(bottom, ny));
}

void Rectangle::add(std::int32_t px, std::int32_t py)
{
    const std::int32_t x1 = std::min(x, px);
    const std::int32_t y1 = std::min(y, py);
    // An added point may end up on the far edge, which is outside: adding (10, 5) to (0, 0, 4, 4)
    // gives (0, 0, 10, 5), and inside(10, 5) is still false.
    const std::int32_t x2 = std::max(Numeric::wrapAdd(x, width), px);
    const std::int32_t y2 = std::max(Numeric::wrapAdd(y, height), py);
    reshape(x1, y1, Numeric::wrapSub(x2, x1), Numeric::wrapSub(y2, y1));
}

bool Rectangle::contains(std::int32_t cx, std::int32_t cy, std::int32_t cw, std::int32_t ch) const
{
    if (width <= 0 || height <= 0 || cw <= 0 || ch <= 0)
        return false;
    return cx >= x && cy >= y && Numeric::wrapAdd(cx, cw) <= Numeric::wrapAdd(x, width) &&
           Numeric::wrapAdd(cy, ch) <= Numeric::wrapAdd(y, height);
}

void Rectangle::grow(std::int32_t dx, std::int32_t dy)
{
    x = Numeric::wrapSub(x, dx);
    y = Numeric::wrapSub(y, dy);
    // Both sides move by dx, so the width changes by twice that: x = 10, width = 4 grown by 1
    // becomes 9 and 6, by -3 becomes 13 and -2.
    width = Numeric::wrapAdd(width, Numeric::wrapMul(dx, 2));
    height = Numeric::wrapAdd(height, Numeric::wrapMul(dy, 2));
}

Rectangle Rectangle::intersection(const Rectangle& r) const
{
    const std::int32_t x1 = std::max(x, r.x);
    const std::int32_t y1 = std::max(y, r.y);
    const std::int32_t x2 = std::min(Numeric::wrapAdd(x, width), Numeric::wrapAdd(r.x, r.width));
    const std::int32_t y2 = std::min(Numeric::wrapAdd(y, height), Numeric::wrapAdd(r.y, r.height));
    const std::int32_t w = Numeric::wrapSub(x2, x1);
    const std::int32_t h = Numeric::wrapSub(y2, y1);
    // Zero is accepted so that touching rectangles keep their position: (0, 0, 10, 10) and (10, 0,
    // 5, 10) give (10, 0, 0, 10).
    if (w >= 0 && h >= 0)
        return Rectangle(x1, y1, w, h);
    return Rectangle();
}

} // namespace lumo::geom
