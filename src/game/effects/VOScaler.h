#pragma once

#include "game/ho/game/IAnimation.h"
#include "lumo/core/Updatable.h"
#include "lumo/vo/VImage.h"

#include <cstdint>
#include <memory>

namespace game::effects {

// An image that pulses its scale from one factor to another, cycle after cycle: each cycle grows (or shrinks)
// from "from" to "to" and jumps back to "from" when the next one begins. After "loops" cycles it stops where
// its last frame left it. A cycle time of 0 or less is logged at init and the scaler stays idle.
class VOScaler : public lumo::vo::VImage, public lumo::core::Updatable, public ho::game::IAnimation {
public:
    VOScaler() = default;

    // A pulse cannot be ended or moved to a time from outside: both are an UnsupportedOperationException.
    void finish() override;
    void setCurTime(std::int32_t ms) override;
    // Runs from the start of a cycle.
    void start() override;

    bool update(std::int64_t dt) override;

    bool isFinished() const { return finished; }

    // After the image's settings: "delay", "time", "from", "to", "loops", "started".
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    bool finished = false;
    bool started = true;
    // Both count milliseconds of frames: wide enough never to wrap.
    std::int64_t delay = 0;
    std::int64_t t = 0;
    std::int32_t time = 1000;
    float from = 1.0f;
    float to = 1.0f;
    // -1 for ever.
    std::int32_t loops = -1;
};

} // namespace game::effects
