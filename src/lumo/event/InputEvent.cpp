/*
 * Gathers the shorter constructors into one that stores time and modifiers, and spells out the
 * extended half of a modifier word.
 */
#include "lumo/event/InputEvent.h"

namespace lumo::event {

InputEvent::InputEvent(const std::shared_ptr<core::Object>& source, std::int32_t id) : InputEvent(source, id, 0, 0) {}

InputEvent::InputEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when)
    : InputEvent(source, id, when, 0)
{}

InputEvent::InputEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                       std::int32_t modifiers)
    : Event(source, id, when), modifiers(modifiers)
{}

std::string InputEvent::getModifiersExText(std::int32_t mask)
{
    // The order of rows, not of bits, sets the order of the text.
    static constexpr struct {
        std::int32_t bit;
        const char* text;
    } names[] = {
        {META_DOWN_MASK, "+META_DOWN"},
        {CTRL_DOWN_MASK, "+CTRL_DOWN"},
        {ALT_DOWN_MASK, "+ALT_DOWN"},
        {SHIFT_DOWN_MASK, "+SHIFT_DOWN"},
        {ALT_GRAPH_DOWN_MASK, "+ALT_GRAPH_DOWN"},
        {BUTTON1_DOWN_MASK, "+BUTTON1_DOWN"},
        {BUTTON2_DOWN_MASK, "+BUTTON2_DOWN"},
        {BUTTON3_DOWN_MASK, "+BUTTON3_DOWN"},
    };
    std::string text;
    for (const auto& name : names) {
        // Old bits match no row, so a whole modifier word may be passed: 0x00C3 gives
        // "+CTRL_DOWN+SHIFT_DOWN".
        if ((mask & name.bit) != 0)
            text += name.text;
    }
    return text;
}

} // namespace lumo::event
