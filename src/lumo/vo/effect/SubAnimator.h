#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Object.h"
#include "lumo/core/Timed.h"

#include <memory>

namespace lumo::vo::effect {

// Drives another task over part of the rate range: the task sees [from, to] while this one runs through
// [0, 1]. Several of them on one animator play tasks one after another. Finishing it does not finish the
// driven task.
class SubAnimator : public core::Object, public core::Animated, public core::Timed {
public:
    SubAnimator(std::shared_ptr<core::Animated> task, float from, float to);

    void animate(float t) override;
    bool autokill() const override { return autokillFlag; }
    void finish() override { finishedFlag = true; }
    bool finished() const override { return finishedFlag; }
    void setAutokill(bool on) override { autokillFlag = on; }
    void setSource(std::shared_ptr<core::Animated> task) { src = std::move(task); }

protected:
    float from;
    std::shared_ptr<core::Animated> src;
    float to;
    bool finishedFlag = false;
    bool autokillFlag = true;
};

} // namespace lumo::vo::effect
