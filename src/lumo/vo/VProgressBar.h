#pragma once

#include "lumo/core/Animated.h"
#include "lumo/vo/VRect.h"

#include <cstdint>

namespace lumo::vo {

// A rectangle with a background, a bar filled from the left to a fraction of the width, and an outline. It is
// an Animated, so a loading screen drives it by id through an animator's rate.
class VProgressBar : public VRect, public core::Animated {
public:
    VProgressBar() = default;

    void animate(float rate) override { set(rate); }
    // Full.
    void finish() override { set(1.0f); }
    using VRect::set; // position and size from a rectangle, beside the fraction
    // The filled fraction, clamped to [0, 1]; NaN leaves the value as it is.
    virtual void set(float v);

    // Background, bar, outline; each only when its colour's alpha byte is not 0.
    void draw(core::Render& r, std::int32_t x, std::int32_t y) override;

    // After the visual object's settings: "border", "fill", "value" (taken as written, unclamped) and "bg".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    float value = 0.0f;
    // Opaque white.
    std::int32_t bgcolor = -1;
};

} // namespace lumo::vo
