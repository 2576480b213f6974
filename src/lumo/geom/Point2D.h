#pragma once

#include "lumo/core/Object.h"

#include <cstdint>
#include <string>

namespace lumo::geom {

// A position in the plane with double access to its coordinates, whatever their stored precision. Points of
// every kind are equal when their coordinates are equal as doubles.
class Point2D : public core::Object {
public:
    class Float;
    class Double;

    static double distance(double x1, double y1, double x2, double y2);
    static double distanceSq(double x1, double y1, double x2, double y2);

    virtual double distance(double px, double py) const;
    virtual double distance(const Point2D& point) const;
    virtual double distanceSq(double px, double py) const;
    virtual double distanceSq(const Point2D& point) const;

    virtual double getX() const = 0;
    virtual double getY() const = 0;

    virtual void move(double x, double y) = 0;
    virtual void move(const Point2D& point);

    bool equals(const core::Object& other) const override;

    // Consistent with equals across kinds: built from the coordinates as doubles, so -0.0 and +0.0 hash alike.
    std::int32_t hashCode() const override;

protected:
    Point2D() = default;
    Point2D(const Point2D&) = default;
    Point2D& operator=(const Point2D&) = default;
};

// The scene's working point: positions, scales and anchors in single precision.
class Point2D::Float : public Point2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    Float() = default;
    Float(float x, float y) : x(x), y(y) {}

    double getX() const override { return x; }
    double getY() const override { return y; }

    using Point2D::move;
    void move(double x, double y) override
    {
        this->x = static_cast<float>(x);
        this->y = static_cast<float>(y);
    }
    virtual void move(float x, float y)
    {
        this->x = x;
        this->y = y;
    }

    // A new point; this one is unchanged. Each sum is rounded to float.
    virtual Float translated(float dx, float dy) const { return Float(x + dx, y + dy); }
    virtual Float translated(const Point2D& point) const
    {
        return translated(static_cast<float>(point.getX()), static_cast<float>(point.getY()));
    }

    std::string toString() const override;
};

class Point2D::Double : public Point2D {
public:
    double x = 0.0;
    double y = 0.0;

    Double() = default;
    Double(double x, double y) : x(x), y(y) {}

    double getX() const override { return x; }
    double getY() const override { return y; }

    using Point2D::move;
    void move(double x, double y) override
    {
        this->x = x;
        this->y = y;
    }

    std::string toString() const override;
};

} // namespace lumo::geom
