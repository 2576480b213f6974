#pragma once

#include "lumo/event/Event.h"
#include "lumo/event/UpEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// A key or mouse event from the host. One 32-bit word holds the modifier keys and mouse buttons twice: the old
// masks in the low six bits and the extended "down" masks in bits 6 to 13.
class InputEvent : public Event, public UpEvent {
public:
    static constexpr std::int32_t SHIFT_MASK = 0x0001;
    static constexpr std::int32_t CTRL_MASK = 0x0002;
    static constexpr std::int32_t META_MASK = 0x0004;
    static constexpr std::int32_t ALT_MASK = 0x0008;
    static constexpr std::int32_t BUTTON1_MASK = 0x0010;
    static constexpr std::int32_t BUTTON2_MASK = 0x0008; // shares ALT_MASK's bit
    static constexpr std::int32_t BUTTON3_MASK = 0x0004; // shares META_MASK's bit
    static constexpr std::int32_t ALT_GRAPH_MASK = 0x0020;

    static constexpr std::int32_t SHIFT_DOWN_MASK = 0x0040;
    static constexpr std::int32_t CTRL_DOWN_MASK = 0x0080;
    static constexpr std::int32_t META_DOWN_MASK = 0x0100;
    static constexpr std::int32_t ALT_DOWN_MASK = 0x0200;
    static constexpr std::int32_t BUTTON1_DOWN_MASK = 0x0400;
    static constexpr std::int32_t BUTTON2_DOWN_MASK = 0x0800;
    static constexpr std::int32_t BUTTON3_DOWN_MASK = 0x1000;
    static constexpr std::int32_t ALT_GRAPH_DOWN_MASK = 0x2000;

    static constexpr std::int32_t OLD_MASKS = 0x3F;
    static constexpr std::int32_t EXTENDED_MASKS = 0x3FC0;

    InputEvent(const std::shared_ptr<core::Object>& source, std::int32_t id);
    InputEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when);
    InputEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers);

    // The modifiers without the extended bits.
    std::int32_t getModifiers() const { return modifiers & ~EXTENDED_MASKS; }

    // The modifiers without the old bits.
    std::int32_t getModifiersEx() const { return modifiers & ~OLD_MASKS; }

    // "+META_DOWN", "+CTRL_DOWN", ... for each extended bit set, in a fixed order; "" when none.
    static std::string getModifiersExText(std::int32_t mask);

protected:
    std::int32_t modifiers;
};

} // namespace lumo::event
