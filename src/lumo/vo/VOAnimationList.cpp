/*
 * Passes a timer's progress on to the children of a container. init builds the timer around a
 * Target, whose calls lock a weak link to the list and do nothing once the list is gone. Otherwise
 * they reach the list's own animate and finish, which walk the children and skip those without an
 * Animated side.
 */
#include "lumo/vo/VOAnimationList.h"

#include "lumo/core/TimerAnimator.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

void VOAnimationList::animate(float rate)
{
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (core::Animated* animated = cursor.obj->asAnimated())
            animated->animate(rate);
    }
}

void VOAnimationList::finish()
{
    // All Animated children are brought to rate 1 before the first of them is finished.
    animate(1.0f);
    for (List::Item cursor(list, 0); cursor.obj; cursor.next()) {
        if (core::Animated* animated = cursor.obj->asAnimated())
            animated->finish();
    }
    if (event)
        dispatch(event);
}

void VOAnimationList::init(const std::shared_ptr<xml::Attributes>& attributes,
                           const std::shared_ptr<engine::DataRes>& resources)
{
    VOList::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (a.hasValue("event.id")) {
        event = std::make_shared<event::LUMOEvent>(weak_from_this().lock(), a.get("event.id", std::int32_t{0}), -1);
    }
    if (!a.hasValue("time"))
        return;
    if (timer)
        tasks.remove(timer);
    auto target = std::make_shared<Target>(self<VOAnimationList>());
    // The timer gets no event because finish dispatches the list's own. It comes back already
    // started, so a false "started" has to stop it afterwards.
    timer = VOList::animate(a.get("time", std::int64_t{-1}), 0, nullptr, target);
    timer->setDelay(a.get("delay", std::int32_t{0}));
    timer->setRepeat(a.get("repeat", std::int32_t{1}));
    timer->setDirection(a.get("dir", std::int32_t{1}));
    timer->loop(a.get("loops", std::int32_t{1}));
    timer->setRate(static_cast<float>(a.get("pos", std::int32_t{0})));
    if (!a.get("started", true))
        timer->stop();
}

void VOAnimationList::Target::animate(float rate)
{
    if (const std::shared_ptr<VOAnimationList> owner = list.lock())
        owner->animate(rate);
}

void VOAnimationList::Target::finish()
{
    if (const std::shared_ptr<VOAnimationList> owner = list.lock())
        owner->finish();
}

} // namespace lumo::vo
