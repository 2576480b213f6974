#pragma once

#include <memory>

namespace lumo::event {

class KeyEvent;

// A screen or widget that wants raw key events before its objects see them. True when the event was handled.
class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual bool process(const std::shared_ptr<KeyEvent>& event) = 0;
};

} // namespace lumo::event
