#pragma once

#include "lumo/geom/Point2D.h"

#include <cstdint>
#include <string>

namespace lumo::geom {

// A pixel position. Arithmetic on the coordinates wraps around at 32 bits rather than failing.
class Point : public Point2D {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;

    Point() = default;
    Point(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    double getX() const override { return x; }
    double getY() const override { return y; }

    using Point2D::move;
    // Each value is truncated toward zero, saturating at the 32-bit limits; NaN gives 0.
    void move(double x, double y) override;
    virtual void move(std::int32_t x, std::int32_t y)
    {
        this->x = x;
        this->y = y;
    }

    virtual void translate(std::int32_t dx, std::int32_t dy);

    // A new point; this one is unchanged.
    virtual Point translated(std::int32_t dx, std::int32_t dy) const;
    virtual Point translated(const Point& point) const { return translated(point.x, point.y); }

    bool equals(const core::Object& other) const override;
    std::string toString() const override;
};

} // namespace lumo::geom
