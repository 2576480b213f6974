#pragma once

#include <memory>

namespace lumo::geom {

class Point2D;
class Rectangle;
class Rectangle2D;

// A region of the plane that can be hit-tested and bounded. An interface only: the shapes that implement it
// carry the engine's object root through their own base.
class Shape {
public:
    virtual ~Shape() = default;

    virtual bool contains(double x, double y) const = 0;
    virtual bool contains(const Point2D& point) const = 0;
    virtual bool contains(double x, double y, double w, double h) const = 0;
    virtual bool contains(const Rectangle2D& rectangle) const = 0;

    // The integer rectangle that encloses the shape.
    virtual Rectangle getBounds() const = 0;

    // A rectangle enclosing the shape, of whatever kind suits the shape best.
    virtual std::unique_ptr<Rectangle2D> getBounds2D() const = 0;

    virtual bool intersects(double x, double y, double w, double h) const = 0;
    virtual bool intersects(const Rectangle2D& rectangle) const = 0;

protected:
    Shape() = default;
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
};

} // namespace lumo::geom
