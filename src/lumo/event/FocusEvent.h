#pragma once

#include "lumo/event/DownEvent.h"
#include "lumo/event/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// Tells a screen that it has stopped or started being the top screen; the id is the focus type.
class FocusEvent : public Event, public DownEvent {
public:
    enum TYPE : std::int32_t {
        LOST = 0, // no longer the top screen
        GET = 1,  // has become the top screen
        CHECK = 2,
        CHANGED = 3,
    };

    FocusEvent(const std::shared_ptr<core::Object>& source, std::int32_t type);

    // The type's name, "unknown" outside 0..3.
    std::string paramString() const override;
};

} // namespace lumo::event
