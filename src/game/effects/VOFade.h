#pragma once

#include "game/ho/game/IAnimation.h"
#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>

namespace game::effects {

// A container whose own alpha runs linearly from one value to another after a delay; its children fade with it
// and are not updated while the delay runs. Visibility changes only when the fade starts: a fader meant to
// appear after its delay is written hidden in the screen file.
class VOFade : public lumo::vo::VOList, public ho::game::IAnimation {
public:
    VOFade() = default;

    // Sets only the flag: the alpha stays where the fade left it.
    void finish() override { finished = true; }
    // The delay is shortened by ms and the fade stands at ms, so the next update may end it at once.
    void setCurTime(std::int32_t ms) override;
    // Restarts the fade from "from" and shows the container.
    void start() override;

    bool update(std::int64_t dt) override;

    float getFrom() const { return from; }
    float getTo() const { return to; }
    bool isFinished() const { return finished; }

    // After the container's settings: "from", "to", "time", "delay", "started"; the alpha becomes "from".
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    float from = 1.0f;
    float to = 1.0f;
    std::int32_t time = 1000;
    // Both count milliseconds of frames, which may run for days: wide enough never to wrap.
    std::int64_t delay = 0;
    std::int64_t t = 0;
    bool started = true;
    // Until init there is nothing to fade.
    bool finished = true;
};

} // namespace game::effects
