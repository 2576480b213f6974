/*
 * Maps SDL key codes, modifier state and mouse buttons onto the engine's own input constants. The
 * functions hold no state and work from their arguments alone, so they can be called in any order.
 * One key press is described by several independent answers: its code, its location, its character
 * and its modifier masks. Contiguous key ranges are translated by offset and the remaining keys by
 * switch, and a key that matches neither gets an undefined or neutral value instead of an error.
 */
#include "lumo/se/app/KeyTranslation.h"

#include "lumo/event/InputEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"

#include <SDL.h>

namespace lumo::se::app {

namespace {

// The event types and the virtual-key names that the table below maps the platform's keys onto.
using namespace event;

// Lists the keypad keys one by one, and only keyLocation asks it. A keypad key missing from this
// list is reported at the standard location.
bool isKeypad(std::int32_t key)
{
    switch (key) {
    case SDLK_KP_DIVIDE:
    case SDLK_KP_MULTIPLY:
    case SDLK_KP_MINUS:
    case SDLK_KP_PLUS:
    case SDLK_KP_ENTER:
    case SDLK_KP_PERIOD:
    case SDLK_KP_0:
    case SDLK_KP_1:
    case SDLK_KP_2:
    case SDLK_KP_3:
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_8:
    case SDLK_KP_9:
        return true;
    default:
        return false;
    }
}

// Returns the digit 0 to 9, or -1 for other keys. SDL numbers the keypad digits 1 to 9 and then 0,
// so zero needs its own test; SDLK_KP_7 gives 1 + 6 = 7.
std::int32_t keypadDigit(std::int32_t key)
{
    if (key == SDLK_KP_0)
        return 0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 1 + (key - SDLK_KP_1);
    return -1;
}

} // namespace

std::int32_t KeyTranslation::keyCode(std::int32_t key)
{
    // SDL's letter key codes are the lowercase ASCII values whatever the Shift state, so an offset
    // is enough: SDLK_c is 2 past SDLK_a and gives VK_A + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return VK_A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return VK_0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // A separate range because SDL's code for F13 does not follow the one for F12; a single range
    // from F1 would take in unrelated keys.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F13 + (key - SDLK_F13);
    // Zero is a valid digit, so the test is for 0 or more, not for a nonzero result.
    if (const std::int32_t digit = keypadDigit(key); digit >= 0)
        return VK_NUMPAD0 + digit;
    switch (key) {
    case SDLK_BACKSPACE:
        return VK_BACK_SPACE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    // Both Enter keys share one code; keyLocation is what tells them apart, with NUMPAD for this
    // one.
    case SDLK_KP_ENTER:
        return VK_ENTER;
    case SDLK_CLEAR:
        return VK_CLEAR;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_ALT;
    case SDLK_MODE:
        return VK_ALT_GRAPH;
    case SDLK_LGUI:
    case SDLK_RGUI:
        return VK_WINDOWS;
    case SDLK_APPLICATION:
        return VK_CONTEXT_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPS_LOCK;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PAGE_UP;
    case SDLK_PAGEDOWN:
        return VK_PAGE_DOWN;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_COMMA:
        return VK_COMMA;
    case SDLK_MINUS:
        return VK_MINUS;
    case SDLK_PERIOD:
        return VK_PERIOD;
    case SDLK_SLASH:
        return VK_SLASH;
    case SDLK_SEMICOLON:
        return VK_SEMICOLON;
    case SDLK_EQUALS:
        return VK_EQUALS;
    case SDLK_LEFTBRACKET:
        return VK_OPEN_BRACKET;
    case SDLK_BACKSLASH:
        return VK_BACK_SLASH;
    case SDLK_RIGHTBRACKET:
        return VK_CLOSE_BRACKET;
    case SDLK_BACKQUOTE:
        return VK_BACK_QUOTE;
    case SDLK_QUOTE:
        return VK_QUOTE;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUM_LOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL_LOCK;
    case SDLK_PRINTSCREEN:
        return VK_PRINTSCREEN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_HELP:
        return VK_HELP;
    default:
        return VK_UNDEFINED;
    }
}

std::int32_t KeyTranslation::keyLocation(std::int32_t key)
{
    // Keys that keyCode merges, such as the two Shift keys, are separated here. AltGr (SDLK_MODE)
    // is not among them and falls through to the standard location.
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_LCTRL:
    case SDLK_LALT:
    case SDLK_LGUI:
        return KeyEvent::KEY_LOCATION_LEFT;
    case SDLK_RSHIFT:
    case SDLK_RCTRL:
    case SDLK_RALT:
    case SDLK_RGUI:
        return KeyEvent::KEY_LOCATION_RIGHT;
    default:
        return isKeypad(key) ? KeyEvent::KEY_LOCATION_NUMPAD : KeyEvent::KEY_LOCATION_STANDARD;
    }
}

char16_t KeyTranslation::keyChar(std::int32_t key, std::uint16_t mod)
{
    switch (key) {
    case SDLK_BACKSPACE:
        return u'\b';
    case SDLK_TAB:
        return u'\t';
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return u'\n';
    case SDLK_ESCAPE:
        return u'\x1b';
    case SDLK_DELETE:
        return u'\x7f';
    case SDLK_KP_DIVIDE:
        return u'/';
    case SDLK_KP_MULTIPLY:
        return u'*';
    case SDLK_KP_MINUS:
        return u'-';
    case SDLK_KP_PLUS:
        return u'+';
    case SDLK_KP_PERIOD:
        return u'.';
    default:
        break;
    }
    // Num Lock in mod is not consulted, so a keypad digit key gives its digit in either state.
    if (const std::int32_t digit = keypadDigit(key); digit >= 0)
        return static_cast<char16_t>(u'0' + digit);
    if (key >= SDLK_a && key <= SDLK_z) {
        const bool shift = (mod & KMOD_SHIFT) != 0;
        const bool caps = (mod & KMOD_CAPS) != 0;
        // Shift and Caps Lock cancel each other. For SDLK_c, Shift alone gives 'A' + 2 = 'C',
        // while both or neither leave the key code itself, 'c'.
        return static_cast<char16_t>(shift != caps ? 'A' + (key - SDLK_a) : key);
    }
    // Only printable ASCII passes. SDL sets a high bit in the codes of keys without a character,
    // such as arrows and function keys, which puts them far above this range; a key code like 0xE9
    // is also undefined here.
    if (key >= 0x20 && key < 0x7F)
        return static_cast<char16_t>(key);
    return KeyEvent::CHAR_UNDEFINED;
}

bool KeyTranslation::typesControlChar(std::int32_t key)
{
    // These are the same keys for which keyChar returns a control character; a key added to one
    // list belongs in the other.
    switch (key) {
    case SDLK_BACKSPACE:
    case SDLK_TAB:
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
    case SDLK_ESCAPE:
    case SDLK_DELETE:
        return true;
    default:
        return false;
    }
}

std::int32_t KeyTranslation::modifiers(std::uint16_t mod)
{
    std::int32_t mask = 0;
    // The SDL masks tested here combine the left and right key, so either one sets the flag.
    if ((mod & KMOD_SHIFT) != 0)
        mask |= InputEvent::SHIFT_MASK;
    if ((mod & KMOD_CTRL) != 0)
        mask |= InputEvent::CTRL_MASK;
    if ((mod & KMOD_GUI) != 0)
        mask |= InputEvent::META_MASK;
    if ((mod & KMOD_ALT) != 0)
        mask |= InputEvent::ALT_MASK;
    if ((mod & KMOD_MODE) != 0)
        mask |= InputEvent::ALT_GRAPH_MASK;
    return mask;
}

std::int32_t KeyTranslation::modifiersEx(std::uint16_t mod, std::uint32_t buttons)
{
    std::int32_t mask = 0;
    if ((mod & KMOD_SHIFT) != 0)
        mask |= InputEvent::SHIFT_DOWN_MASK;
    if ((mod & KMOD_CTRL) != 0)
        mask |= InputEvent::CTRL_DOWN_MASK;
    if ((mod & KMOD_GUI) != 0)
        mask |= InputEvent::META_DOWN_MASK;
    if ((mod & KMOD_ALT) != 0)
        mask |= InputEvent::ALT_DOWN_MASK;
    if ((mod & KMOD_MODE) != 0)
        mask |= InputEvent::ALT_GRAPH_DOWN_MASK;
    // Buttons go into the same mask as the keys, on bits of their own: Shift with the left button
    // held gives 0x40 | 0x400 = 0x440.
    if ((buttons & SDL_BUTTON_LMASK) != 0)
        mask |= InputEvent::BUTTON1_DOWN_MASK;
    if ((buttons & SDL_BUTTON_MMASK) != 0)
        mask |= InputEvent::BUTTON2_DOWN_MASK;
    if ((buttons & SDL_BUTTON_RMASK) != 0)
        mask |= InputEvent::BUTTON3_DOWN_MASK;
    return mask;
}

std::int32_t KeyTranslation::buttonMask(std::int32_t button)
{
    // Takes a button number, not a state bit: the right button is 3 here but bit 4 in buttonsMask.
    switch (button) {
    case SDL_BUTTON_LEFT:
        return InputEvent::BUTTON1_MASK;
    case SDL_BUTTON_MIDDLE:
        return InputEvent::BUTTON2_MASK;
    case SDL_BUTTON_RIGHT:
        return InputEvent::BUTTON3_MASK;
    default:
        return 0;
    }
}

std::int32_t KeyTranslation::buttonsMask(std::uint32_t buttons)
{
    // Left and right together are 1 | 4 = 5 and give 0x10 | 0x04 = 0x14. In these older masks
    // button 2 has the value of Alt and button 3 that of Meta, so or-ing this with modifiers()
    // loses the difference; modifiersEx keeps them distinct.
    std::int32_t mask = 0;
    if ((buttons & SDL_BUTTON_LMASK) != 0)
        mask |= InputEvent::BUTTON1_MASK;
    if ((buttons & SDL_BUTTON_MMASK) != 0)
        mask |= InputEvent::BUTTON2_MASK;
    if ((buttons & SDL_BUTTON_RMASK) != 0)
        mask |= InputEvent::BUTTON3_MASK;
    return mask;
}

} // namespace lumo::se::app
