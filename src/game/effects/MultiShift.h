#pragma once

#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game::effects {

// A container that moves itself, and so its children, along a path of steps ("shifting"): each step an offset
// from the end of the one before and a duration, eased out on a sine. After its delay it shows itself, and it
// moves from the next frame on. A path of no length, or with a negative duration, is reported at init and
// never runs.
class MultiShift : public lumo::vo::VOList {
public:
    // The most steps a path may have; a larger "count" is reported and cut to it.
    static constexpr std::int32_t MAX_STEPS = 4096;

    // The container's animators stay callable beside the step below.
    using lumo::vo::VOList::animate;

    // While the delay runs out nothing else happens; then the children and tasks, and the step the time falls
    // in. After "loops" cycles it is finished and with "autokill" deletes itself, staying where the frame before
    // put it.
    bool update(std::int64_t dt) override;

    // firstPoint plus the offsets of the steps before i plus rate times step i's offset, each axis rounded half
    // up and truncated toward zero.
    virtual void animate(float rate, std::int32_t i);
    // True while started and not finished.
    virtual bool isStarted() const { return started && !finished; }
    // Time back to 0, started, not finished; the delay is not restored.
    virtual void start();
    // The length of one cycle in ms.
    virtual std::int64_t time() const { return total; }

    // After the container's settings: "count", "p1" … "p" + count (dx:dy:ms, all three required, default
    // "0:0:100"), "start", "loops", "autokill", "delay"; then the position is the path's first point. A
    // malformed number is a NumberFormatException.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

    bool isFinished() const { return finished; }

private:
    struct Step {
        std::int32_t dx = 0;
        std::int32_t dy = 0;
    };

    std::vector<Step> shifts;
    std::int32_t firstX = 0;
    std::int32_t firstY = 0;
    std::vector<std::int32_t> times;
    std::int64_t t = 0;
    std::int64_t total = 0;
    std::int32_t delay = 0;
    std::int32_t loops = -1;
    bool started = true;
    bool finished = false;
    bool autokillShift = true;
    bool runnable = false;
};

} // namespace game::effects
