#pragma once

#include "lumo/core/EventProxy.h"

namespace lumo::core {

// An event proxy that also acts on the engine events addressed to it. Queue items whose handler is one go to
// its dispatch.
class EventHandler : public EventProxy {
public:
    virtual bool process(const std::shared_ptr<event::Event>& event) = 0;
};

} // namespace lumo::core
