#pragma once

#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>

namespace lumo::event {
class LUMOEvent;
}

namespace lumo::ivo {

// A container that acts as one button: its interaction state is handed to every child that can show a state,
// its activation also activates its enabled interactive children, and it dispatches its event on activation
// and its state event when a state change altered the look of at least one child (once per change, however
// many children changed).
class VListButton : public vo::VOList, public Stateable {
public:
    VListButton() = default;

    // Appended like any child; a Stateable child takes the list's current state at once.
    bool add(const std::shared_ptr<vo::VObject>& object) override;

    // The state to every Stateable child in index order; the state event when any of them changed. Whether
    // any changed.
    bool setState(std::int32_t s) override;
    std::int32_t getState() const override { return IVObject::getState(); }

    // SELECTED and the focus, then every enabled interactive child, then the event. True when the event went
    // out, otherwise whether a child's activation was accepted.
    bool activate() override;

    using VOList::process;
    // The handler sees the event first; a loss or gain goes on to the focused child (a gain after looking for
    // one), a check answers canFocus; otherwise the answer is whether the list is enabled.
    bool process(const std::shared_ptr<event::FocusEvent>& event) override;

    virtual const std::shared_ptr<event::LUMOEvent>& getEvent() const { return event; }
    virtual void setEvent(std::shared_ptr<event::LUMOEvent> value) { event = std::move(value); }
    const std::shared_ptr<event::LUMOEvent>& getStateEvent() const { return stateEvent; }

    // After the container settings (which build the children): "eventid", else "event.id" (default the object's
    // id; the event is made when either name is present or there is none yet) and "state.eventid". The set is
    // only read.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    // A new event with that id, this list as its source and no visual object.
    std::shared_ptr<event::LUMOEvent> makeEvent(std::int32_t id);

    std::shared_ptr<event::LUMOEvent> event;
    std::shared_ptr<event::LUMOEvent> stateEvent;
};

} // namespace lumo::ivo
