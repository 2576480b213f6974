#pragma once

#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"
#include "lumo/geom/Point2D.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {
class VObject;
}

namespace lumo::vo::effect::phys {

// A damped spring that pulls an object towards a target point, with stiffness and damping per axis, advanced by
// elapsed time. The object moves in whole pixels: a step smaller than a pixel leaves it in place while the
// velocity still changes. It never ends; its owner stops updating it.
class Spring : public core::Object, public core::Updatable {
public:
    Spring() = default;
    // Starts at rest at the object's position.
    Spring(std::shared_ptr<VObject> object, std::int32_t x, std::int32_t y, float kfx, float kfy, float kvx, float kvy);

    // dt in milliseconds; the result is false (a spring never finishes). Without an object it only moves its
    // own point.
    bool update(std::int64_t dt) override;

    const geom::Point2D::Float& getPosition() const { return srcpos; }
    const geom::Point2D::Float& getVelocity() const { return v; }

protected:
    geom::Point2D::Float srcpos;
    geom::Point2D::Float pos;
    geom::Point2D::Float v;
    geom::Point2D::Float kf;
    geom::Point2D::Float kv;
    std::shared_ptr<VObject> src;
};

} // namespace lumo::vo::effect::phys
