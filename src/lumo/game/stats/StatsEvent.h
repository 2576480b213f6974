#pragma once

#include "lumo/event/LUMOEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::xml {
class Attributes;
}

namespace lumo::game::stats {

class Trigger;

// The report of a fired trigger: the trigger is the source, its event id the id, and no visual object is named.
// Like every event it holds its source weakly, so the trigger that owns it is not kept alive by it.
class StatsEvent : public event::LUMOEvent {
public:
    StatsEvent(const std::shared_ptr<Trigger>& trigger, std::int32_t id);

    // The trigger, or null once it is gone.
    std::shared_ptr<Trigger> getTrigger() const;
    // The trigger's parameters, or null once it is gone.
    std::shared_ptr<xml::Attributes> getParams() const;

    // The event's text (class, parameters, source) + " " + the trigger's text.
    std::string toString() const override;
    using core::Object::toString;
};

} // namespace lumo::game::stats
