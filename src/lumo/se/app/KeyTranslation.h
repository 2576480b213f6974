#pragma once

#include <cstdint>

namespace lumo::se::app {

// The translation of the platform's key codes, modifier state and mouse buttons into the desktop virtual-key
// codes, key locations, key characters and modifier masks that the engine's input events carry. Arguments are
// the platform's raw values (key code, modifier state, button number, button state bits).
class KeyTranslation {
public:
    // The virtual-key code of a platform key (src/lumo/event/KeyCodes.h); VK_UNDEFINED for a key the mapping does
    // not know.
    static std::int32_t keyCode(std::int32_t key);

    // Left or right for the doubled modifier keys, the number pad for its keys, standard otherwise.
    static std::int32_t keyLocation(std::int32_t key);

    // The character a pressed or released key stands for: the control characters of Backspace, Tab, Enter,
    // Escape and Delete, the letter (a capital with Shift or Caps Lock, not both), the key's own character for
    // the other printable keys and the number pad; 0xFFFF for keys without one. The platform reports text
    // apart from keys, so a shifted digit or punctuation key gives its unshifted character here; the typed
    // events carry the real text.
    static char16_t keyChar(std::int32_t key, std::uint16_t mod);

    // Whether pressing the key types a character by itself, although the platform's text input reports
    // nothing for it (Backspace, Tab, Enter, Escape, Delete).
    static bool typesControlChar(std::int32_t key);

    // The older modifier mask of the key state: Shift 0x01, Ctrl 0x02, Meta 0x04, Alt 0x08, Alt Graph 0x20.
    static std::int32_t modifiers(std::uint16_t mod);

    // The extended mask of the key state and the buttons held down (platform state bits: left 1, middle 2,
    // right 4): Shift 0x40, Ctrl 0x80, Meta 0x100, Alt 0x200, button 1 0x400, 2 0x800, 3 0x1000,
    // Alt Graph 0x2000.
    static std::int32_t modifiersEx(std::uint16_t mod, std::uint32_t buttons);

    // The older mask of one mouse button: 1 (left) 0x10, 2 (middle) 0x08, 3 (right) 0x04; 0 for others.
    static std::int32_t buttonMask(std::int32_t button);

    // The older masks of the buttons held down (platform state bits).
    static std::int32_t buttonsMask(std::uint32_t buttons);
};

} // namespace lumo::se::app
