/*
 * Connects a visual object to its interaction handler and to the focus of the list that holds it.
 * dispatch offers an event to the object, then to its parent's proxy or to the handler, which may
 * call back into activate. Activation selects the object first and then asks the containers for
 * the focus.
 */
#include "lumo/ivo/IVObject.h"

#include "lumo/core/EventProxy.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/vo/VOList.h"

namespace lumo::ivo {

IVObject::IVObject(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h)
    : VObject(x, y, z, w, h)
{}

IVObject::IVObject(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h) : VObject(point, z, w, h)
{}

IVObject::IVObject(const vo::ZPoint& point) : VObject(point) {}

IVObject::IVObject(const vo::ZPoint& point, std::int32_t w, std::int32_t h) : VObject(point, w, h) {}

IVObject::IVObject(const vo::ZPoint& point, const geom::Dimension& size) : VObject(point, size) {}

IVObject::IVObject(vo::ZRect& r) : VObject(r) {}

bool IVObject::activate()
{
    // A focus that fails afterwards does not undo the new state.
    if (!handler.set(IVOHandler::State::SELECTED, this))
        return false;
    return setFocus();
}

bool IVObject::deactivate()
{
    return handler.set(IVOHandler::State::ACTIVE, this);
}

bool IVObject::enabled() const
{
    return !handler.is(IVOHandler::State::DISABLED);
}

bool IVObject::setEnabled(bool on)
{
    return handler.set(on ? IVOHandler::State::ACTIVE : IVOHandler::State::DISABLED, this);
}

bool IVObject::dispatch(const std::shared_ptr<event::Event>& event)
{
    if (!enabled())
        return false;
    if (event->isLUMOEvent() && process(event))
        return true;
    // The proxy's answer is final; the handler gets such an event only when the parent has no
    // proxy.
    if (event->isDownEvent() && parent != nullptr) {
        // Engine events climb to the screen in the same call, unqueued.
        if (core::EventProxy* proxy = parent->asEventProxy())
            return proxy->dispatch(event);
    }
    return handler.process(event, this);
}

bool IVObject::focused()
{
    // Inside a list the state does not count: the list must be focused itself and have this object
    // as its focus.
    if (vo::VOList* container = visualParent != nullptr ? visualParent->asList() : nullptr)
        return container->focused() && container->isFocus(this);
    return handler.is(IVOHandler::State::SELECTED);
}

bool IVObject::setState(std::int32_t /*s*/)
{
    // Accepting here lets handler.set succeed, since it returns this result.
    return true;
}

bool IVObject::process(const std::shared_ptr<event::FocusEvent>& event)
{
    return handler.process(event, this);
}

bool IVObject::setFocus()
{
    if (!enabled() || !visible())
        return false;
    if (focused())
        return true;
    vo::VOList* container = visualParent != nullptr ? visualParent->asList() : nullptr;
    if (container == nullptr)
        return true;
    // The container holds its focus by shared reference.
    const std::shared_ptr<IVObject> self = std::dynamic_pointer_cast<IVObject>(weak_from_this().lock());
    // The lock is empty when no shared_ptr owns the object, for instance during construction.
    if (!self)
        return false;
    // The whole chain of containers up to the screen's root takes the focus, outermost first.
    if (!container->setFocus())
        return false;
    container->setFocus(self);
    return true;
}

bool IVObject::deleteObject()
{
    disable();
    return VObject::deleteObject();
}

[[gnu::hot]] void IVObject::init(const std::shared_ptr<xml::Attributes>& attributes,
                                 const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    // Reads the state without passing the object, so setState is not called from here.
    handler.init(attributes, resources);
}

} // namespace lumo::ivo
