#pragma once

#include "lumo/core/Object.h"
#include "lumo/geom/Shape.h"

#include <memory>

namespace lumo::geom {

class Dimension2D;

// A shape described by a frame: a top-left corner and a size. Every rule here reads the frame through the
// virtual getters, so the integer and floating-point kinds share them.
class RectangularShape : public core::Object, public Shape {
public:
    using Shape::contains;
    using Shape::intersects;

    bool contains(const Point2D& point) const override;
    bool contains(const Rectangle2D& rectangle) const override;

    // Empty (0, 0, 0, 0) when the width or height is negative, else the floor/ceiling of the frame's corners.
    Rectangle getBounds() const override;

    virtual double getCenterX() const { return getX() + getWidth() / 2.0; }
    virtual double getCenterY() const { return getY() + getHeight() / 2.0; }

    // A new double rectangle with this frame.
    virtual std::unique_ptr<Rectangle2D> getFrame() const;

    virtual double getHeight() const = 0;
    virtual double getMaxX() const { return getX() + getWidth(); }
    virtual double getMaxY() const { return getY() + getHeight(); }
    virtual double getMinX() const { return getX(); }
    virtual double getMinY() const { return getY(); }
    virtual double getWidth() const = 0;
    virtual double getX() const = 0;
    virtual double getY() const = 0;

    bool intersects(const Rectangle2D& rectangle) const override;

    virtual bool isEmpty() const = 0;

    virtual void setFrame(double x, double y, double w, double h) = 0;
    virtual void setFrame(const Point2D& location, const Dimension2D& size);
    virtual void setFrame(const Rectangle2D& rectangle);

    // The corner may lie on any side of the center; the frame is symmetric around the center.
    virtual void setFrameFromCenter(double centerX, double centerY, double cornerX, double cornerY);
    virtual void setFrameFromCenter(const Point2D& center, const Point2D& corner);

    // The two corners may be given in any order.
    virtual void setFrameFromDiagonal(double x1, double y1, double x2, double y2);
    virtual void setFrameFromDiagonal(const Point2D& p1, const Point2D& p2);

protected:
    RectangularShape() = default;
    RectangularShape(const RectangularShape&) = default;
    RectangularShape& operator=(const RectangularShape&) = default;
};

} // namespace lumo::geom
