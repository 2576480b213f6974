#pragma once

#include "lumo/geom/AffineTransform.h"

#include <memory>
#include <span>
#include <vector>

namespace lumo::geom {
class Rectangle2D;
class Shape;
} // namespace lumo::geom

namespace lumo::se::core {

// The render's clip as an exact area in device space. The engine's clip shapes are rectangles, and a rectangle
// seen through any affine transform is a convex polygon; the intersection of convex polygons is convex again,
// so this area is always one convex polygon (empty when nothing is left) and every operation on it is exact up
// to floating-point rounding.
class ClipArea {
public:
    struct Vertex {
        double x;
        double y;
    };

    // A user-space clip that is not an axis-aligned rectangle there, as getClip hands it out: the convex
    // polygon in the coordinates of the user space it was read in. Passing it back to the render clips exactly.
    class UserShape;

    // The area becomes the rectangle (x, y, w, h) of the user space of t; empty when w or h is not positive.
    void setRect(const geom::AffineTransform& t, double x, double y, double w, double h);
    // The area becomes the shape seen through t. The engine's shapes are rectangles (and UserShape): any other
    // kind is an IllegalArgumentException.
    void setShape(const geom::AffineTransform& t, const geom::Shape& shape);

    void intersectRect(const geom::AffineTransform& t, double x, double y, double w, double h);
    void intersectShape(const geom::AffineTransform& t, const geom::Shape& shape);

    bool isEmpty() const { return points.size() < 3; }
    // Device-space corners, counter-clockwise in a y-up sense (positive signed area); fewer than 3 when empty.
    std::span<const Vertex> vertices() const { return points; }

    // The device-space box when the area is an axis-aligned rectangle (the common case, which Cairo clips
    // fastest), else false.
    bool deviceBox(double& x0, double& y0, double& x1, double& y1) const;

    // The area seen from the user space of t: its bounding box, or false when t cannot be inverted or the area
    // is empty.
    bool userBounds(const geom::AffineTransform& t, double& x0, double& y0, double& x1, double& y1) const;
    // The area as a shape of the user space of t: a Rectangle2D::Double when it is an axis-aligned rectangle
    // there (an empty one for an empty area or a transform that cannot be inverted), else a UserShape.
    std::unique_ptr<geom::Shape> userShape(const geom::AffineTransform& t) const;

private:
    // Clips polygon (convex, positive area) by the convex polygon by, into out.
    static void clipPolygon(std::span<const Vertex> polygon, std::span<const Vertex> by, std::vector<Vertex>& out);
    // The device-space polygon of the shape seen through t, into out.
    static void shapeVertices(const geom::AffineTransform& t, const geom::Shape& shape, std::vector<Vertex>& out);
    static void rectVertices(const geom::AffineTransform& t, double x, double y, double w, double h,
                             std::vector<Vertex>& out);
    void intersectWith(const std::vector<Vertex>& other);

    std::vector<Vertex> points;
    std::vector<Vertex> other;   // the operand of an intersection, kept for its capacity
    std::vector<Vertex> scratch; // the result of an intersection, kept for its capacity
};

} // namespace lumo::se::core
