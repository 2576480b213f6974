#pragma once

#include "lumo/event/EventKinds.h"

namespace lumo::event {

// Marks input events, which go from the screen manager into the screens from the top down and on into their
// object trees.
class UpEvent : public virtual EventKinds {
public:
    UpEvent() { addKinds(KIND_UP); }
    virtual ~UpEvent() = default;
};

} // namespace lumo::event
