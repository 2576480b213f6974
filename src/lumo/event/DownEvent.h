#pragma once

namespace lumo::event {

// Marks events that climb from an object through its containers to its screen and on to the screen that
// opened it: engine, focus and statistics events.
class DownEvent {
public:
    virtual ~DownEvent() = default;
};

} // namespace lumo::event
