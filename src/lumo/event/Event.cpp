#include "lumo/event/Event.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/Exceptions.h"
#include "lumo/event/DownEvent.h"
#include "lumo/event/Events.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/event/UpEvent.h"

namespace lumo::event {

Event::Event(const std::shared_ptr<core::Object>& source, std::int32_t id) : Event(source, id, 0) {}

Event::Event(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when)
    : EventObject(source), id(id), when(when)
{
}

std::uint8_t Event::kinds() const
{
    return kindCache.get(
        [this] {
            std::uint8_t bits = 0;
            if (dynamic_cast<const UpEvent*>(this) != nullptr)
                bits |= UP;
            if (dynamic_cast<const DownEvent*>(this) != nullptr)
                bits |= DOWN;
            if (dynamic_cast<const LUMOEvent*>(this) != nullptr)
                bits |= LUMO;
            if (dynamic_cast<const FocusEvent*>(this) != nullptr)
                bits |= FOCUS;
            if (dynamic_cast<const KeyEvent*>(this) != nullptr)
                bits |= KEY;
            if (dynamic_cast<const MouseEvent*>(this) != nullptr)
                bits |= MOUSE;
            return bits;
        },
        // Only an event owned by a shared_ptr is known to be fully constructed.
        [this] { return !weak_from_this().expired(); });
}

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
    std::shared_ptr<core::Object> self = weak_from_this().lock();
    if (!self)
        throw core::IllegalStateException(std::string("an event must be owned by a shared_ptr to be posted"));
    return Events::post(std::static_pointer_cast<Event>(self), handler);
}

bool Event::post()
{
    return post(getSource());
}

} // namespace lumo::event
