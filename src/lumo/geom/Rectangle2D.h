#pragma once

#include "lumo/geom/RectangularShape.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::geom {

// A rectangle in the plane: the right edge x + width and the bottom edge y + height are outside it, and it is
// empty when its width or height is not positive. Rectangles of every kind, the integer one included, are equal
// when their frames are equal as doubles.
class Rectangle2D : public RectangularShape {
public:
    class Float;
    class Double;

    // Outcode bits: on which sides of the rectangle a point lies.
    static constexpr std::int32_t OUT_LEFT = 1;
    static constexpr std::int32_t OUT_TOP = 2;
    static constexpr std::int32_t OUT_RIGHT = 4;
    static constexpr std::int32_t OUT_BOTTOM = 8;

    // The overlap of a and b as dest's frame; when they do not overlap, the gap between them (the corners go
    // through setFrameFromDiagonal). dest may be a or b.
    static void intersect(const Rectangle2D& a, const Rectangle2D& b, Rectangle2D& dest);

    // The smallest frame holding a and b, into dest (which may be a or b).
    static void union_(const Rectangle2D& a, const Rectangle2D& b, Rectangle2D& dest);

    using RectangularShape::contains;
    using RectangularShape::intersects;
    using RectangularShape::setFrame;

    void setFrame(double x, double y, double w, double h) override { setRect(x, y, w, h); }

    // The left and top edges are inside, the right and bottom edges outside; no emptiness test.
    bool contains(double x, double y) const override;
    bool contains(double x, double y, double w, double h) const override;
    bool intersects(double x, double y, double w, double h) const override;

    bool equals(const core::Object& other) const override;
    std::int32_t hashCode() const override;

    // Grow the frame to include a point or a rectangle (NaN spreads to the frame).
    virtual void add(double px, double py);
    virtual void add(const Point2D& point);
    virtual void add(const Rectangle2D& rectangle);

    virtual std::unique_ptr<Rectangle2D> createIntersection(const Rectangle2D& rectangle) const = 0;
    virtual std::unique_ptr<Rectangle2D> createUnion(const Rectangle2D& rectangle) const = 0;

    // Whether the segment from (x1, y1) to (x2, y2) meets the rectangle.
    virtual bool intersectsLine(double x1, double y1, double x2, double y2) const;

    virtual std::int32_t outcode(double px, double py) const = 0;
    virtual std::int32_t outcode(const Point2D& point) const;

    virtual void setRect(double x, double y, double w, double h) = 0;
    virtual void setRect(const Rectangle2D& rectangle);

protected:
    Rectangle2D() = default;
    Rectangle2D(const Rectangle2D&) = default;
    Rectangle2D& operator=(const Rectangle2D&) = default;
};

// The hit spot of interactive objects: a rectangle in single precision.
class Rectangle2D::Float : public Rectangle2D {
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Float() = default;
    Float(float x, float y, float w, float h) : x(x), y(y), width(w), height(h) {}

    double getX() const override { return x; }
    double getY() const override { return y; }
    double getWidth() const override { return width; }
    double getHeight() const override { return height; }

    // A NaN size is not empty.
    bool isEmpty() const override { return width <= 0.0f || height <= 0.0f; }

    using Rectangle2D::setRect;
    void setRect(double x, double y, double w, double h) override
    {
        setRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    }
    virtual void setRect(float x, float y, float w, float h)
    {
        this->x = x;
        this->y = y;
        width = w;
        height = h;
    }

    std::unique_ptr<Rectangle2D> getBounds2D() const override;

    // The far edges are summed in single precision, as the fields are stored.
    std::int32_t outcode(double px, double py) const override;

    // A float result for a float argument, a double one otherwise.
    std::unique_ptr<Rectangle2D> createIntersection(const Rectangle2D& rectangle) const override;
    std::unique_ptr<Rectangle2D> createUnion(const Rectangle2D& rectangle) const override;

    using Rectangle2D::outcode;

    std::string toString() const override;
};

// The result kind of the generic operations (frames, intersections, unions).
class Rectangle2D::Double : public Rectangle2D {
public:
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Double() = default;
    Double(double x, double y, double w, double h) : x(x), y(y), width(w), height(h) {}

    double getX() const override { return x; }
    double getY() const override { return y; }
    double getWidth() const override { return width; }
    double getHeight() const override { return height; }

    // A NaN size is not empty.
    bool isEmpty() const override { return width <= 0.0 || height <= 0.0; }

    using Rectangle2D::setRect;
    void setRect(double x, double y, double w, double h) override
    {
        this->x = x;
        this->y = y;
        width = w;
        height = h;
    }

    std::unique_ptr<Rectangle2D> getBounds2D() const override;

    using Rectangle2D::outcode;
    std::int32_t outcode(double px, double py) const override;

    std::unique_ptr<Rectangle2D> createIntersection(const Rectangle2D& rectangle) const override;
    std::unique_ptr<Rectangle2D> createUnion(const Rectangle2D& rectangle) const override;

    std::string toString() const override;
};

} // namespace lumo::geom
