#pragma once

#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Stateable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace lumo::event {
class LUMOEvent;
}

namespace lumo::vo {

// The base of the buttons: an interactive object that shows its interaction state by looking it up in four
// state values (a colour here, a frame number in the image buttons) and that sends its engine event up the
// parents to the screen, at once, whenever it is activated. Here it draws the outline of its box in the colour
// of the current state; a negative value (any colour whose alpha byte is 0x80 or more) draws nothing.
class VButton : public ivo::IVObject, public ivo::Stateable {
public:
    VButton() = default;

    virtual const std::shared_ptr<event::LUMOEvent>& getEvent() const { return event; }
    // The value of the current state.
    virtual std::int32_t getStateValue();
    // A state outside 0..3 is an IndexOutOfBoundsException.
    virtual std::int32_t getStateValue(std::int32_t state) const;
    virtual void setEvent(std::shared_ptr<event::LUMOEvent> value) { event = std::move(value); }
    virtual void setStateValue(std::int32_t state, std::int32_t value);
    virtual void setStateValues(std::int32_t disabled, std::int32_t normal, std::int32_t over, std::int32_t pressed);

    // Asks for SELECTED (taking the focus when the handler agrees), then, whatever the handler said, sends the
    // event through dispatch: true when there is an event, false otherwise.
    bool activate() override;

    std::int32_t getState() const override { return IVObject::getState(); }
    // The look follows the state on the next draw: always true, so the handler's moves are never refused here.
    bool setState(std::int32_t s) override;

    using IVObject::process;
    // A button consumes no engine event: it climbs on to the parents.
    bool process(const std::shared_ptr<event::Event>& event) override;

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The interactive object's settings, then "eventid" (default the object's id) and "statevalues" (up to four
    // integers separated by single spaces; a fifth is an IndexOutOfBoundsException after the four are stored).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    // Indexed by interaction state.
    std::array<std::int32_t, 4> values{-1, -1, 0xFFFFFF, 0xFF0000};
    std::shared_ptr<event::LUMOEvent> event;

private:
    static void checkState(std::int32_t state);
};

} // namespace lumo::vo
