#pragma once

#include <cstdint>

namespace lumo::event {
class Event;
}

namespace game::marl::screens {

// The hover event (100) that buttons send on every change of their state: it means "the pointer came onto me"
// only while the sending interactive object is highlighted.
class Hover {
public:
    static constexpr std::int32_t EVENT_ID = 100;

    Hover() = delete;

    // The event's source is an interactive object in the highlighted state.
    static bool onto(const lumo::event::Event& event);
};

} // namespace game::marl::screens
