/*
 * Keeps the key codes in a single row list that is expanded twice: first into one named constant
 * per row, then into a constant array of rows. KeyEvent searches the array by halving to get a
 * key's text and its action flag, and uses the constants for direct comparisons and case labels.
 * Both uses rest on the rows standing in strictly ascending order of code, which a static_assert
 * in KeyEvent.cpp checks when that file is compiled. The helper macros are undefined again after
 * use, so only the constants, the row type and the array reach the files that include this one.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace lumo::event {

// The desktop virtual-key codes that key events carry: each code with its name, the English text KeyEvent gives
// it and whether it is an action key (one that types no character by itself: navigation, function, lock and
// input-method keys). The host maps its platform's keys onto these names; everything above it compares keys only
// through them, never through numbers.

// One row per code, in ascending order of code: name, code, key text, action key. The rows make the names and
// the table below, so that a name and its text cannot drift apart.
#define LUMO_KEY_CODES(KEY) \
    KEY(VK_CANCEL, 3, "Cancel", false) \
    KEY(VK_BACK_SPACE, 8, "Backspace", false) \
    KEY(VK_TAB, 9, "Tab", false) \
    KEY(VK_ENTER, 10, "Enter", false) \
    KEY(VK_CLEAR, 12, "Clear", false) \
    KEY(VK_SHIFT, 16, "Shift", false) \
    KEY(VK_CONTROL, 17, "Control", false) \
    KEY(VK_ALT, 18, "Alt", false) \
    KEY(VK_PAUSE, 19, "Pause", true) \
    KEY(VK_CAPS_LOCK, 20, "Caps Lock", true) \
    KEY(VK_KANA, 21, "Kana", true) \
    KEY(VK_FINAL, 24, "final", true) \
    KEY(VK_KANJI, 25, "Kanji", true) \
    KEY(VK_ESCAPE, 27, "Escape", false) \
    KEY(VK_CONVERT, 28, "Convert", true) \
    KEY(VK_NONCONVERT, 29, "No Convert", true) \
    KEY(VK_ACCEPT, 30, "Accept", true) \
    KEY(VK_MODECHANGE, 31, "Mode Change", true) \
    KEY(VK_SPACE, 32, "Space", false) \
    KEY(VK_PAGE_UP, 33, "Page Up", true) \
    KEY(VK_PAGE_DOWN, 34, "Page Down", true) \
    KEY(VK_END, 35, "End", true) \
    KEY(VK_HOME, 36, "Home", true) \
    KEY(VK_LEFT, 37, "Left", true) \
    KEY(VK_UP, 38, "Up", true) \
    KEY(VK_RIGHT, 39, "Right", true) \
    KEY(VK_DOWN, 40, "Down", true) \
    KEY(VK_COMMA, 44, "Comma", false) \
    KEY(VK_MINUS, 45, "Minus", false) \
    KEY(VK_PERIOD, 46, "Period", false) \
    KEY(VK_SLASH, 47, "Slash", false) \
    KEY(VK_0, 48, "0", false) \
    KEY(VK_1, 49, "1", false) \
    KEY(VK_2, 50, "2", false) \
    KEY(VK_3, 51, "3", false) \
    KEY(VK_4, 52, "4", false) \
    KEY(VK_5, 53, "5", false) \
    KEY(VK_6, 54, "6", false) \
    KEY(VK_7, 55, "7", false) \
    KEY(VK_8, 56, "8", false) \
    KEY(VK_9, 57, "9", false) \
    KEY(VK_SEMICOLON, 59, "Semicolon", false) \
    KEY(VK_EQUALS, 61, "Equals", false) \
    KEY(VK_A, 65, "A", false) \
    KEY(VK_B, 66, "B", false) \
    KEY(VK_C, 67, "C", false) \
    KEY(VK_D, 68, "D", false) \
    KEY(VK_E, 69, "E", false) \
    KEY(VK_F, 70, "F", false) \
    KEY(VK_G, 71, "G", false) \
    KEY(VK_H, 72, "H", false) \
    KEY(VK_I, 73, "I", false) \
    KEY(VK_J, 74, "J", false) \
    KEY(VK_K, 75, "K", false) \
    KEY(VK_L, 76, "L", false) \
    KEY(VK_M, 77, "M", false) \
    KEY(VK_N, 78, "N", false) \
    KEY(VK_O, 79, "O", false) \
    KEY(VK_P, 80, "P", false) \
    KEY(VK_Q, 81, "Q", false) \
    KEY(VK_R, 82, "R", false) \
    KEY(VK_S, 83, "S", false) \
    KEY(VK_T, 84, "T", false) \
    KEY(VK_U, 85, "U", false) \
    KEY(VK_V, 86, "V", false) \
    KEY(VK_W, 87, "W", false) \
    KEY(VK_X, 88, "X", false) \
    KEY(VK_Y, 89, "Y", false) \
    KEY(VK_Z, 90, "Z", false) \
    KEY(VK_OPEN_BRACKET, 91, "Open Bracket", false) \
    KEY(VK_BACK_SLASH, 92, "Back Slash", false) \
    KEY(VK_CLOSE_BRACKET, 93, "Close Bracket", false) \
    KEY(VK_NUMPAD0, 96, "NumPad-0", false) \
    KEY(VK_NUMPAD1, 97, "NumPad-1", false) \
    KEY(VK_NUMPAD2, 98, "NumPad-2", false) \
    KEY(VK_NUMPAD3, 99, "NumPad-3", false) \
    KEY(VK_NUMPAD4, 100, "NumPad-4", false) \
    KEY(VK_NUMPAD5, 101, "NumPad-5", false) \
    KEY(VK_NUMPAD6, 102, "NumPad-6", false) \
    KEY(VK_NUMPAD7, 103, "NumPad-7", false) \
    KEY(VK_NUMPAD8, 104, "NumPad-8", false) \
    KEY(VK_NUMPAD9, 105, "NumPad-9", false) \
    KEY(VK_MULTIPLY, 106, "NumPad *", false) \
    KEY(VK_ADD, 107, "NumPad +", false) \
    KEY(VK_SEPARATOR, 108, "NumPad ,", false) \
    KEY(VK_SUBTRACT, 109, "NumPad -", false) \
    KEY(VK_DECIMAL, 110, "NumPad .", false) \
    KEY(VK_DIVIDE, 111, "NumPad /", false) \
    KEY(VK_F1, 112, "F1", true) \
    KEY(VK_F2, 113, "F2", true) \
    KEY(VK_F3, 114, "F3", true) \
    KEY(VK_F4, 115, "F4", true) \
    KEY(VK_F5, 116, "F5", true) \
    KEY(VK_F6, 117, "F6", true) \
    KEY(VK_F7, 118, "F7", true) \
    KEY(VK_F8, 119, "F8", true) \
    KEY(VK_F9, 120, "F9", true) \
    KEY(VK_F10, 121, "F10", true) \
    KEY(VK_F11, 122, "F11", true) \
    KEY(VK_F12, 123, "F12", true) \
    KEY(VK_DELETE, 127, "Delete", false) \
    KEY(VK_DEAD_GRAVE, 128, "Dead Grave", false) \
    KEY(VK_DEAD_ACUTE, 129, "Dead Acute", false) \
    KEY(VK_DEAD_CIRCUMFLEX, 130, "Dead Circumflex", false) \
    KEY(VK_DEAD_TILDE, 131, "Dead Tilde", false) \
    KEY(VK_DEAD_MACRON, 132, "Dead Macron", false) \
    KEY(VK_DEAD_BREVE, 133, "Dead Breve", false) \
    KEY(VK_DEAD_ABOVEDOT, 134, "Dead Above Dot", false) \
    KEY(VK_DEAD_DIAERESIS, 135, "Dead Diaeresis", false) \
    KEY(VK_DEAD_ABOVERING, 136, "Dead Above Ring", false) \
    KEY(VK_DEAD_DOUBLEACUTE, 137, "Dead Double Acute", false) \
    KEY(VK_DEAD_CARON, 138, "Dead Caron", false) \
    KEY(VK_DEAD_CEDILLA, 139, "Dead Cedilla", false) \
    KEY(VK_DEAD_OGONEK, 140, "Dead Ogonek", false) \
    KEY(VK_DEAD_IOTA, 141, "Dead Iota", false) \
    KEY(VK_DEAD_VOICED_SOUND, 142, "Dead Voiced Sound", false) \
    KEY(VK_DEAD_SEMIVOICED_SOUND, 143, "Dead Semivoiced Sound", false) \
    KEY(VK_NUM_LOCK, 144, "Num Lock", true) \
    KEY(VK_SCROLL_LOCK, 145, "Scroll Lock", true) \
    KEY(VK_AMPERSAND, 150, "Ampersand", false) \
    KEY(VK_ASTERISK, 151, "Asterisk", false) \
    KEY(VK_QUOTEDBL, 152, "Double Quote", false) \
    KEY(VK_LESS, 153, "Less", false) \
    KEY(VK_PRINTSCREEN, 154, "Print Screen", true) \
    KEY(VK_INSERT, 155, "Insert", true) \
    KEY(VK_HELP, 156, "Help", true) \
    KEY(VK_META, 157, "Meta", false) \
    KEY(VK_GREATER, 160, "Greater", false) \
    KEY(VK_BRACELEFT, 161, "Left Brace", false) \
    KEY(VK_BRACERIGHT, 162, "Right Brace", false) \
    KEY(VK_BACK_QUOTE, 192, "Back Quote", false) \
    KEY(VK_QUOTE, 222, "Quote", false) \
    KEY(VK_KP_UP, 224, "Up", true) \
    KEY(VK_KP_DOWN, 225, "Down", true) \
    KEY(VK_KP_LEFT, 226, "Left", true) \
    KEY(VK_KP_RIGHT, 227, "Right", true) \
    KEY(VK_ALPHANUMERIC, 240, "Alphanumeric", true) \
    KEY(VK_KATAKANA, 241, "Katakana", true) \
    KEY(VK_HIRAGANA, 242, "Hiragana", true) \
    KEY(VK_FULL_WIDTH, 243, "Full-Width", true) \
    KEY(VK_HALF_WIDTH, 244, "Half-Width", true) \
    KEY(VK_ROMAN_CHARACTERS, 245, "Roman Characters", true) \
    KEY(VK_ALL_CANDIDATES, 256, "All Candidates", true) \
    KEY(VK_PREVIOUS_CANDIDATE, 257, "Previous Candidate", true) \
    KEY(VK_CODE_INPUT, 258, "Code Input", true) \
    KEY(VK_JAPANESE_KATAKANA, 259, "Japanese Katakana", true) \
    KEY(VK_JAPANESE_HIRAGANA, 260, "Japanese Hiragana", true) \
    KEY(VK_JAPANESE_ROMAN, 261, "Japanese Roman", true) \
    KEY(VK_KANA_LOCK, 262, "Kana Lock", true) \
    KEY(VK_INPUT_METHOD_ON_OFF, 263, "Input Method On/Off", true) \
    KEY(VK_AT, 512, "At", false) \
    KEY(VK_COLON, 513, "Colon", false) \
    KEY(VK_CIRCUMFLEX, 514, "Circumflex", false) \
    KEY(VK_DOLLAR, 515, "Dollar", false) \
    KEY(VK_EURO_SIGN, 516, "Euro", false) \
    KEY(VK_EXCLAMATION_MARK, 517, "Exclamation Mark", false) \
    KEY(VK_INVERTED_EXCLAMATION_MARK, 518, "Inverted Exclamation Mark", false) \
    KEY(VK_LEFT_PARENTHESIS, 519, "Left Parenthesis", false) \
    KEY(VK_NUMBER_SIGN, 520, "Number Sign", false) \
    KEY(VK_PLUS, 521, "Plus", false) \
    KEY(VK_RIGHT_PARENTHESIS, 522, "Right Parenthesis", false) \
    KEY(VK_UNDERSCORE, 523, "Underscore", false) \
    KEY(VK_WINDOWS, 524, "Windows", true) \
    KEY(VK_CONTEXT_MENU, 525, "Context Menu", true) \
    KEY(VK_F13, 61440, "F13", true) \
    KEY(VK_F14, 61441, "F14", true) \
    KEY(VK_F15, 61442, "F15", true) \
    KEY(VK_F16, 61443, "F16", true) \
    KEY(VK_F17, 61444, "F17", true) \
    KEY(VK_F18, 61445, "F18", true) \
    KEY(VK_F19, 61446, "F19", true) \
    KEY(VK_F20, 61447, "F20", true) \
    KEY(VK_F21, 61448, "F21", true) \
    KEY(VK_F22, 61449, "F22", true) \
    KEY(VK_F23, 61450, "F23", true) \
    KEY(VK_F24, 61451, "F24", true) \
    KEY(VK_COMPOSE, 65312, "Compose", false) \
    KEY(VK_BEGIN, 65368, "Begin", true) \
    KEY(VK_ALT_GRAPH, 65406, "Alt Graph", false) \
    KEY(VK_STOP, 65480, "Stop", true) \
    KEY(VK_AGAIN, 65481, "Again", true) \
    KEY(VK_PROPS, 65482, "Props", true) \
    KEY(VK_UNDO, 65483, "Undo", true) \
    KEY(VK_COPY, 65485, "Copy", true) \
    KEY(VK_PASTE, 65487, "Paste", true) \
    KEY(VK_FIND, 65488, "Find", true) \
    KEY(VK_CUT, 65489, "Cut", true)

// What the host gives a platform key that has no code here; it has no text of its own.
inline constexpr std::int32_t VK_UNDEFINED = 0;

// Turns a row into a typed constant and drops its text and action flag: the VK_ENTER row becomes
// an inline constexpr std::int32_t VK_ENTER with the value 10. The semicolon belongs to this macro
// because the rows stand side by side with nothing between them. The constants must stay
// constexpr, since KeyEvent::paramString uses several of them as case labels.
#define LUMO_KEY_NAME(name, code, text, action) inline constexpr std::int32_t name = (code);
// The list macro receives the name of another macro and applies it to each row, so LUMO_KEY_NAME
// has to be defined at this point. Two rows with the same name would fail to compile here as a
// redefinition. Two names with the same code would pass here, but break the strict order that
// KeyEvent.cpp asserts.
LUMO_KEY_CODES(LUMO_KEY_NAME)
#undef LUMO_KEY_NAME

// A row of the table: KeyEvent finds a code's text and whether it is an action key here.
struct KeyCode {
    // The search key of the table. KeyEvent's rowOf relies on it growing from row to row, from 3
    // in the first to 65489 in the last; the gaps between are codes without a row, for which the
    // lookup gives null. VK_UNDEFINED is such a code, so its key text is "Unknown keyCode: 0x0".
    std::int32_t code;
    // Views a string literal, which lives as long as the program, so a row owns no memory and can
    // be a compile-time constant. The text does not identify a key: VK_UP (38) and VK_KP_UP (224)
    // both read "Up", so a code cannot be found back from its text.
    std::string_view text;
    // KeyEvent::isActionKey returns this flag, and false for a code without a row. Neighbouring
    // keys can differ, so the flag has to be read from the row and not inferred from a range of
    // codes: Insert (155) is an action key and Delete (127) is not, Caps Lock (20) is one and
    // Shift (16) is not.
    bool action;
};

// Turns a row into a KeyCode value and drops the name. The three values are matched to the fields
// by position, so a change in the order of the fields in KeyCode must be made here too. The comma
// at the end separates the rows, and the one left after the last row is allowed in a braced list.
#define LUMO_KEY_ROW(name, code, text, action) KeyCode{(code), (text), (action)},
inline constexpr KeyCode keyCodes[] = {LUMO_KEY_CODES(LUMO_KEY_ROW)};
#undef LUMO_KEY_ROW

#undef LUMO_KEY_CODES

} // namespace lumo::event
