#pragma once

#include "lumo/core/Object.h"

namespace lumo::geom {

// A width and a height read as doubles, whatever their stored precision.
class Dimension2D : public core::Object {
public:
    virtual double getHeight() const = 0;
    virtual double getWidth() const = 0;

    virtual void setSize(double w, double h) = 0;
    virtual void setSize(const Dimension2D& dimension) { setSize(dimension.getWidth(), dimension.getHeight()); }

protected:
    Dimension2D() = default;
    Dimension2D(const Dimension2D&) = default;
    Dimension2D& operator=(const Dimension2D&) = default;
};

} // namespace lumo::geom
