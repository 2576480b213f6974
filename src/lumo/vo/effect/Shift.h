#pragma once

#include "lumo/geom/Point2D.h"
#include "lumo/vo/ZPoint.h"
#include "lumo/vo/effect/Effect.h"

#include <cstdint>

namespace lumo::vo::effect {

// Moves the object by an offset, adding only the change of the rate since the previous call: it adds up with
// whatever else moves the object meanwhile. The sub-pixel remainders carry over, so a run from 0 to 1 moves the
// object by exactly the offset.
class Shift : public Effect {
public:
    Shift() = default;
    Shift(std::shared_ptr<VObject> object, std::int32_t dx, std::int32_t dy, std::int32_t dz);
    Shift(std::shared_ptr<VObject> object, const ZPoint& delta);

    void setDelta(std::int32_t dx, std::int32_t dy, std::int32_t dz) { delta.ZPoint::move(dx, dy, dz); }
    // The offset becomes the destination minus the object's current position.
    void setDest(std::int32_t x, std::int32_t y, std::int32_t z);
    void setDest(const ZPoint& point) { setDest(point.x, point.y, point.z); }
    // The next call starts from scratch.
    void reset();

    void animate(float t) override;

protected:
    ZPoint delta;
    geom::Point2D::Float dp;
    float dz = 0.0f;
    float lastRate = -1.0f;
};

} // namespace lumo::vo::effect
