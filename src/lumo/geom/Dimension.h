#pragma once

#include "lumo/geom/Dimension2D.h"

#include <cstdint>
#include <string>

namespace lumo::geom {

// A pixel size. It equals only another Dimension, never a size of another kind with the same values.
class Dimension : public Dimension2D {
public:
    std::int32_t width = 0;
    std::int32_t height = 0;

    Dimension() = default;
    Dimension(std::int32_t w, std::int32_t h) : width(w), height(h) {}

    bool equals(const core::Object& other) const override;
    std::int32_t hashCode() const override;
    std::string toString() const override;

    double getHeight() const override { return height; }
    double getWidth() const override { return width; }

    using Dimension2D::setSize;
    // Each value is rounded up to the whole pixels that hold it, saturating at the 32-bit limits; NaN gives 0.
    void setSize(double w, double h) override;

    virtual Dimension getSize() const { return *this; }

    virtual void setSize(std::int32_t w, std::int32_t h)
    {
        width = w;
        height = h;
    }
    virtual void setSize(const Dimension& dimension) { setSize(dimension.width, dimension.height); }
};

} // namespace lumo::geom
