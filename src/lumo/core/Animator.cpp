#include "lumo/core/Animator.h"

#include "lumo/event/LUMOEvent.h"
#include "lumo/xml/Attributes.h"

#include "lumo/core/Log.h"

namespace lumo::core {

namespace {

// One lock for the whole walk; it is re-entrant, so a target may add targets while it is called (the size is
// read anew on every step) or remove itself, which the held list keeps alive until the walk ends.
template <class F>
void forEachTask(util::Vector<Animated>& tasks, F&& call)
{
    const util::Vector<Animated>::Held held(tasks);
    for (std::int32_t i = 0; i < tasks.sizeHeld(); ++i) {
        if (Animated* task = tasks.elementHeld(i).get())
            call(*task);
    }
}

} // namespace

void Animator::addTask(std::shared_ptr<Animated> task)
{
    if (!task) {
        Log::error(this, "null task adding");
        return;
    }
    tasks.add(std::move(task));
}

void Animator::loop(std::int32_t repeatMode, std::int32_t count)
{
    repeat = repeatMode;
    repCount = count;
}

void Animator::start()
{
    startedFlag = true;
    finishedFlag = false;
}

void Animator::stop()
{
    startedFlag = false;
}

void Animator::updateTasks(float rate)
{
    forEachTask(tasks, [rate](Animated& task) { task.animate(rate); });
}

void Animator::finishTasks()
{
    forEachTask(tasks, [](Animated& task) { task.finish(); });
}

bool Animator::fireEvent()
{
    if (!event)
        return false;
    const std::shared_ptr<EventProxy> receiver = parent.lock();
    return receiver ? receiver->dispatch(event) : false;
}

bool Animator::finish()
{
    stop();
    finishedFlag = true;
    return fireEvent();
}

void Animator::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>&)
{
    if (!attributes)
        throw NullPointerException("no attributes");
    if (attributes->hasValue("eventid"))
        event = std::make_shared<event::LUMOEvent>(shared_from_this(), attributes->get("eventid", std::int32_t{0}), -1);
    direction = attributes->get("dir", direction);
    repeat = attributes->get("repeat", repeat);
    loop(attributes->get("loops", repCount));
    if (attributes->get("start", false))
        start();
}

} // namespace lumo::core
