#pragma once

#include "lumo/core/Animated.h"
#include "lumo/geom/AffineTransform.h"
#include "lumo/vo/VImage.h"

#include <cstdint>
#include <memory>

namespace game::effects {

// A circular progress indicator: the image repeated about an anchor, one more copy per progress step, each
// turned one step further than the one before. Any animator can drive it through its rate. With "steps" of 0
// or less (logged at init) it draws nothing.
class VORotatedProgress : public lumo::vo::VImage, public lumo::core::Animated {
public:
    VORotatedProgress() = default;

    // Stores the rate, in [0, 1] for a full circle.
    void animate(float rate) override;
    // A full circle.
    void finish() override;

    float getRate() const { return rate; }

    // trunc(steps · rate) copies of the image at (0, 0), the render turned one step further about the anchor
    // after each.
    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y) override;

    // After the image's settings: "angle.from", "angle.to" (radians), "steps", "pos" (the rate), "anchor.x",
    // "anchor.y" (fractions of the size; the alignment by default).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    float rate = 0.0f;
    // One step of the circle about the anchor, in the object's own coordinates.
    lumo::geom::AffineTransform xform;
    float from = 0.0f;
    float to = 6.2831855f;
    std::int32_t steps = 1;
};

} // namespace game::effects
