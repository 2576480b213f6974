/*
 * Runs SDL key codes, modifier states and mouse buttons through the functions of KeyTranslation
 * and compares the results with fixed values. Keys are checked for code, location and character,
 * modifiers for an older mask, which sees keys alone, and an extended one, which adds the held
 * buttons. No window is opened and no event is sent, so the rows do not depend on each other or on
 * their order.
 */
#include "lumo/se/app/KeyTranslation.h"

#include "lumo/event/KeyCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace lumo::se::app {
namespace {

using namespace event; // the virtual-key codes

struct KeyCase {
    SDL_Keycode key;
    std::int32_t vk;
    std::int32_t location;
    char16_t plain;   // the key character without modifiers
    char16_t shifted; // with Shift
};

// Expected of keys that yield no character, such as the arrows, the function keys and Shift.
// U+FFFF is never a real character, so it cannot be mistaken for one.
constexpr char16_t NONE = 0xFFFF;

// In these rows the location is 2 or 3 for the left or right key of a pair, 4 for the keypad and 1
// otherwise, so Return and keypad Enter share VK_ENTER and differ in location alone. Shift changes
// letters only: 0 and the minus sign keep their character.
const KeyCase keyCases[] = {
    {SDLK_a, VK_A, 1, u'a', u'A'},
    {SDLK_z, VK_Z, 1, u'z', u'Z'},
    {SDLK_0, VK_0, 1, u'0', u'0'},
    {SDLK_9, VK_9, 1, u'9', u'9'},
    {SDLK_RETURN, VK_ENTER, 1, u'\n', u'\n'},
    {SDLK_KP_ENTER, VK_ENTER, 4, u'\n', u'\n'},
    {SDLK_BACKSPACE, VK_BACK_SPACE, 1, u'\b', u'\b'},
    {SDLK_TAB, VK_TAB, 1, u'\t', u'\t'},
    {SDLK_ESCAPE, VK_ESCAPE, 1, 27, 27},
    {SDLK_SPACE, VK_SPACE, 1, u' ', u' '},
    {SDLK_DELETE, VK_DELETE, 1, 127, 127},
    {SDLK_LEFT, VK_LEFT, 1, NONE, NONE},
    {SDLK_UP, VK_UP, 1, NONE, NONE},
    {SDLK_RIGHT, VK_RIGHT, 1, NONE, NONE},
    {SDLK_DOWN, VK_DOWN, 1, NONE, NONE},
    {SDLK_PAGEUP, VK_PAGE_UP, 1, NONE, NONE},
    {SDLK_HOME, VK_HOME, 1, NONE, NONE},
    {SDLK_INSERT, VK_INSERT, 1, NONE, NONE},
    {SDLK_F1, VK_F1, 1, NONE, NONE},
    {SDLK_F5, VK_F5, 1, NONE, NONE},
    {SDLK_F10, VK_F10, 1, NONE, NONE},
    {SDLK_F11, VK_F11, 1, NONE, NONE},
    {SDLK_F12, VK_F12, 1, NONE, NONE},
    {SDLK_F13, VK_F13, 1, NONE, NONE},
    {SDLK_LSHIFT, VK_SHIFT, 2, NONE, NONE},
    {SDLK_RSHIFT, VK_SHIFT, 3, NONE, NONE},
    {SDLK_LCTRL, VK_CONTROL, 2, NONE, NONE},
    {SDLK_RCTRL, VK_CONTROL, 3, NONE, NONE},
    {SDLK_LALT, VK_ALT, 2, NONE, NONE},
    {SDLK_RGUI, VK_WINDOWS, 3, NONE, NONE},
    {SDLK_CAPSLOCK, VK_CAPS_LOCK, 1, NONE, NONE},
    {SDLK_MINUS, VK_MINUS, 1, u'-', u'-'},
    {SDLK_EQUALS, VK_EQUALS, 1, u'=', u'='},
    {SDLK_LEFTBRACKET, VK_OPEN_BRACKET, 1, u'[', u'['},
    {SDLK_QUOTE, VK_QUOTE, 1, u'\'', u'\''},
    {SDLK_BACKQUOTE, VK_BACK_QUOTE, 1, u'`', u'`'},
    {SDLK_KP_0, VK_NUMPAD0, 4, u'0', u'0'},
    {SDLK_KP_7, VK_NUMPAD7, 4, u'7', u'7'},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, 4, u'*', u'*'},
    {SDLK_KP_PERIOD, VK_DECIMAL, 4, u'.', u'.'},
    {SDLK_VOLUMEUP, VK_UNDEFINED, 1, NONE, NONE}, // not in the table: undefined
};

TEST(KeyTranslation, KeysToVirtualKeys)
{
    for (const auto& c : keyCases) {
        const char* name = SDL_GetKeyName(c.key);
        EXPECT_EQ(KeyTranslation::keyCode(c.key), c.vk) << name;
        EXPECT_EQ(KeyTranslation::keyLocation(c.key), c.location) << name;
        EXPECT_EQ(KeyTranslation::keyChar(c.key, KMOD_NONE), c.plain) << name;
        EXPECT_EQ(KeyTranslation::keyChar(c.key, KMOD_LSHIFT), c.shifted) << name;
    }
}

TEST(KeyTranslation, CapsLockAndShiftCancel)
{
    // Caps Lock alone gives Q, with Shift it gives q again, and a digit ignores it.
    EXPECT_EQ(KeyTranslation::keyChar(SDLK_q, KMOD_CAPS), u'Q');
    EXPECT_EQ(KeyTranslation::keyChar(SDLK_q, KMOD_CAPS | KMOD_RSHIFT), u'q');
    EXPECT_EQ(KeyTranslation::keyChar(SDLK_1, KMOD_CAPS), u'1');
}

TEST(KeyTranslation, OnlyControlKeysTypeByThemselves)
{
    for (const SDL_Keycode key : {SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_DELETE})
        EXPECT_TRUE(KeyTranslation::typesControlChar(key)) << SDL_GetKeyName(key);
    // Printable keys type through the platform's text input, which gives the layout's real character.
    for (const SDL_Keycode key : {SDLK_a, SDLK_SPACE, SDLK_1, SDLK_LEFT, SDLK_F5, SDLK_LSHIFT})
        EXPECT_FALSE(KeyTranslation::typesControlChar(key)) << SDL_GetKeyName(key);
}

struct ModifierCase {
    std::uint16_t mod;
    std::uint32_t buttons;
    std::int32_t old;
    std::int32_t extended;
};

// The two masks give the same key different bits: Ctrl with Shift is 0x02 | 0x01 = 0x03 in the
// older one and 0x0080 | 0x0040 = 0x00C0 in the extended one. Held buttons show in the extended
// mask only: in the last row Ctrl 0x0080, left 0x0400 and right 0x1000 make 0x1480, while the
// older value stays 0x02.
const ModifierCase modifierCases[] = {
    {KMOD_NONE, 0, 0x00, 0x0000},
    {KMOD_LSHIFT, 0, 0x01, 0x0040},
    {KMOD_RSHIFT, 0, 0x01, 0x0040},
    {KMOD_LCTRL, 0, 0x02, 0x0080},
    {KMOD_RGUI, 0, 0x04, 0x0100},
    {KMOD_LALT, 0, 0x08, 0x0200},
    {KMOD_MODE, 0, 0x20, 0x2000},
    {KMOD_LCTRL | KMOD_LSHIFT, 0, 0x03, 0x00C0},
    {KMOD_NUM | KMOD_CAPS, 0, 0x00, 0x0000}, // lock states are no modifiers
    {KMOD_NONE, SDL_BUTTON_LMASK, 0x00, 0x0400},
    {KMOD_NONE, SDL_BUTTON_MMASK, 0x00, 0x0800},
    {KMOD_LCTRL, SDL_BUTTON_RMASK | SDL_BUTTON_LMASK, 0x02, 0x1480},
};

TEST(KeyTranslation, OldAndExtendedModifiers)
{
    for (const auto& c : modifierCases) {
        EXPECT_EQ(KeyTranslation::modifiers(c.mod), c.old) << std::hex << c.mod;
        EXPECT_EQ(KeyTranslation::modifiersEx(c.mod, c.buttons), c.extended) << std::hex << c.mod << " " << c.buttons;
    }
}

TEST(KeyTranslation, ButtonMasksShareTheKeyBits)
{
    // The older masks of buttons 2 and 3 are the bits of Alt and Meta.
    EXPECT_EQ(KeyTranslation::buttonMask(SDL_BUTTON_LEFT), 0x10);
    EXPECT_EQ(KeyTranslation::buttonMask(SDL_BUTTON_MIDDLE), 0x08);
    EXPECT_EQ(KeyTranslation::buttonMask(SDL_BUTTON_RIGHT), 0x04);
    // This button has no bit in the older mask, so the result must be 0.
    EXPECT_EQ(KeyTranslation::buttonMask(SDL_BUTTON_X1), 0);
    // buttonMask() takes one button's number, buttonsMask() SDL's state bits, where several may be
    // set: left and right give 0x10 | 0x04 = 0x14.
    EXPECT_EQ(KeyTranslation::buttonsMask(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), 0x14);
}

} // namespace
} // namespace lumo::se::app
