#include "lumo/ivo/VListButton.h"

#include "lumo/core/KindTable.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

namespace lumo::ivo {

namespace {

// The children a click passes on to: interactive objects and other widgets that can be activated.
using ChildKinds = core::KindTable<vo::VObject, Interactive>;

} // namespace

bool VListButton::add(const std::shared_ptr<vo::VObject>& object)
{
    const bool added = VOList::add(object);
    if (auto* stateable = object->asStateable())
        stateable->setState(getState());
    return added;
}

bool VListButton::setState(std::int32_t s)
{
    bool changed = false;
    // One walk holds the children for the whole pass: a scene's set-up disables hundreds of buttons and a press
    // changes the state of every item it meets, and a lock and a reference count per child cost more than the
    // children's own changes.
    for (List::Walk walk(list); walk; walk.next()) {
        if (auto* stateable = walk->asStateable())
            changed = stateable->setState(s) || changed;
    }
    if (changed && stateEvent)
        dispatch(stateEvent);
    return changed;
}

bool VListButton::activate()
{
    if (handler.set(IVOHandler::State::SELECTED, this))
        setFocus();
    bool accepted = false;
    for (List::Walk walk(list); walk; walk.next()) {
        auto* interactive = std::get<0>(ChildKinds::find(walk.get()));
        if (interactive != nullptr && interactive->enabled())
            accepted = interactive->activate() || accepted;
    }
    if (event) {
        dispatch(event);
        return true;
    }
    return accepted;
}

bool VListButton::process(const std::shared_ptr<event::FocusEvent>& focusEvent)
{
    if (!focusEvent)
        return false;
    handler.process(focusEvent, this);
    std::shared_ptr<IVObject> current;
    switch (focusEvent->getID()) {
    case event::FocusEvent::LOST:
        current = focus;
        break;
    case event::FocusEvent::GET:
        current = getFocus();
        break;
    case event::FocusEvent::CHECK:
        if (canFocus())
            return true;
        break;
    default:
        break;
    }
    if (current && current->process(focusEvent))
        return true;
    return enabled();
}

std::shared_ptr<event::LUMOEvent> VListButton::makeEvent(std::int32_t id)
{
    return event::LUMOEvent::make(weak_from_this(), id, -1);
}

void VListButton::init(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<engine::DataRes>& resources)
{
    VOList::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    // "eventid" wins over "event.id". The set is only read: it may be the reader's, or a definition others share.
    // Each name is written out where it is asked for, so that its bits are constants (a set without it answers
    // from them alone).
    // A present name is read from the one lookup that found it, as get reads it.
    if (const std::optional<std::string_view> id = a.view("eventid"))
        event = makeEvent(util::StringUtil::parseInt(*id));
    else if (!event || a.hasValue("event.id"))
        event = makeEvent(a.get("event.id", getID()));
    if (const std::optional<std::string_view> id = a.view("state.eventid"))
        stateEvent = makeEvent(util::StringUtil::parseInt(*id));
}

} // namespace lumo::ivo
