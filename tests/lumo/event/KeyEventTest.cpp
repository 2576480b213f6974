/*
 * Checks key events against tables of literal cases: which constructor arguments are accepted, how
 * one modifier mask is seen as an old and an extended half, and how codes, masks and whole events
 * turn into text. The larger tables stand beside the test that walks them, so a new case is
 * usually one more row. The events have a null source.
 */
#include "lumo/event/KeyEvent.h"
#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace lumo;
using event::KeyEvent;

// One set of constructor arguments and its verdict. A typed event (400) needs key code 0, location
// 0 and a character other than 0xFFFF; a pressed one (401) accepts location 4 and refuses 5.
struct ValidationCase {
    std::int32_t id;
    std::int32_t keyCode;
    char16_t keyChar;
    std::int32_t location;
    const char* failure; // null when the event is valid
};

constexpr ValidationCase validationCases[] = {
    {400, 0, u'a', 0, nullptr},
    {400, 0, 0xFFFF, 0, "invalid keyChar"},
    {400, 65, u'a', 0, "invalid keyCode"},
    {400, 0, u'a', 1, "invalid keyLocation"},
    {400, 65, 0xFFFF, 1, "invalid keyChar"}, // the char is checked first
    {401, 65, 0xFFFF, 1, nullptr},           // only typed keys need a char
    {401, 65, u'a', 4, nullptr},
    {401, 65, u'a', 5, "invalid keyLocation"},
    {402, 65, u'a', -1, "invalid keyLocation"},
};

TEST(KeyEvent, ConstructorValidation)
{
    for (const auto& c : validationCases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " code " << c.keyCode << " location " << c.location);
        if (c.failure == nullptr) {
            EXPECT_NO_THROW(KeyEvent(nullptr, c.id, 0, 0, c.keyCode, c.keyChar, c.location));
            continue;
        }
        // Caught by hand because the message is compared as well as the type. An exception of
        // another type leaves the test body, and googletest reports it as a failure.
        try {
            KeyEvent(nullptr, c.id, 0, 0, c.keyCode, c.keyChar, c.location);
            ADD_FAILURE() << "accepted";
        } catch (const core::IllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), std::optional<std::string>(c.failure));
        }
    }
}

// A mask as given and the two views of it. Old bits run from 0x01 to 0x20, extended ones from 0x40
// to 0x2000; a mask with only one kind gets the counterparts that exist, so 0x0001 also yields
// 0x0040. Bits above 0x2000 stay visible in both views.
struct ModifierCase {
    std::int32_t given;
    std::int32_t modifiers;   // getModifiers
    std::int32_t modifiersEx; // getModifiersEx
};

constexpr ModifierCase modifierCases[] = {
    {0x0000, 0x00, 0x0000},
    {0x0001, 0x01, 0x0040},
    {0x003F, 0x3F, 0x27C0}, // every old bit: 0x08 and 0x04 map to Alt and Meta only
    {0x0040, 0x01, 0x0040},
    {0x2000, 0x20, 0x2000},
    {0x0C00, 0x10, 0x0C00}, // button 2 down has no old bit of its own
    {0x1000, 0x00, 0x1000}, // nor has button 3 down
    {0x0041, 0x01, 0x0040}, // both halves given: left alone
    {0x0082, 0x02, 0x0080},
    {0x10001, 0x10001, 0x10000}, // a bit above the extended range counts as extended: nothing added
};

TEST(KeyEvent, ModifiersCarryBothMasks)
{
    for (const auto& c : modifierCases) {
        SCOPED_TRACE(testing::Message() << "given 0x" << std::hex << c.given);
        const KeyEvent built(nullptr, 401, 0, c.given, 65);
        EXPECT_EQ(built.getModifiers(), c.modifiers);
        EXPECT_EQ(built.getModifiersEx(), c.modifiersEx);

        // setModifiers must reach the same result as the constructor. The event starts with mask
        // 0, so no bit seen afterwards can come from construction.
        KeyEvent set(nullptr, 401, 0, 0, 65);
        set.setModifiers(c.given);
        EXPECT_EQ(set.getModifiers(), c.modifiers);
        EXPECT_EQ(set.getModifiersEx(), c.modifiersEx);
    }
}

struct KeyTextCase {
    std::int32_t keyCode;
    const char* text;
};

// Digits, letters, number pad and function keys are tested at both ends of their runs. F12 is 123
// but F13 is 61440, so the function keys form two runs, each with its own end rows.
constexpr KeyTextCase keyTextCases[] = {
    {48, "0"},
    {57, "9"},
    {65, "A"},
    {90, "Z"},
    {97, "NumPad-1"},
    {105, "NumPad-9"},
    {106, "NumPad *"},
    {112, "F1"},
    {123, "F12"},
    {61440, "F13"},
    {61451, "F24"},
    {3, "Cancel"},
    {10, "Enter"},
    {24, "final"},
    {143, "Dead Semivoiced Sound"},
    {226, "Left"},
    {263, "Input Method On/Off"},
    {65489, "Cut"},
    {200, "Unknown keyCode: 0xc8"},
    {0, "Unknown keyCode: 0x0"},
    {97 - 1, "NumPad-0"},
    {61452, "Unknown keyCode: 0xf00c"},
    {65490, "Unknown keyCode: 0xffd2"},  // past the last named code
    {-1, "Unknown keyCode: 0xffffffff"}, // the 32-bit pattern, never a minus sign
};

TEST(KeyEvent, KeyText)
{
    for (const auto& c : keyTextCases)
        EXPECT_EQ(KeyEvent::getKeyText(c.keyCode), c.text) << c.keyCode;
}

TEST(KeyEvent, ActionKeysAreTheRangeEdges)
{
    const std::int32_t action[] = {19,  21,  24,    25,    28,    31,    33,    40,    112,   123,
                                   144, 145, 154,   156,   224,   227,   240,   245,   256,   263,
                                   524, 525, 61440, 61451, 65368, 65480, 65483, 65485, 65487, 65489};
    // Neighbours just outside the ranges above, such as 111 and 124 around 112 to 123, and gaps
    // one code wide, such as 65484 between 65483 and 65485. A range widened by one fails here.
    const std::int32_t other[] = {0,   18,  22,  23,  26,  27,  32,  41,  111,   124,   143,   146,   153,   157,
                                  223, 228, 239, 246, 255, 264, 523, 526, 61439, 61452, 65484, 65486, 65490, 65};
    for (const std::int32_t code : action)
        EXPECT_TRUE(KeyEvent(nullptr, 401, 0, 0, code).isActionKey()) << code;
    for (const std::int32_t code : other)
        EXPECT_FALSE(KeyEvent(nullptr, 401, 0, 0, code).isActionKey()) << code;
}

TEST(KeyEvent, ModifiersText)
{
    EXPECT_EQ(KeyEvent::getKeyModifiersText(0), "");
    // The names come in a fixed order, not by bit value: Meta (0x04) is first and Shift (0x01)
    // fourth. Plus signs only separate names here, whereas the extended text also starts with one.
    EXPECT_EQ(KeyEvent::getKeyModifiersText(0x3F), "Meta+Ctrl+Alt+Shift+Alt Graph+Button1");
    EXPECT_EQ(KeyEvent::getKeyModifiersText(0x41), "Shift"); // extended bits are not named
    EXPECT_EQ(KeyEvent::getModifiersExText(0x3FC0),
              "+META_DOWN+CTRL_DOWN+ALT_DOWN+SHIFT_DOWN+ALT_GRAPH_DOWN+BUTTON1_DOWN+BUTTON2_DOWN+BUTTON3_DOWN");
    EXPECT_EQ(KeyEvent::getModifiersExText(0x3F), "");
}

struct ParamCase {
    std::int32_t id;
    std::int32_t modifiers;
    std::int32_t keyCode;
    char16_t keyChar;
    std::int32_t location;
    const char* text;
};

// keyText follows the key code and keyChar the character, independently: code 27 with character 24
// gives Escape and Cancel. A modifier field is left out when its mask is 0; the typed row passes
// only 0x01 but prints both fields, since construction adds 0x40.
const ParamCase paramCases[] = {
    {401, 0, 65, u'a', 1, "KEY_PRESSED,keyCode=65,keyText=A,keyChar='a',keyLocation=KEY_LOCATION_STANDARD"},
    {400, 0x01, 0, u'A', 0,
     "KEY_TYPED,keyCode=0,keyText=Unknown keyCode: 0x0,keyChar='A',modifiers=Shift,extModifiers=+SHIFT_DOWN,"
     "keyLocation=KEY_LOCATION_UNKNOWN"},
    {402, 0, 10, 10, 4, "KEY_RELEASED,keyCode=10,keyText=Enter,keyChar=Enter,keyLocation=KEY_LOCATION_NUMPAD"},
    {401, 0, 8, 8, 0, "KEY_PRESSED,keyCode=8,keyText=Backspace,keyChar=Backspace,keyLocation=KEY_LOCATION_UNKNOWN"},
    {401, 0, 27, 24, 0, "KEY_PRESSED,keyCode=27,keyText=Escape,keyChar=Cancel,keyLocation=KEY_LOCATION_UNKNOWN"},
    {401, 0, 16, 0xFFFF, 2,
     "KEY_PRESSED,keyCode=16,keyText=Shift,keyChar=Undefined keyChar,keyLocation=KEY_LOCATION_LEFT"},
    {401, 0, 69, u'\u00e9', 3, "KEY_PRESSED,keyCode=69,keyText=E,keyChar='\xC3\xA9',keyLocation=KEY_LOCATION_RIGHT"},
    {401, 0, 69, 0xD800, 1, // a lone surrogate cannot be written as UTF-8
     "KEY_PRESSED,keyCode=69,keyText=E,keyChar='\xEF\xBF\xBD',keyLocation=KEY_LOCATION_STANDARD"},
    {7, 0, 127, 127, 0, "unknown type,keyCode=127,keyText=Delete,keyChar=Delete,keyLocation=KEY_LOCATION_UNKNOWN"},
};

TEST(KeyEvent, ParamString)
{
    for (const auto& c : paramCases) {
        const KeyEvent ev(nullptr, c.id, 0, c.modifiers, c.keyCode, c.keyChar, c.location);
        EXPECT_EQ(ev.paramString(), c.text);
    }
}

TEST(KeyEvent, ShortFormsUseTheKeyCodeAsChar)
{
    // 0x10041 does not fit in a char16_t, so it shows the narrowing: 0x10041 & 0xFFFF is 0x41, the
    // letter A.
    const KeyEvent ev(nullptr, 401, 0x10041);
    EXPECT_EQ(ev.getKeyChar(), u'A'); // low 16 bits
    EXPECT_EQ(ev.getKeyLocation(), 0);
    EXPECT_EQ(ev.getModifiers(), 0);
    EXPECT_GT(ev.getWhen(), 0); // the current time
}

} // namespace
