#pragma once

#include <cstdint>

namespace lumo::se::app {

// One input event the embedding page delivers to the component, with the desktop event ids, modifier masks
// and key codes of the engine's input events. Positions are component pixels.
struct PageEvent {
    enum class Kind { WINDOW, FOCUS, MOUSE, KEY };

    static constexpr std::int32_t WINDOW_CLOSING = 201;

    Kind kind = Kind::MOUSE;
    std::int32_t id = 0;
    std::int64_t when = 0;
    std::int32_t modifiers = 0;
    // Mouse events.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t clickCount = 0;
    std::int32_t button = 0;
    // Key events.
    std::int32_t keyCode = 0;
    char16_t keyChar = 0xFFFF;
    std::int32_t keyLocation = 0;
};

} // namespace lumo::se::app
