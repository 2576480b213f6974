#include "lumo/event/KeyEvent.h"

#include "lumo/core/Exceptions.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/util/Utf8.h"

#include <chrono>
#include <cstdio>

namespace lumo::event {

namespace {

std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Old mask bit and the extended bit that means the same key or button.
constexpr struct {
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

const char* fixedKeyText(std::int32_t keyCode)
{
    switch (keyCode) {
    case 3: return "Cancel";
    case VK_BACK_SPACE: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_ENTER: return "Enter";
    case 12: return "Clear";
    case VK_SHIFT: return "Shift";
    case VK_CONTROL: return "Control";
    case VK_ALT: return "Alt";
    case 19: return "Pause";
    case 20: return "Caps Lock";
    case 21: return "Kana";
    case 24: return "final";
    case 25: return "Kanji";
    case VK_ESCAPE: return "Escape";
    case 28: return "Convert";
    case 29: return "No Convert";
    case 30: return "Accept";
    case 31: return "Mode Change";
    case VK_SPACE: return "Space";
    case VK_PAGE_UP: return "Page Up";
    case VK_PAGE_DOWN: return "Page Down";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case 44: return "Comma";
    case 45: return "Minus";
    case 46: return "Period";
    case 47: return "Slash";
    case 59: return "Semicolon";
    case 61: return "Equals";
    case 91: return "Open Bracket";
    case 92: return "Back Slash";
    case 93: return "Close Bracket";
    case 106: return "NumPad *";
    case 107: return "NumPad +";
    case 108: return "NumPad ,";
    case 109: return "NumPad -";
    case 110: return "NumPad .";
    case 111: return "NumPad /";
    case VK_DELETE: return "Delete";
    case 128: return "Dead Grave";
    case 129: return "Dead Acute";
    case 130: return "Dead Circumflex";
    case 131: return "Dead Tilde";
    case 132: return "Dead Macron";
    case 133: return "Dead Breve";
    case 134: return "Dead Above Dot";
    case 135: return "Dead Diaeresis";
    case 136: return "Dead Above Ring";
    case 137: return "Dead Double Acute";
    case 138: return "Dead Caron";
    case 139: return "Dead Cedilla";
    case 140: return "Dead Ogonek";
    case 141: return "Dead Iota";
    case 142: return "Dead Voiced Sound";
    case 143: return "Dead Semivoiced Sound";
    case 144: return "Num Lock";
    case 145: return "Scroll Lock";
    case 150: return "Ampersand";
    case 151: return "Asterisk";
    case 152: return "Double Quote";
    case 153: return "Less";
    case 154: return "Print Screen";
    case 155: return "Insert";
    case 156: return "Help";
    case 157: return "Meta";
    case 160: return "Greater";
    case 161: return "Left Brace";
    case 162: return "Right Brace";
    case 192: return "Back Quote";
    case 222: return "Quote";
    case 224: return "Up";
    case 225: return "Down";
    case 226: return "Left";
    case 227: return "Right";
    case 240: return "Alphanumeric";
    case 241: return "Katakana";
    case 242: return "Hiragana";
    case 243: return "Full-Width";
    case 244: return "Half-Width";
    case 245: return "Roman Characters";
    case 256: return "All Candidates";
    case 257: return "Previous Candidate";
    case 258: return "Code Input";
    case 259: return "Japanese Katakana";
    case 260: return "Japanese Hiragana";
    case 261: return "Japanese Roman";
    case 262: return "Kana Lock";
    case 263: return "Input Method On/Off";
    case 512: return "At";
    case 513: return "Colon";
    case 514: return "Circumflex";
    case 515: return "Dollar";
    case 516: return "Euro";
    case 517: return "Exclamation Mark";
    case 518: return "Inverted Exclamation Mark";
    case 519: return "Left Parenthesis";
    case 520: return "Number Sign";
    case 521: return "Plus";
    case 522: return "Right Parenthesis";
    case 523: return "Underscore";
    case 524: return "Windows";
    case 525: return "Context Menu";
    case 65312: return "Compose";
    case 65368: return "Begin";
    case 65406: return "Alt Graph";
    case 65480: return "Stop";
    case 65481: return "Again";
    case 65482: return "Props";
    case 65483: return "Undo";
    case 65485: return "Copy";
    case 65487: return "Paste";
    case 65488: return "Find";
    case 65489: return "Cut";
    default: return nullptr;
    }
}

} // namespace

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode, char16_t keyChar, std::int32_t keyLocation,
                   bool isProxyActive)
    : InputEvent(source, id, when, modifiers), keyCode(keyCode), keyChar(keyChar), keyLocation(keyLocation),
      isProxyActive(isProxyActive)
{
    addKinds(KIND_KEY);
    if (id == KEY_TYPED) {
        if (keyChar == CHAR_UNDEFINED)
            throw core::IllegalArgumentException(std::string("invalid keyChar"));
        if (keyCode != 0)
            throw core::IllegalArgumentException(std::string("invalid keyCode"));
        if (keyLocation != KEY_LOCATION_UNKNOWN)
            throw core::IllegalArgumentException(std::string("invalid keyLocation"));
    }
    if (keyLocation < KEY_LOCATION_UNKNOWN || keyLocation > KEY_LOCATION_NUMPAD)
        throw core::IllegalArgumentException(std::string("invalid keyLocation"));
    normaliseModifiers();
}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode, char16_t keyChar, std::int32_t keyLocation)
    : KeyEvent(source, id, when, modifiers, keyCode, keyChar, keyLocation, false)
{
}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode, char16_t keyChar)
    : KeyEvent(source, id, when, modifiers, keyCode, keyChar, KEY_LOCATION_UNKNOWN, false)
{
}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                   std::int32_t modifiers, std::int32_t keyCode)
    : KeyEvent(source, id, when, modifiers, keyCode, static_cast<char16_t>(static_cast<std::uint32_t>(keyCode)))
{
}

KeyEvent::KeyEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t keyCode)
    : KeyEvent(source, id, nowMillis(), 0, keyCode)
{
}

void KeyEvent::setModifiers(std::int32_t mask)
{
    modifiers = mask;
    normaliseModifiers();
}

// Senders fill in whichever half they know; receivers may test either, so the other half is derived. When both
// halves carry bits the sender has said everything and nothing is added.
void KeyEvent::normaliseModifiers()
{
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
    const std::int32_t k = keyCode;
    return (k >= 19 && k <= 21) || k == 24 || k == 25 || (k >= 28 && k <= 31) || (k >= VK_PAGE_UP && k <= VK_DOWN) ||
           (k >= 112 && k <= 123) || k == 144 || k == 145 || (k >= 154 && k <= 156) || (k >= 224 && k <= 227) ||
           (k >= 240 && k <= 245) || (k >= 256 && k <= 263) || k == 524 || k == 525 || (k >= 61440 && k <= 61451) ||
           k == 65368 || (k >= 65480 && k <= 65483) || k == 65485 || (k >= 65487 && k <= 65489);
}

std::string KeyEvent::getKeyText(std::int32_t keyCode)
{
    if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z'))
        return std::string(1, static_cast<char>(keyCode));
    if (keyCode >= 96 && keyCode <= 105)
        return std::string("NumPad-") + static_cast<char>('0' + (keyCode - 96));
    if (keyCode >= 112 && keyCode <= 123)
        return 'F' + std::to_string(keyCode - 111);
    if (keyCode >= 61440 && keyCode <= 61451)
        return 'F' + std::to_string(keyCode - 61440 + 13);
    if (const char* text = fixedKeyText(keyCode))
        return text;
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
        {META_MASK, "Meta"},           {CTRL_MASK, "Ctrl"},         {ALT_MASK, "Alt"},
        {SHIFT_MASK, "Shift"},         {ALT_GRAPH_MASK, "Alt Graph"}, {BUTTON1_MASK, "Button1"},
    };
    std::string text;
    for (const auto& name : names) {
        if ((mask & name.bit) != 0) {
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
    case KEY_TYPED: text = "KEY_TYPED"; break;
    case KEY_PRESSED: text = "KEY_PRESSED"; break;
    case KEY_RELEASED: text = "KEY_RELEASED"; break;
    default: text = "unknown type"; break;
    }
    text += ",keyCode=" + std::to_string(keyCode) + ",keyText=" + getKeyText(keyCode) + ",keyChar=";
    switch (keyChar) {
    case 8:
    case 9:
    case 10:
    case 27:
    case 127: text += getKeyText(keyChar); break;
    case 24: text += getKeyText(3); break;
    case CHAR_UNDEFINED: text += "Undefined keyChar"; break;
    default: text += '\'' + util::Utf8::fromCodePoint(keyChar) + '\''; break;
    }
    if (getModifiers() != 0)
        text += ",modifiers=" + getKeyModifiersText(modifiers);
    if (getModifiersEx() != 0)
        text += ",extModifiers=" + getModifiersExText(modifiers);
    static constexpr const char* locations[] = {"KEY_LOCATION_UNKNOWN", "KEY_LOCATION_STANDARD", "KEY_LOCATION_LEFT",
                                                "KEY_LOCATION_RIGHT", "KEY_LOCATION_NUMPAD"};
    const bool known = keyLocation >= KEY_LOCATION_UNKNOWN && keyLocation <= KEY_LOCATION_NUMPAD;
    text += ",keyLocation=";
    text += locations[known ? keyLocation : KEY_LOCATION_UNKNOWN];
    return text;
}

} // namespace lumo::event
