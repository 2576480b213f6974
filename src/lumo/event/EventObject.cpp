/*
 * Keeps a weak reference to the source, which toString locks while describing it, passing null
 * once it is gone.
 */
#include "lumo/event/EventObject.h"

#include "lumo/core/ClassName.h"

namespace lumo::event {

EventObject::EventObject(const std::shared_ptr<core::Object>& source) : source(source) {}

std::string EventObject::toString() const
{
    return core::ClassName::full(*this) + "[source=" + core::Object::toString(getSource().get()) + "]";
}

} // namespace lumo::event
