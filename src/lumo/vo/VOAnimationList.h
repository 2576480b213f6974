#pragma once

#include "lumo/core/Animated.h"
#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>

namespace lumo::core {
class TimerAnimator;
}

namespace lumo::event {
class LUMOEvent;
}

namespace lumo::vo {

// A container whose own timer drives all its Animated children with one shared progress, so that several
// frame animations (or progress bars) run in step, and which dispatches one event when the timer completes.
class VOAnimationList : public VOList, public core::Animated {
public:
    VOAnimationList() = default;

    using VOList::animate;
    // The rate to every Animated child, in the container's order.
    void animate(float rate) override;
    // The children at rate 1 and finished, then the event (when set) through the list's dispatch.
    void finish() override;
    // The timer made from "time", or null.
    virtual const std::shared_ptr<core::TimerAnimator>& getTimer() const { return timer; }

    const std::shared_ptr<event::LUMOEvent>& getEvent() const { return event; }

    // After the container settings (which build the children): "event.id"; then, only when "time" is present,
    // a timer of that duration in the list's own tasks, set up from "delay", "repeat", "dir", "loops", "pos"
    // and "started". A second init replaces the timer of the first.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<event::LUMOEvent> event;
    std::shared_ptr<core::TimerAnimator> timer;

private:
    // The timer's target. The list owns the timer (through its tasks), so the timer must not own the list:
    // it reaches the list through a weak link.
    class Target : public core::Animated {
    public:
        explicit Target(std::weak_ptr<VOAnimationList> list) : list(std::move(list)) {}
        void animate(float rate) override;
        void finish() override;

    private:
        std::weak_ptr<VOAnimationList> list;
    };
};

} // namespace lumo::vo
