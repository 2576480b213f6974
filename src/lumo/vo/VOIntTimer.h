#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Timed.h"
#include "lumo/vo/VOInt.h"

#include <cstdint>

namespace lumo::vo {

// An integer that an animator counts from a minimum (rate 0) to a maximum (rate 1), truncated toward zero;
// the maximum may be the smaller, to count down. Once the animator has finished it, a timer set to autokill is
// dropped by its container.
class VOIntTimer : public VOInt, public core::Animated, public core::Timed {
public:
    VOIntTimer() = default;

    void animate(float rate) override;
    void finish() override { done = true; }
    bool finished() const override { return done; }
    bool autokill() const override { return autokillOn; }
    void setAutokill(bool on) override { autokillOn = on; }

    // Truncated toward zero (saturated).
    virtual void setMinValue(float v);
    virtual void setMaxValue(float v);
    virtual void setRange(float min, float max);

    std::int32_t getMinValue() const { return minT; }
    std::int32_t getMaxValue() const { return maxT; }

    // The text's settings, then "min", "max" and "autokill" (default true).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::int32_t minT = 0;
    std::int32_t maxT = 0;
    bool done = false;
    bool autokillOn = true;
};

} // namespace lumo::vo
