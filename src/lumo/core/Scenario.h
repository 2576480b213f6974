#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/TimerAnimator.h"

#include <cstdint>
#include <memory>

namespace lumo::core {

// A sequence of steps played one after another: each update drives only the current step, and when the clock
// runs past its end the step is finished and the next one (the previous one when BACKWARD) takes over. The
// scenario has finished once it has stepped off either end of its list.
class Scenario : public TimerAnimator {
public:
    // One step: a target and the time given with it (setTask moves the clock there).
    class Task : public Animated {
    public:
        // An absent item is a NullPointerException.
        Task(std::int64_t time, std::shared_ptr<Animated> item);
        void animate(float rate) override { item->animate(rate); }
        void finish() override { item->finish(); }
        std::int64_t getTime() const { return time; }
        const std::shared_ptr<Animated>& getItem() const { return item; }

    private:
        std::int64_t time;
        std::shared_ptr<Animated> item;
    };

    // Starts with an empty period; setMaxTime gives the steps their length.
    Scenario(std::int32_t repeat, std::int32_t direction);

    // Appends a step; an absent item is logged as an error and left out.
    void addTask(std::int64_t time, std::shared_ptr<Animated> item);

    std::int32_t getTask() const { return task; }
    // Moves to step i and its start time, unless the current step is already past either end.
    void setTask(std::int32_t i);

    void updateTask(float rate);
    // Finishes the current step and moves to the next one, restarting the clock unless that was the last.
    void finishTask();

    bool finished() const override;
    // The result is finished().
    bool update(std::int64_t dt) override;

private:
    // The current step, or null when the index is outside the list.
    std::shared_ptr<Animated> current() const;

    std::int32_t task = 0;
};

} // namespace lumo::core
