/*
 * Builds events, describes them as text and puts them on the global queue, both post overloads
 * ending in Events::post.
 */
#include "lumo/event/Event.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/event/Events.h"

namespace lumo::event {

Event::Event(const std::shared_ptr<core::Object>& source, std::int32_t id) : Event(source, id, 0) {}

Event::Event(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when)
    : EventObject(source), id(id), when(when)
{}

std::string Event::paramString() const
{
    return "";
}

std::string Event::toString() const
{
    return core::ClassName::full(*this) + "[" + paramString() + "] on " + core::Object::toString(getSource().get());
}

bool Event::post(const std::shared_ptr<core::Object>& handler)
{
    // The queue shares ownership of the event, so it needs the owner's shared_ptr; lock gives null
    // when there is none.
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (!self)
        throw core::IllegalStateException("an event must be owned by a shared_ptr to be posted");
    return Events::post(std::static_pointer_cast<Event>(self), handler);
}

bool Event::post()
{
    // With the source gone the handler is null, and the event is still queued, for the fallback
    // receiver.
    return post(getSource());
}

} // namespace lumo::event
