#pragma once

#include "lumo/core/Paint.h"
#include "lumo/se/core/Handles.h"

#include <cstdint>

namespace lumo::se::core {

// A fill paint that blends linearly from one colour at (x1, y1) to another at (x2, y2) of the user space a
// shape is drawn in; beyond the two points each keeps its colour. Colours are straight ARGB.
class GradientPaint : public lumo::core::Paint {
public:
    GradientPaint(float x1, float y1, std::int32_t argb1, float x2, float y2, std::int32_t argb2);
    GradientPaint(const GradientPaint&) = delete;
    GradientPaint& operator=(const GradientPaint&) = delete;

    cairo_pattern_t* pattern() const { return source.get(); }

private:
    CairoPattern source;
};

} // namespace lumo::se::core
