#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/ivo/IVOHandler.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/vo/FocusHandler.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::ivo {

// A visual object that takes input. Its handler keeps the interaction state and moves it on mouse, key and
// focus events; engine events it cannot use climb through the parents to the screen at once. Widgets add what
// their activation sends, and implement Stateable to show their state.
//
// The process overloads: process(Event) is the engine-event form of EventHandler (it receives LUMOEvents and
// their subclasses and answers whether the object consumed one; abstract here), process(FocusEvent) the focus
// form. A subclass that overrides one of them adds "using IVObject::process;" to keep the others visible.
class IVObject : public vo::VObject, public Interactive, public core::EventHandler, public vo::FocusHandler {
public:
    IVObject() = default;
    IVObject(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w, std::int32_t h);
    IVObject(const geom::Point& point, std::int32_t z, std::int32_t w, std::int32_t h);
    explicit IVObject(const vo::ZPoint& point);
    IVObject(const vo::ZPoint& point, std::int32_t w, std::int32_t h);
    IVObject(const vo::ZPoint& point, const geom::Dimension& size);
    explicit IVObject(vo::ZRect& r);

    // Asks the handler for SELECTED and, when it agrees, takes the focus. Widgets add their event.
    bool activate() override;
    // The handler back to ACTIVE.
    bool deactivate() override;
    // The handler's state is not DISABLED.
    bool enabled() const override;
    // The handler to ACTIVE or DISABLED, through its transition table and map.
    bool setEnabled(bool on) override;
    virtual bool enable() { return setEnabled(true); }
    virtual bool disable() { return setEnabled(false); }

    // Nothing when disabled. A LUMOEvent is offered to process first; a down event (engine, game, focus)
    // then goes to the parent's dispatch when the parent is an event proxy; anything else (input) goes to
    // the handler's state machine.
    bool dispatch(const std::shared_ptr<event::Event>& event) override;

    // Inside a container: the container is focused and holds this object as its focus. Elsewhere: the state
    // is SELECTED.
    virtual bool focused();

    IVOHandler& getHandler() { return handler; }
    const IVOHandler& getHandler() const { return handler; }

    // The handler's state.
    virtual std::int32_t getState() const { return handler.getState(); }
    // Nothing here (true): the Stateable widgets show the state.
    virtual bool setState(std::int32_t s);

    // The handler's focus form with this object.
    bool process(const std::shared_ptr<event::FocusEvent>& event) override;
    // The engine-event form: whether the object consumed the LUMOEvent.
    bool process(const std::shared_ptr<event::Event>& event) override = 0;

    // The cursor shown while the object is highlighted.
    virtual void setCursor(std::optional<std::string> name) { handler.setCursor(std::move(name)); }

    // Takes the keyboard focus, and with it the focus of every container up to the screen's root. False when
    // disabled or invisible. An object not owned by a shared_ptr cannot be a container's focus: false.
    virtual bool setFocus();

    // Disables the object, then clears the parent link.
    bool deleteObject() override;

    // VObject's settings, then the handler's.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    IVOHandler handler;
};

} // namespace lumo::ivo
