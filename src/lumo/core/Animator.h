#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/EventProxy.h"
#include "lumo/core/Object.h"
#include "lumo/core/Timed.h"
#include "lumo/util/Vector.h"
#include "lumo/xml/XMLObject.h"

#include <cstdint>
#include <memory>

namespace lumo::core {

// The base of every animation: drives a list of Animated targets with one progress rate and, on finishing,
// hands its event straight to the screen or container that created it. Subclasses decide how the rate is
// computed and when the animation ends.
class Animator : public Object, public Timed, public xml::XMLObject {
public:
    // How the animation repeats.
    struct Repeat {
        static constexpr std::int32_t NONE = 1;     // play once
        static constexpr std::int32_t CYCLE = 2;    // loop
        static constexpr std::int32_t REVERSED = 3; // ping-pong: rising and falling on alternate periods
    };

    // Whether the rate is used as computed or mirrored to 1 - rate.
    struct Direction {
        static constexpr std::int32_t FORWARD = 1;
        static constexpr std::int32_t BACKWARD = 2;
    };

    Animator() = default;

    // Appends a target; an absent one is logged as an error and left out.
    void addTask(std::shared_ptr<Animated> task);

    util::Vector<Animated>& getTasks() { return tasks; }
    const util::Vector<Animated>& getTasks() const { return tasks; }

    const std::shared_ptr<event::Event>& getEvent() const { return event; }
    void setEvent(std::shared_ptr<event::Event> value) { event = std::move(value); }

    // The receiver of the finish event. Not owned: the parent owns the animator, not the other way round.
    std::shared_ptr<EventProxy> getParent() const { return parent.lock(); }
    void setParent(std::weak_ptr<EventProxy> value) { parent = std::move(value); }

    std::int32_t getDirection() const { return direction; }
    void setDirection(std::int32_t value) { direction = value; }
    std::int32_t getRepeat() const { return repeat; }
    void setRepeat(std::int32_t value) { repeat = value; }
    std::int32_t getRepCount() const { return repCount; }

    // Loops count times (-1: without end) in CYCLE mode.
    void loop(std::int32_t count) { loop(Repeat::CYCLE, count); }
    void loop(std::int32_t repeatMode, std::int32_t count);

    // "eventid" (a finish event with this animator as source), then "dir", "repeat" and "loops" (through
    // loop, which also sets CYCLE), then "start".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    virtual void start();
    // Pauses: a stopped animator keeps its state.
    virtual void stop();
    bool started() const { return startedFlag; }
    bool finished() const override { return finishedFlag; }

    // animate(rate) on every target in order; targets added meanwhile are reached too.
    void updateTasks(float rate);
    void finishTasks();

    // Dispatches the event directly to the parent; false when either is absent or the parent did not handle it.
    bool fireEvent();

    // Ends the animation for good and fires the event; the result is fireEvent's.
    virtual bool finish();

    virtual float getRate() const = 0;
    virtual void reset() = 0;

protected:
    std::int32_t direction = Direction::FORWARD;
    std::int32_t repeat = Repeat::NONE;
    std::int32_t repCount = -1;
    util::Vector<Animated> tasks;
    std::shared_ptr<event::Event> event;
    std::weak_ptr<EventProxy> parent;
    bool startedFlag = false;
    bool finishedFlag = false;
};

} // namespace lumo::core
