#pragma once

#include "lumo/geom/Dimension.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Rectangle2D.h"
#include "lumo/util/Numeric.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace lumo::geom {

// A pixel rectangle: bounds and hit tests of visual objects, clips and dirty areas. The right edge x + width
// and the bottom edge y + height are outside it. Sums of a coordinate and a size wrap around at 32 bits; the
// integer operations take sizes as they are (zero or negative), each saying how.
class Rectangle : public Rectangle2D {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    Rectangle() = default;
    Rectangle(std::int32_t w, std::int32_t h) : width(w), height(h) {}
    Rectangle(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) : x(x), y(y), width(w), height(h) {}
    explicit Rectangle(const Point& location) : x(location.x), y(location.y) {}
    explicit Rectangle(const Dimension& size) : width(size.width), height(size.height) {}
    Rectangle(const Point& location, const Dimension& size)
        : x(location.x), y(location.y), width(size.width), height(size.height)
    {}

    using Rectangle2D::add;
    using Rectangle2D::contains;
    using Rectangle2D::intersects;
    using Rectangle2D::setRect;
    using Rectangle2D::union_;

    // Equal to a Rectangle with the same fields, or to any rectangle kind with the same frame.
    bool equals(const core::Object& other) const override;
    std::string toString() const override;

    // A copy of this rectangle.
    Rectangle getBounds() const override { return *this; }

    double getHeight() const override { return height; }
    double getWidth() const override { return width; }
    double getX() const override { return x; }
    double getY() const override { return y; }

    bool isEmpty() const override { return width <= 0 || height <= 0; }

    // A copy of this rectangle, of the integer kind.
    std::unique_ptr<Rectangle2D> getBounds2D() const override;

    // An integer result for an integer argument, a double one otherwise.
    std::unique_ptr<Rectangle2D> createIntersection(const Rectangle2D& rectangle) const override;
    std::unique_ptr<Rectangle2D> createUnion(const Rectangle2D& rectangle) const override;

    // An axis with a size not positive has both of its bits set; the far edges are the wrapped integer sums.
    std::int32_t outcode(double px, double py) const override;
    using Rectangle2D::outcode;

    // The smallest integer frame holding the given one: floor of the corner, ceiling of the far edges.
    void setRect(double x, double y, double w, double h) override;

    // Grow to include a point or a rectangle; empty rectangles take part like any other.
    virtual void add(std::int32_t px, std::int32_t py);
    virtual void add(const Point& point) { add(point.x, point.y); }
    virtual void add(const Rectangle& rectangle);

    // Wrap-safe: tests px - x against the width rather than x + width against px.
    virtual bool contains(std::int32_t px, std::int32_t py) const { return inside(px, py); }
    // False when either rectangle is empty.
    virtual bool contains(std::int32_t cx, std::int32_t cy, std::int32_t cw, std::int32_t ch) const;
    virtual bool contains(const Point& point) const { return inside(point.x, point.y); }
    virtual bool contains(const Rectangle& rectangle) const
    {
        return contains(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    }

    virtual Point getLocation() const { return Point(x, y); }
    virtual Dimension getSize() const { return Dimension(width, height); }

    // A negative amount shrinks; the size may become negative.
    virtual void grow(std::int32_t dx, std::int32_t dy);

    virtual bool inside(std::int32_t px, std::int32_t py) const;

    // (0, 0, 0, 0) when the rectangles are apart; touching ones give a zero-sized overlap on their common edge.
    virtual Rectangle intersection(const Rectangle& rectangle) const;

    // No emptiness test, unlike the floating-point intersects.
    virtual bool intersects(const Rectangle& rectangle) const;

    virtual void move(std::int32_t x, std::int32_t y)
    {
        this->x = x;
        this->y = y;
    }

    virtual void reshape(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    {
        this->x = x;
        this->y = y;
        width = w;
        height = h;
    }

    virtual void resize(std::int32_t w, std::int32_t h)
    {
        width = w;
        height = h;
    }

    virtual void setBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) { reshape(x, y, w, h); }
    virtual void setBounds(const Rectangle& rectangle)
    {
        setBounds(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
    }

    virtual void setLocation(std::int32_t x, std::int32_t y) { move(x, y); }
    virtual void setLocation(const Point& point) { setLocation(point.x, point.y); }

    virtual void setSize(std::int32_t w, std::int32_t h) { resize(w, h); }
    virtual void setSize(const Dimension& size) { setSize(size.width, size.height); }

    virtual void translate(std::int32_t dx, std::int32_t dy);

    // The smallest rectangle holding both, empty ones included.
    virtual Rectangle union_(const Rectangle& rectangle) const;

private:
    static bool withinSpan(std::int32_t p, std::int32_t origin, std::int32_t size);
};

// The hit tests and the dirty-area union run for every object every frame: inline, so that calls on a known
// Rectangle need no virtual dispatch.

// px - x taken as a wrapped signed number would turn a point more than 2^31 to the right of the origin into a
// negative offset, "inside" any rectangle; for px >= x the exact offset always fits an unsigned 32-bit number.
inline bool Rectangle::withinSpan(std::int32_t p, std::int32_t origin, std::int32_t size)
{
    return p >= origin && size > 0 &&
           static_cast<std::uint32_t>(p) - static_cast<std::uint32_t>(origin) < static_cast<std::uint32_t>(size);
}

inline bool Rectangle::inside(std::int32_t px, std::int32_t py) const
{
    return withinSpan(px, x, width) && withinSpan(py, y, height);
}

inline bool Rectangle::intersects(const Rectangle& r) const
{
    return x < util::Numeric::wrapAdd(r.x, r.width) && y < util::Numeric::wrapAdd(r.y, r.height) &&
           r.x < util::Numeric::wrapAdd(x, width) && r.y < util::Numeric::wrapAdd(y, height);
}

inline void Rectangle::add(const Rectangle& rectangle)
{
    const Rectangle u = union_(rectangle);
    reshape(u.x, u.y, u.width, u.height);
}

inline void Rectangle::translate(std::int32_t dx, std::int32_t dy)
{
    x = util::Numeric::wrapAdd(x, dx);
    y = util::Numeric::wrapAdd(y, dy);
}

inline Rectangle Rectangle::union_(const Rectangle& r) const
{
    const std::int32_t x1 = std::min(x, r.x);
    const std::int32_t y1 = std::min(y, r.y);
    const std::int32_t x2 = std::max(util::Numeric::wrapAdd(x, width), util::Numeric::wrapAdd(r.x, r.width));
    const std::int32_t y2 = std::max(util::Numeric::wrapAdd(y, height), util::Numeric::wrapAdd(r.y, r.height));
    return Rectangle(x1, y1, util::Numeric::wrapSub(x2, x1), util::Numeric::wrapSub(y2, y1));
}

} // namespace lumo::geom
