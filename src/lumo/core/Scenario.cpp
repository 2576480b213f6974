/*
 * Plays the steps of a list in turn on the inherited clock. update adds dt without the speed
 * factor, then either animates the current step at the clock's rate or, past the end, gives it
 * rate 1 and lets finishTask move the index.
 */
#include "lumo/core/Scenario.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"

namespace lumo::core {

Scenario::Task::Task(std::int64_t time, std::shared_ptr<Animated> item) : time(time), item(std::move(item))
{
    // The parameter has been moved from by now, so the member must be tested.
    if (!this->item)
        throw NullPointerException("null scenario step");
}

Scenario::Scenario(std::int32_t repeat, std::int32_t direction) : TimerAnimator(0, repeat, direction) {}

void Scenario::addTask(std::int64_t time, std::shared_ptr<Animated> item)
{
    if (!item) {
        Log::error(this, "null task adding");
        return;
    }
    Animator::addTask(std::make_shared<Task>(time, std::move(item)));
}

// Returns an owning pointer, so the step stays alive while it runs after the lock is released.
std::shared_ptr<Animated> Scenario::current() const
{
    std::lock_guard<std::recursive_mutex> guard(tasks.lock());
    return task >= 0 && task < tasks.size() ? tasks.get(task) : nullptr;
}

void Scenario::setTask(std::int32_t i)
{
    std::lock_guard<std::recursive_mutex> guard(tasks.lock());
    // Tests the old index, not i: i may lie outside the list, which is how the last step ends the
    // scenario.
    if (task < 0 || task >= tasks.size())
        return;
    task = i;
    if (i >= 0 && i < tasks.size()) {
        // A plain target added through Animator::addTask has no start time of its own.
        const auto* step = dynamic_cast<const Task*>(tasks.get(i).get());
        t = step != nullptr ? static_cast<float>(step->getTime()) : 0.0f;
    }
}

void Scenario::updateTask(float rate)
{
    if (const auto step = current())
        step->animate(rate);
}

void Scenario::finishTask()
{
    if (const auto step = current())
        step->finish();
    setTask(direction == Direction::BACKWARD ? task - 1 : task + 1);
    if (!finished()) {
        reset();
        start();
    }
}

bool Scenario::finished() const
{
    return finishedFlag || task < 0 || task >= tasks.size();
}

bool Scenario::update(std::int64_t dt)
{
    if (startedFlag) {
        t += static_cast<float>(dt);
        if (pastEnd()) {
            // finishTask moves the index, so the final rate must go out first.
            updateTask(1.0f);
            finishTask();
        } else if (t >= 0.0f) {
            updateTask(getRate());
        }
    }
    return finished();
}

} // namespace lumo::core
