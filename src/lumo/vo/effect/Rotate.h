#pragma once

#include "lumo/geom/Point2D.h"
#include "lumo/vo/effect/Effect.h"

namespace lumo::vo::effect {

// Turns the object by an angle (radians) about an anchor given as fractions of its size, adding only the change
// of the rate since the previous call, so that it adds up with other turns of the same object.
class Rotate : public Effect {
public:
    Rotate() = default;
    // About the object's alignment point.
    Rotate(std::shared_ptr<VObject> object, float angle);
    Rotate(std::shared_ptr<VObject> object, float angle, float ax, float ay);

    // The next call starts from scratch.
    void reset() { lastRate = -1.0f; }

    void animate(float t) override;

protected:
    float adelta = 0.0f;
    geom::Point2D::Float anchor;
    float lastRate = -1.0f;
};

} // namespace lumo::vo::effect
