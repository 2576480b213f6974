#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Object.h"
#include "lumo/core/Timed.h"

#include <memory>

namespace lumo::vo::effect {

// Drives another task with a spring-like rate r(t) = t + (1 − cos(angle·t))(1 − t), angle = k·π + π/2: r starts
// at 0 and ends at 1, and for k > 0 overshoots 1 on the way. Finishing it does not finish the driven task.
class SpringAnimator : public core::Object, public core::Animated, public core::Timed {
public:
    SpringAnimator(std::shared_ptr<core::Animated> task, float k);

    // Notes each rate it computes in the log.
    void animate(float t) override;
    bool autokill() const override { return autokillFlag; }
    void finish() override { finishedFlag = true; }
    bool finished() const override { return finishedFlag; }
    void setAutokill(bool on) override { autokillFlag = on; }
    void setSource(std::shared_ptr<core::Animated> task) { src = std::move(task); }

protected:
    float angle;
    std::shared_ptr<core::Animated> src;
    bool finishedFlag = false;
    bool autokillFlag = true;
};

} // namespace lumo::vo::effect
