/*
 * Keeps a clip region as one convex polygon in device pixels, where an empty list of corners means
 * that nothing can be drawn. Rectangles and shapes come in through a transform, then either
 * replace the polygon or cut it down; the queries hand it back as a device box or, through the
 * inverse transform, in user space. Each polygon passes tidy or the box path of intersectWith,
 * which leaves it empty or with positive area, the direction that the clipping and inside tests
 * depend on. The member buffers are reused between calls, so one object must not be changed from
 * two threads at once.
 */
#include "lumo/se/core/ClipArea.h"

#include "lumo/core/Exceptions.h"
#include "lumo/geom/Point2D.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/geom/Rectangle2D.h"
#include "lumo/util/Numeric.h"

#include <algorithm>
#include <cmath>

namespace lumo::se::core {

namespace {

using Vertex = ClipArea::Vertex;

// Areas below this (in square pixels) are rounding left over from an intersection that touches only along an
// edge or a corner: nothing of them could ever be drawn.
constexpr double minArea = 1e-9;

// Twice the signed area of the triangle a, b, p. For a polygon of positive area it is positive
// when p is on the inner side of edge a-b and zero on its line: a (0,0), b (4,0), p (1,2) gives 8.
double cross(const Vertex& a, const Vertex& b, const Vertex& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Shoelace sum, whose sign tells the direction: (0,0), (1,0), (1,1), (0,1) gives 1, and the same
// corners reversed give -1.
double signedArea(std::span<const Vertex> polygon)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

// Tested before createInverse; a zero determinant means that the transform flattens the plane to a
// line or a point, so there is no way back.
bool invertible(const geom::AffineTransform& t)
{
    const double det = t.getDeterminant();
    return std::isfinite(det) && det != 0.0;
}

Vertex apply(const geom::AffineTransform& t, double x, double y)
{
    return {t.m00 * x + t.m01 * y + t.m02, t.m10 * x + t.m11 * y + t.m12};
}

// A coordinate that came back through a transform and its inverse lands a rounding error off the whole number
// it started as; callers compare clip bounds with whole pixels.
double snap(double v)
{
    // 9.99999999 becomes 10, while 2.5 stays as it is.
    const double r = std::round(v);
    return std::abs(v - r) < 1e-7 ? r : v;
}

// Drops repeated and collinear corners, and the whole polygon when no area is left; turns it to positive area.
void tidy(std::vector<Vertex>& polygon)
{
    // A mirroring transform reverses the order of the corners; without this turn the inner side of
    // each edge would test as the outer one.
    if (polygon.size() >= 3 && signedArea(polygon) < 0.0)
        std::reverse(polygon.begin(), polygon.end());
    bool changed = true;
    while (changed && polygon.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < polygon.size() && polygon.size() >= 3; ++i) {
            const Vertex& prev = polygon[(i + polygon.size() - 1) % polygon.size()];
            const Vertex& next = polygon[(i + 1) % polygon.size()];
            if (std::abs(cross(prev, polygon[i], next)) < minArea) {
                polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Removing a corner gives its neighbours new neighbours of their own, so the scan
                // starts over until a full pass removes nothing.
                break;
            }
        }
    }
    if (polygon.size() < 3 || std::abs(signedArea(polygon)) < minArea)
        polygon.clear();
}

// Whether the polygon of 4 corners has only horizontal and vertical edges; its box into the four values.
bool axisBox(std::span<const Vertex> polygon, double& x0, double& y0, double& x1, double& y1)
{
    if (polygon.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        // An edge fails when it moves in both directions by more than the tolerance, so a quarter
        // turn still counts as a box and a 45 degree turn does not. On failure the four values
        // stay untouched.
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % 4];
        if (std::abs(a.x - b.x) > 1e-9 && std::abs(a.y - b.y) > 1e-9)
            return false;
    }
    x0 = x1 = polygon[0].x;
    y0 = y1 = polygon[0].y;
    for (const Vertex& v : polygon) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return true;
}

} // namespace

// The clip in user space when it is not an upright rectangle. shapeVertices recognises this type,
// so a shape returned by userShape can be set as a clip again.
class ClipArea::UserShape : public geom::Shape {
public:
    explicit UserShape(std::vector<Vertex> polygon) : polygon(std::move(polygon)) {}

    std::span<const Vertex> vertices() const { return polygon; }

    bool contains(double x, double y) const override
    {
        const Vertex p{x, y};
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            // Points on an edge give 0 and count as inside.
            if (cross(polygon[i], polygon[(i + 1) % polygon.size()], p) < 0.0)
                return false;
        }
        return true;
    }

    bool contains(const geom::Point2D& point) const override { return contains(point.getX(), point.getY()); }

    bool contains(double x, double y, double w, double h) const override
    {
        // Convex: the rectangle is inside when its corners are.
        return w > 0.0 && h > 0.0 && contains(x, y) && contains(x + w, y) && contains(x + w, y + h) &&
               contains(x, y + h);
    }

    bool contains(const geom::Rectangle2D& r) const override
    {
        return contains(r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

    geom::Rectangle getBounds() const override
    {
        const auto b = box();
        // Rounds outward so that the whole polygon is covered: a box from 0.2 to 3.1 becomes 0 to
        // 4.
        const std::int32_t x0 = util::Numeric::toInt(std::floor(b.x));
        const std::int32_t y0 = util::Numeric::toInt(std::floor(b.y));
        const std::int32_t x1 = util::Numeric::toInt(std::ceil(b.x + b.width));
        const std::int32_t y1 = util::Numeric::toInt(std::ceil(b.y + b.height));
        return {x0, y0, util::Numeric::wrapSub(x1, x0), util::Numeric::wrapSub(y1, y0)};
    }

    std::unique_ptr<geom::Rectangle2D> getBounds2D() const override
    {
        return std::make_unique<geom::Rectangle2D::Double>(box());
    }

    bool intersects(double x, double y, double w, double h) const override
    {
        if (!(w > 0.0 && h > 0.0))
            return false;
        // With a positive width and height this order has positive area, as clipPolygon requires
        // of its clipping polygon.
        const Vertex rect[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        std::vector<Vertex> out;
        clipPolygon(polygon, rect, out);
        // Contact along an edge or at a corner leaves corners but no area; tidy empties those, so
        // touching is not intersecting.
        tidy(out);
        return !out.empty();
    }

    bool intersects(const geom::Rectangle2D& r) const override
    {
        return intersects(r.getX(), r.getY(), r.getWidth(), r.getHeight());
    }

private:
    geom::Rectangle2D::Double box() const
    {
        // Starts from the first corner, so the polygon must not be empty.
        double x0 = polygon[0].x;
        double x1 = x0;
        double y0 = polygon[0].y;
        double y1 = y0;
        for (const Vertex& v : polygon) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    std::vector<Vertex> polygon; // user space, positive area, at least 3 corners
};

// Cuts polygon by each edge of by in turn, keeping the inner side. by must be convex with positive
// area, and out must not be the storage behind either input, since it is overwritten at the start.
// The result may hold repeated corners, so callers run tidy on it.
void ClipArea::clipPolygon(std::span<const Vertex> polygon, std::span<const Vertex> by, std::vector<Vertex>& out)
{
    // Sutherland–Hodgman: exact for a convex clipping polygon. Two buffers alternate, the result ends in out.
    out.assign(polygon.begin(), polygon.end());
    std::vector<Vertex> input;
    for (std::size_t e = 0; e < by.size() && !out.empty(); ++e) {
        const Vertex& a = by[e];
        const Vertex& b = by[(e + 1) % by.size()];
        input.swap(out);
        out.clear();
        for (std::size_t i = 0; i < input.size(); ++i) {
            const Vertex& p = input[i];
            const Vertex& q = input[(i + 1) % input.size()];
            const double cp = cross(a, b, p);
            const double cq = cross(a, b, q);
            if (cp >= 0.0)
                out.push_back(p);
            if ((cp >= 0.0) != (cq >= 0.0)) {
                // The signs differ here, so the divisor cannot be zero. With cp = 3 and cq = -1, t
                // is 0.75 and the new corner lies three quarters of the way from p to q. When p is
                // on the line itself, t is 0 and p is added a second time.
                const double t = cp / (cp - cq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
    }
}

// Maps the four corners, so a rotated or sheared rectangle stays exact and is not widened to its
// box. A transform that flattens it leaves out empty through tidy.
void ClipArea::rectVertices(const geom::AffineTransform& t, double x, double y, double w, double h,
                            std::vector<Vertex>& out)
{
    out.clear();
    // NaN sizes fail both comparisons and count as empty too.
    if (!(w > 0.0 && h > 0.0))
        return;
    out.push_back(apply(t, x, y));
    out.push_back(apply(t, x + w, y));
    out.push_back(apply(t, x + w, y + h));
    out.push_back(apply(t, x, y + h));
    tidy(out);
}

// A rectangular shape is read through its x, y, width and height alone. Any other kind except
// UserShape throws, before out is touched.
void ClipArea::shapeVertices(const geom::AffineTransform& t, const geom::Shape& shape, std::vector<Vertex>& out)
{
    if (const auto* r = dynamic_cast<const geom::RectangularShape*>(&shape)) {
        rectVertices(t, r->getX(), r->getY(), r->getWidth(), r->getHeight(), out);
        return;
    }
    if (const auto* u = dynamic_cast<const UserShape*>(&shape)) {
        out.clear();
        for (const Vertex& v : u->vertices())
            out.push_back(apply(t, v.x, v.y));
        tidy(out);
        return;
    }
    throw lumo::core::IllegalArgumentException("cannot clip to this kind of shape");
}

void ClipArea::setRect(const geom::AffineTransform& t, double x, double y, double w, double h)
{
    rectVertices(t, x, y, w, h, points);
}

void ClipArea::setShape(const geom::AffineTransform& t, const geom::Shape& shape)
{
    // Built in the side buffer first, so a shape that throws leaves the current clip as it was.
    // The swap keeps the old storage for the next call.
    shapeVertices(t, shape, other);
    points.swap(other);
}

void ClipArea::intersectRect(const geom::AffineTransform& t, double x, double y, double w, double h)
{
    rectVertices(t, x, y, w, h, other);
    intersectWith(other);
}

void ClipArea::intersectShape(const geom::AffineTransform& t, const geom::Shape& shape)
{
    shapeVertices(t, shape, other);
    intersectWith(other);
}

void ClipArea::intersectWith(const std::vector<Vertex>& by)
{
    // An empty clip stays empty under further intersections; only setRect or setShape can open it
    // again.
    if (points.empty())
        return;
    if (by.empty()) {
        points.clear();
        return;
    }
    double ax0 = 0;
    double ay0 = 0;
    double ax1 = 0;
    double ay1 = 0;
    double bx0 = 0;
    double by0 = 0;
    double bx1 = 0;
    double by1 = 0;
    if (axisBox(points, ax0, ay0, ax1, ay1) && axisBox(by, bx0, by0, bx1, by1)) {
        // Two boxes, the usual case: no polygon clipping needed.
        const double x0 = std::max(ax0, bx0);
        const double y0 = std::max(ay0, by0);
        const double x1 = std::min(ax1, bx1);
        const double y1 = std::min(ay1, by1);
        // The sides are tested apart from the area because two negative ones multiply to a
        // positive value: boxes disjoint in both directions by 3 and 2 would give 6.
        if (x1 - x0 <= 0.0 || y1 - y0 <= 0.0 || (x1 - x0) * (y1 - y0) < minArea) {
            points.clear();
        } else {
            points.resize(4);
            // Written in the order of positive area. The boxes 0..10 by 0..10 and 5..20 by -5..5
            // give (5,0), (10,0), (10,5), (5,5).
            points[0] = {x0, y0};
            points[1] = {x1, y0};
            points[2] = {x1, y1};
            points[3] = {x0, y1};
        }
        return;
    }
    clipPolygon(points, by, scratch);
    tidy(scratch);
    points.swap(scratch);
}

// False means either an empty clip or one that is not an upright box, so callers cannot take it as
// a sign of emptiness.
bool ClipArea::deviceBox(double& x0, double& y0, double& x1, double& y1) const
{
    return axisBox(points, x0, y0, x1, y1);
}

// The box around the clip's corners after mapping them back through t. Under a rotation it covers
// more than the clip itself. On false the four values are not written.
bool ClipArea::userBounds(const geom::AffineTransform& t, double& x0, double& y0, double& x1, double& y1) const
{
    if (points.empty() || !invertible(t))
        return false;
    const geom::AffineTransform inverse = t.createInverse();
    bool first = true;
    for (const Vertex& d : points) {
        const Vertex u = apply(inverse, d.x, d.y);
        if (first) {
            x0 = x1 = u.x;
            y0 = y1 = u.y;
            first = false;
        }
        x0 = std::min(x0, u.x);
        x1 = std::max(x1, u.x);
        y0 = std::min(y0, u.y);
        y1 = std::max(y1, u.y);
    }
    x0 = snap(x0);
    y0 = snap(y0);
    x1 = snap(x1);
    y1 = snap(y1);
    return true;
}

std::unique_ptr<geom::Shape> ClipArea::userShape(const geom::AffineTransform& t) const
{
    if (points.empty() || !invertible(t))
        return std::make_unique<geom::Rectangle2D::Double>();
    const geom::AffineTransform inverse = t.createInverse();
    std::vector<Vertex> user;
    user.reserve(points.size());
    for (const Vertex& d : points) {
        const Vertex u = apply(inverse, d.x, d.y);
        // Snapped before the box test, so that rounding from the inverse does not turn a plain
        // rectangle into a general polygon.
        user.push_back({snap(u.x), snap(u.y)});
    }
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    if (axisBox(user, x0, y0, x1, y1))
        return std::make_unique<geom::Rectangle2D::Double>(x0, y0, x1 - x0, y1 - y0);
    // The inverse of a mirroring transform reverses the corners, and UserShape's inside test needs
    // positive area. The box above needs no such turn, as it takes only minima and maxima.
    tidy(user);
    return std::make_unique<UserShape>(std::move(user));
}

} // namespace lumo::se::core
