#pragma once

#include "lumo/event/InputEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// A key typed, pressed or released, as the host delivers it: a desktop virtual-key code, the UTF-16 code unit
// it produced and where on the keyboard the key sits. Constructors normalise the modifiers so that an event
// carries both the old and the extended masks.
class KeyEvent : public InputEvent {
public:
    static constexpr std::int32_t KEY_TYPED = 400;
    static constexpr std::int32_t KEY_PRESSED = 401;
    static constexpr std::int32_t KEY_RELEASED = 402;

    static constexpr std::int32_t KEY_LOCATION_UNKNOWN = 0;
    static constexpr std::int32_t KEY_LOCATION_STANDARD = 1;
    static constexpr std::int32_t KEY_LOCATION_LEFT = 2;
    static constexpr std::int32_t KEY_LOCATION_RIGHT = 3;
    static constexpr std::int32_t KEY_LOCATION_NUMPAD = 4;

    // No character.
    static constexpr char16_t CHAR_UNDEFINED = 0xFFFF;

    // A typed key (id 400) needs a character, key code 0 and location 0; every location must be in 0..4.
    // Otherwise an IllegalArgumentException ("invalid keyChar", "invalid keyCode", "invalid keyLocation").
    KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers,
             std::int32_t keyCode, char16_t keyChar, std::int32_t keyLocation, bool isProxyActive);
    KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers,
             std::int32_t keyCode, char16_t keyChar, std::int32_t keyLocation);
    KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers,
             std::int32_t keyCode, char16_t keyChar);
    // The key code doubles as the character (its low 16 bits).
    KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers,
             std::int32_t keyCode);
    // Now, no modifiers, the key code doubling as the character.
    KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t keyCode);

    std::int32_t getKeyCode() const { return keyCode; }
    void setKeyCode(std::int32_t value) { keyCode = value; }
    char16_t getKeyChar() const { return keyChar; }
    void setKeyChar(char16_t value) { keyChar = value; }
    std::int32_t getKeyLocation() const { return keyLocation; }

    // Sets the modifiers and adds the missing half (old or extended) when only one half is given.
    void setModifiers(std::int32_t mask);

    // Navigation, function, lock and input-method keys: keys that produce no character.
    bool isActionKey() const;

    // The English name of a key; "Unknown keyCode: 0x" + the code in lower-case hexadecimal for others.
    static std::string getKeyText(std::int32_t keyCode);

    // "Meta", "Ctrl", "Alt", "Shift", "Alt Graph", "Button1" for the old-mask bits set, joined by "+".
    static std::string getKeyModifiersText(std::int32_t mask);

    std::string paramString() const override;

private:
    std::int32_t keyCode;
    char16_t keyChar;
    std::int32_t keyLocation;
    [[maybe_unused]] bool isProxyActive; // carried as the event was made; nothing here reads it

    void normaliseModifiers();
};

} // namespace lumo::event
