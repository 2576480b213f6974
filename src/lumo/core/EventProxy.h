#pragma once

#include <memory>

namespace lumo::event {
class Event;
}

namespace lumo::core {

// Whatever an event can be offered to. True when the event was handled.
class EventProxy {
public:
    virtual ~EventProxy() = default;
    virtual bool dispatch(const std::shared_ptr<event::Event>& event) = 0;
};

} // namespace lumo::core
