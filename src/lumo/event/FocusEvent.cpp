/*
 * Marks each event as a focus event when it is built and turns its id into a readable type name
 * for text output.
 */
#include "lumo/event/FocusEvent.h"

namespace lumo::event {

FocusEvent::FocusEvent(const std::shared_ptr<core::Object>& source, std::int32_t type) : Event(source, type)
{
    addKinds(KIND_FOCUS);
}

std::string FocusEvent::paramString() const
{
    switch (id) {
    case LOST:
        return "LOST";
    case GET:
        return "GET";
    case CHECK:
        return "CHECK";
    case CHANGED:
        return "CHANGED";
    default:
        return "unknown";
    }
}

} // namespace lumo::event
