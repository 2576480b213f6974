#pragma once

namespace lumo::event {

// Marks input events, which go from the screen manager into the screens from the top down and on into their
// object trees.
class UpEvent {
public:
    virtual ~UpEvent() = default;
};

} // namespace lumo::event
