#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Updatable.h"
#include "lumo/vo/VImgButton.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {

// An image button whose frame runs through the rows of its image over time: the interaction state picks the
// column (through the state values), the animation the row. Its container advances it every frame.
class VAnimatedButton : public VImgButton, public core::Updatable, public core::Animated {
public:
    VAnimatedButton() = default;

    // The row for rate in [0, 1): (rows - 1) × rate, truncated, so the last row is reached only by finish.
    void animate(float rate) override;
    // Shows the last row and starts the cycle again.
    void finish() override;
    // Nothing while the cycle time is 0 or less; always false (the button never finishes by itself).
    bool update(std::int64_t dt) override;

    // The state's value plus the columns of the rows above the current one.
    std::int32_t getStateValue() override;
    using VImgButton::getStateValue;

    std::int64_t getTime() const { return time; }
    std::int32_t getRow() const { return row; }

    // The image button's settings, then "time" (milliseconds per cycle; default the current one).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    // Milliseconds per cycle.
    std::int64_t time = 0;
    // Milliseconds elapsed.
    std::int64_t t = 0;
    std::int32_t row = 0;
};

} // namespace lumo::vo
