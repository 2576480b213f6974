#pragma once

#include <memory>

namespace lumo::event {

class MouseEvent;

// A screen or widget that wants raw mouse events before its objects see them. True when the event was handled.
class MouseHandler {
public:
    virtual ~MouseHandler() = default;
    virtual bool process(const std::shared_ptr<MouseEvent>& event) = 0;
};

} // namespace lumo::event
