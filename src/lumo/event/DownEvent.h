#pragma once

#include "lumo/event/EventKinds.h"

namespace lumo::event {

// Marks events that climb from an object through its containers to its screen and on to the screen that
// opened it: engine, focus and statistics events.
class DownEvent : public virtual EventKinds {
public:
    DownEvent() { addKinds(KIND_DOWN); }
    virtual ~DownEvent() = default;
};

} // namespace lumo::event
