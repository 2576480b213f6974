#pragma once

#include "lumo/event/DownEvent.h"
#include "lumo/event/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// Tells a screen that it has stopped or started being the top screen, and a widget or container that it lost or
// gained its container's focus; the id is the focus type. These types are the only list of them.
class FocusEvent : public Event, public DownEvent {
public:
    enum TYPE : std::int32_t {
        LOST = 0,    // no longer the top screen, or no longer the focus
        GET = 1,     // has become the top screen, or the focus
        CHECK = 2,   // can you take the focus?
        CHANGED = 3, // a container's focus moved (the old and the new one travel with it)
    };

    FocusEvent(const std::shared_ptr<core::Object>& source, std::int32_t type);

    // The type's name, "unknown" outside 0..3.
    std::string paramString() const override;
};

} // namespace lumo::event
