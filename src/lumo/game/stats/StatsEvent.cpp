/*
 * Hands out the trigger behind an event and what it carries; the source is looked up anew on each
 * call, so one call may succeed and the next return null.
 */
#include "lumo/game/stats/StatsEvent.h"

#include "lumo/game/stats/Trigger.h"
#include "lumo/xml/Attributes.h"

namespace lumo::game::stats {

StatsEvent::StatsEvent(const std::shared_ptr<Trigger>& trigger, std::int32_t id) : LUMOEvent(trigger, id, -1) {}

std::shared_ptr<Trigger> StatsEvent::getTrigger() const
{
    // Only a trigger is ever the source of this event.
    return std::static_pointer_cast<Trigger>(getSource());
}

std::shared_ptr<xml::Attributes> StatsEvent::getParams() const
{
    // Held in a local so the trigger cannot vanish between the test and the use.
    const std::shared_ptr<Trigger> trigger = getTrigger();
    return trigger ? trigger->params() : nullptr;
}

std::string StatsEvent::toString() const
{
    const std::shared_ptr<Trigger> trigger = getTrigger();
    return LUMOEvent::toString() + " " + (trigger ? trigger->toString() : std::string("null"));
}

} // namespace lumo::game::stats
