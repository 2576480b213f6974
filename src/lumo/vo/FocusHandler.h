#pragma once

#include <memory>

namespace lumo::event {
class FocusEvent;
}

namespace lumo::vo {

// Something that acts on focus events, of the types FocusEvent names (lost, gained, "can you take the focus?"
// and changed). True when the event was handled; for a check, whether the focus can be taken.
class FocusHandler {
public:
    virtual ~FocusHandler() = default;
    virtual bool process(const std::shared_ptr<event::FocusEvent>& event) = 0;
};

} // namespace lumo::vo
