/*
 * Builds key events whose modifier word can be tested by either the old or the extended masks, and
 * describes keys and events as text. The shorter constructors feed the longest one, which checks
 * the arguments and then fills in the missing modifier half; setModifiers runs the same step on a
 * new mask. Key names and the action flag come from a binary search in the key table, whose order
 * is checked at compile time.
 */
#include "lumo/event/KeyEvent.h"

#include "lumo/core/Exceptions.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/util/SteadyClock.h"
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace lumo::event {

namespace {

// Old mask bit and the extended bit that means the same key or button.
constexpr struct {
    // Buttons 2 and 3 have no row of their own: their old bits are the ones of Alt and Meta, so an
    // old 0x0008 is extended as ALT_DOWN_MASK.
    std::int32_t old;
    std::int32_t extended;
} modifierPairs[] = {
    {InputEvent::SHIFT_MASK, InputEvent::SHIFT_DOWN_MASK},
    {InputEvent::CTRL_MASK, InputEvent::CTRL_DOWN_MASK},
    {InputEvent::META_MASK, InputEvent::META_DOWN_MASK},
    {InputEvent::ALT_MASK, InputEvent::ALT_DOWN_MASK},
    {InputEvent::BUTTON1_MASK, InputEvent::BUTTON1_DOWN_MASK},
    {InputEvent::ALT_GRAPH_MASK, InputEvent::ALT_GRAPH_DOWN_MASK},
};

// The control characters that Backspace, Tab, Enter, Escape and Delete type have the values of their key codes;
// the cancel character stands for the Cancel key.
constexpr char16_t CANCEL_CHAR = 0x18;

// The table's row of a code, or null for a code it does not hold.
const KeyCode* rowOf(std::int32_t keyCode)
{
    // Finds the first row whose code is not below the wanted one, which is the right row or the
    // place where it would stand.
    const auto* row = std::lower_bound(std::begin(keyCodes), std::end(keyCodes), keyCode,
                                       [](const KeyCode& key, std::int32_t code) { return key.code < code; });
    // The end test must come first, because a code above the last row leaves no row to read.
    return row != std::end(keyCodes) && row->code == keyCode ? row : nullptr;
}

// Written as constexpr so that the static_assert below can run it; in an unsorted table the binary
// search could miss codes that are there.
constexpr bool ascendingCodes()
{
    for (std::size_t i = 1; i < std::size(keyCodes); ++i) {
        // An equal pair fails as well as a falling one, which rules out duplicate codes.
        if (keyCodes[i - 1].code >= keyCodes[i].code)
            return false;
    }
    return true;
}
static_assert(ascendingCodes(), "the key table is searched by halving: its codes must ascend, each once");

} // namespace

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode, char16_t keyChar, std::int32_t keyLocation,
                   bool isProxyActive)
    : InputEvent(source, id, when, modifiers), keyCode(keyCode), keyChar(keyChar), keyLocation(keyLocation),
      isProxyActive(isProxyActive)
{
    addKinds(KIND_KEY);
    // A typed event reports a character, not a key, so its code and location must be the undefined
    // ones. The order of the checks decides which message appears when several arguments are
    // wrong.
    if (id == KEY_TYPED) {
        if (keyChar == CHAR_UNDEFINED)
            throw core::IllegalArgumentException(std::string("invalid keyChar"));
        if (keyCode != VK_UNDEFINED)
            throw core::IllegalArgumentException(std::string("invalid keyCode"));
        if (keyLocation != KEY_LOCATION_UNKNOWN)
            throw core::IllegalArgumentException(std::string("invalid keyLocation"));
    }
    if (keyLocation < KEY_LOCATION_UNKNOWN || keyLocation > KEY_LOCATION_NUMPAD)
        throw core::IllegalArgumentException(std::string("invalid keyLocation"));
    // Needs the modifiers already stored by the InputEvent constructor, as it reads and extends
    // them in place.
    normaliseModifiers();
}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode, char16_t keyChar, std::int32_t keyLocation)
    : KeyEvent(source, id, when, modifiers, keyCode, keyChar, keyLocation, false)
{}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode, char16_t keyChar)
    : KeyEvent(source, id, when, modifiers, keyCode, keyChar, KEY_LOCATION_UNKNOWN, false)
{}

// Code 65 gives the character 'A'. With KEY_TYPED just code 0 gets through, because the full
// constructor rejects any other.
KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode)
    : KeyEvent(source, id, when, modifiers, keyCode, static_cast<char16_t>(static_cast<std::uint32_t>(keyCode)))
{}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t keyCode)
    : KeyEvent(source, id, util::SteadyClock::millis(), 0, keyCode)
{}

void KeyEvent::setModifiers(std::int32_t mask)
{
    // Replaces the whole word, so bits derived from the previous mask do not linger.
    modifiers = mask;
    normaliseModifiers();
}

// Senders fill in whichever half they know; receivers may test either, so the other half is derived. When both
// halves carry bits the sender has said everything and nothing is added.
void KeyEvent::normaliseModifiers()
{
    // Old 0x0001 becomes 0x0041, and extended 0x0040 also becomes 0x0041. A mixed word such as
    // 0x0081 matches neither branch and stays as it is.
    if (getModifiers() != 0 && getModifiersEx() == 0) {
        for (const auto& pair : modifierPairs) {
            if ((modifiers & pair.old) != 0)
                modifiers |= pair.extended;
        }
    } else if (getModifiers() == 0 && getModifiersEx() != 0) {
        for (const auto& pair : modifierPairs) {
            if ((modifiers & pair.extended) != 0)
                modifiers |= pair.old;
        }
    }
}

bool KeyEvent::isActionKey() const
{
    const KeyCode* row = rowOf(keyCode);
    return row != nullptr && row->action;
}

std::string KeyEvent::getKeyText(std::int32_t keyCode)
{
    if (const KeyCode* row = rowOf(keyCode))
        return std::string(row->text);
    // Eight hexadecimal digits and the terminator are the most a 32-bit code needs. The unsigned
    // cast prints -1 as ffffffff.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<std::uint32_t>(keyCode));
    return std::string("Unknown keyCode: 0x") + hex;
}

std::string KeyEvent::getKeyModifiersText(std::int32_t mask)
{
    static constexpr struct {
        std::int32_t bit;
        const char* text;
    } names[] = {
        {META_MASK, "Meta"},   {CTRL_MASK, "Ctrl"},           {ALT_MASK, "Alt"},
        {SHIFT_MASK, "Shift"}, {ALT_GRAPH_MASK, "Alt Graph"}, {BUTTON1_MASK, "Button1"},
    };
    std::string text;
    for (const auto& name : names) {
        if ((mask & name.bit) != 0) {
            // The separator goes in front of every name but the first: 0x0003 gives "Ctrl+Shift".
            if (!text.empty())
                text += '+';
            text += name.text;
        }
    }
    return text;
}

std::string KeyEvent::paramString() const
{
    std::string text;
    switch (id) {
    case KEY_TYPED:
        text = "KEY_TYPED";
        break;
    case KEY_PRESSED:
        text = "KEY_PRESSED";
        break;
    case KEY_RELEASED:
        text = "KEY_RELEASED";
        break;
    default:
        text = "unknown type";
        break;
    }
    text += ",keyCode=" + std::to_string(keyCode) + ",keyText=" + getKeyText(keyCode) + ",keyChar=";
    // Characters that would be unreadable in the text are shown by key name; this works directly
    // where the character equals its key code.
    switch (keyChar) {
    case VK_BACK_SPACE:
    case VK_TAB:
    case VK_ENTER:
    case VK_ESCAPE:
    case VK_DELETE:
        text += getKeyText(keyChar);
        break;
    case CANCEL_CHAR:
        // The character's value, 24, is the code of VK_FINAL, so looking it up directly would
        // print "final" and not "Cancel".
        text += getKeyText(VK_CANCEL);
        break;
    case CHAR_UNDEFINED:
        text += "Undefined keyChar";
        break;
    default:
        text += '\'' + util::Utf8::fromCodePoint(keyChar) + '\'';
        break;
    }
    // The whole word can be passed, since each text function tests bits of its own half alone.
    if (getModifiers() != 0)
        text += ",modifiers=" + getKeyModifiersText(modifiers);
    if (getModifiersEx() != 0)
        text += ",extModifiers=" + getModifiersExText(modifiers);
    static constexpr const char* locations[] = {"KEY_LOCATION_UNKNOWN", "KEY_LOCATION_STANDARD", "KEY_LOCATION_LEFT",
                                                "KEY_LOCATION_RIGHT", "KEY_LOCATION_NUMPAD"};
    // Keeps the index within the five names, which stand in the order of the location values 0 to
    // 4.
    const bool known = keyLocation >= KEY_LOCATION_UNKNOWN && keyLocation <= KEY_LOCATION_NUMPAD;
    text += ",keyLocation=";
    text += locations[known ? keyLocation : KEY_LOCATION_UNKNOWN];
    return text;
}

} // namespace lumo::event
