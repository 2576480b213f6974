/*
 * Plays short lists of keys, typed text and pointer presses on a LineEdit and compares its text,
 * caret, selection, scroll and clipboard with tables. Each row gets a fresh edit, and fill() must
 * come before the steps, because it selects the opening text and puts the caret at its end, which
 * is the state the rows start from. Caret and selection count characters, not bytes, and the fixed
 * character width turns pixel positions into simple multiples of ten. Two tests without a table
 * cover which keys are taken and the scroll right after opening.
 */
#include "lumo/se/app/LineEdit.h"

#include "lumo/event/InputEvent.h"
#include "lumo/event/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo::se::app {
namespace {

using namespace event; // the key codes

constexpr std::int32_t SHIFT = InputEvent::SHIFT_MASK;
constexpr std::int32_t CTRL = InputEvent::CTRL_MASK;

// One input: a key press, typed text, a mouse press (or drag) or a double click at a surface x in the field.
struct Step {
    enum class Kind { KEY, TYPE, POINT, DOUBLE } kind;
    // A virtual-key code for KEY, a surface x for POINT and DOUBLE; unused for TYPE.
    std::int32_t code = 0;
    // The modifier mask for KEY; for POINT any value but 0 means a drag.
    std::int32_t modifiers = 0;
    // UTF-8 text for TYPE. The step does not own it, so it must outlive the step, as a string
    // literal does.
    const char* text = "";
};

Step key(std::int32_t code, std::int32_t modifiers = 0)
{
    return {Step::Kind::KEY, code, modifiers};
}

Step type(const char* text)
{
    return {Step::Kind::TYPE, 0, 0, text};
}

Step point(std::int32_t x, bool drag = false)
{
    // The 1 is no modifier bit, only the drag mark that the test loops turn back into a bool.
    return {Step::Kind::POINT, x, drag ? 1 : 0};
}

Step doubleClick(std::int32_t x)
{
    return {Step::Kind::DOUBLE, x};
}

// Runs the steps with a clipboard that holds text.
void run(LineEdit& edit, const std::vector<Step>& steps, std::string& clipboard)
{
    // Both callbacks refer to the caller's string, so a later paste reads what an earlier cut
    // stored, and the caller can check the final content after the run.
    const LineEdit::Clipboard board{[&clipboard] { return clipboard; },
                                    [&clipboard](const std::string& text) { clipboard = text; }};
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::KEY:
            // The result is dropped here; whether a key counts as taken is checked in
            // OnlyEditingKeysAreTaken.
            edit.press(step.code, step.modifiers, board);
            break;
        case Step::Kind::TYPE:
            edit.type(step.text);
            break;
        case Step::Kind::POINT:
            // A plain press moves the caret and drops the selection, while a drag keeps the
            // pressed end fixed: a press at 11 lands on boundary 1, a drag to 38 on boundary 4,
            // and 1 to 4 is selected.
            edit.pointTo(step.code, step.modifiers != 0);
            break;
        case Step::Kind::DOUBLE:
            // Here the character under x counts, not the nearest boundary: 55 lies on character 5,
            // the comma of "Hello, world!", and selects 5 to 6.
            edit.selectWordAt(step.code);
            break;
        }
    }
}

struct EditCase {
    const char* name;
    const char* start; // the box's text when the field opens
    std::vector<Step> steps;
    const char* text;
    // Counted in characters. With a selection the caret stands at one of its ends, at the start
    // when the selection was extended to the left.
    std::int32_t caret;
    // The lower end, whichever way the selection was made; equal to selEnd and the caret when
    // nothing is selected.
    std::int32_t selStart;
    std::int32_t selEnd;
    // A limit of -1 means none, as the row with 40 typed characters shows.
    std::int32_t maxLength = -1;
    // Turns typed and pasted text into capitals, beyond ASCII too: the bytes C3 A9 become C3 89.
    bool caps = false;
    const char* clipboard = "";
};

// The box's font is 10 logical pixels per character; the field is wide enough that nothing scrolls here.
std::int32_t tenPerCharacter(std::string_view text, std::int32_t n)
{
    (void)text;
    // The width of the first n characters in logical pixels. As the text is ignored, a three-byte
    // character is as wide as a letter, and at scale 2 boundary n lies at surface pixel 20 * n.
    return 10 * n;
}

// Many rows begin with Home, End or Left to drop the opening selection, which the first edit would
// otherwise replace. In "hello" with the caret at 2, Backspace leaves "hllo" with the caret at 1,
// then Delete leaves "hlo". Typing "xyz" over the selected e of a full "abcde" frees one place, so
// only x goes in. With the caret at 2, Shift+End selects 2 to 5 and Shift+Home then 0 to 2,
// because the fixed end stays at 2.
const EditCase editCases[] = {
    {"opening selects everything, the caret at the end", "hello", {}, "hello", 5, 0, 5},
    {"typing replaces the opening selection", "hello", {type("x")}, "x", 1, 1, 1},
    {"Left collapses a selection to its start", "hello", {key(VK_LEFT)}, "hello", 0, 0, 0},
    {"Right collapses a selection to its end",
     "hello",
     {key(VK_HOME), key(VK_RIGHT, SHIFT), key(VK_RIGHT, SHIFT), key(VK_RIGHT)},
     "hello",
     2,
     2,
     2},
    {"Shift extends from the fixed end",
     "hello",
     {key(VK_END), key(VK_LEFT), key(VK_LEFT, SHIFT), key(VK_LEFT, SHIFT)},
     "hello",
     2,
     2,
     4},
    {"Shift+Home and Shift+End",
     "hello",
     {key(VK_LEFT), key(VK_RIGHT), key(VK_RIGHT), key(VK_END, SHIFT), key(VK_HOME, SHIFT)},
     "hello",
     0,
     0,
     2},
    {"caret stops at both ends", "ab", {key(VK_RIGHT), key(VK_RIGHT), key(VK_HOME), key(VK_LEFT)}, "ab", 0, 0, 0},
    {"words to the left",
     "one two  three",
     {key(VK_END), key(VK_LEFT, CTRL), key(VK_LEFT, CTRL)},
     "one two  three",
     4,
     4,
     4},
    {"words to the right, selecting",
     "one two  three",
     {key(VK_HOME), key(VK_RIGHT, CTRL | SHIFT), key(VK_RIGHT, CTRL | SHIFT)},
     "one two  three",
     9,
     0,
     9},
    {"Backspace removes the selection", "hello", {key(VK_BACK_SPACE)}, "", 0, 0, 0},
    {"Backspace and Delete around the caret",
     "hello",
     {key(VK_HOME), key(VK_RIGHT), key(VK_RIGHT), key(VK_BACK_SPACE), key(VK_DELETE)},
     "hlo",
     1,
     1,
     1},
    {"Backspace at the start and Delete at the end do nothing",
     "ab",
     {key(VK_HOME), key(VK_BACK_SPACE), key(VK_END), key(VK_DELETE)},
     "ab",
     2,
     2,
     2},
    {"Ctrl+A selects all", "hello", {key(VK_HOME), key(VK_A, CTRL)}, "hello", 5, 0, 5},
    {"A without Ctrl is no editing key", "hello", {key(VK_HOME), key(VK_A)}, "hello", 0, 0, 0},
    {"multi-byte characters move as one",
     "\xC3\xA4\xE2\x82\xAC",
     {key(VK_LEFT, 0), key(VK_RIGHT), key(VK_DELETE)},
     "\xC3\xA4",
     1,
     1,
     1},
    // The Part's pasting edge case: three characters, maximum 5, five pasted: the first two go in.
    {"paste is cut to the maximum", "abc", {key(VK_END), key(VK_V, CTRL)}, "abcde", 5, 5, 5, 5, false, "defgh"},
    {"paste replaces the selection", "abcde", {key(VK_V, CTRL)}, "xy", 2, 2, 2, 5, false, "xy"},
    {"paste turns line feeds into spaces", "", {key(VK_INSERT, SHIFT)}, "a b", 3, 3, 3, -1, false, "a\nb"},
    {"pasted capitals", "", {key(VK_V, CTRL)}, "AB", 2, 2, 2, -1, true, "ab"},
    {"Ctrl+Shift+V does not paste", "", {key(VK_V, CTRL | SHIFT)}, "", 0, 0, 0, -1, false, "xy"},
    {"an empty clipboard changes nothing", "ab", {key(VK_END), key(VK_V, CTRL)}, "ab", 2, 2, 2},
    {"a full box refuses typing", "abcde", {key(VK_END), type("f")}, "abcde", 5, 5, 5, 5},
    {"typing over a selection in a full box",
     "abcde",
     {key(VK_END), key(VK_LEFT, SHIFT), type("xyz")},
     "abcdx",
     5,
     5,
     5,
     5},
    {"typed capitals", "", {type("a"), type("\xC3\xA9")}, "A\xC3\x89", 2, 2, 2, -1, true},
    {"no maximum",
     "",
     {type("0123456789012345678901234567890123456789")},
     "0123456789012345678901234567890123456789",
     40,
     40,
     40},
    // 24 px is nearer to the boundary at 20 than to 30, 26 nearer to 30.
    {"a press puts the caret at the nearest boundary", "hello", {point(24)}, "hello", 2, 2, 2},
    {"a press past the text goes to its end", "hello", {point(26), point(999)}, "hello", 5, 5, 5},
    {"a drag selects", "hello", {point(11), point(38, true)}, "hello", 4, 1, 4},
};

TEST(LineEdit, KeysTypingPasteAndPointer)
{
    for (const auto& c : editCases) {
        // At scale 1 the field's 1000 pixels hold 100 characters; the longest row has 40, so the
        // scroll checked below must stay 0.
        LineEdit edit(EBoxDocument(c.maxLength, c.caps), tenPerCharacter, 1.0F, 1000);
        edit.fill(c.start);
        // A new string for each row, as the steps may write to it and must not affect the next
        // row.
        std::string clipboard = c.clipboard;
        run(edit, c.steps, clipboard);
        EXPECT_EQ(edit.getText(), c.text) << c.name;
        EXPECT_EQ(edit.getCaret(), c.caret) << c.name;
        EXPECT_EQ(edit.getSelectionStart(), c.selStart) << c.name;
        EXPECT_EQ(edit.getSelectionEnd(), c.selEnd) << c.name;
        EXPECT_EQ(edit.getScroll(), 0) << c.name;
    }
}

// The keys a native field has beyond moving and typing: the clipboard's, and word deletion and selection.
struct ClipboardCase {
    const char* name;
    const char* start; // opened selected whole, the caret at the end
    std::vector<Step> steps;
    const char* text;
    std::int32_t caret;
    std::int32_t selStart;
    std::int32_t selEnd;
    const char* clipboardBefore;
    // The rows about refused copies start from "old", so that an unwanted write shows up as a
    // changed string.
    const char* clipboardAfter;
    // A concealed field refuses to copy and cut but accepts a paste. It also counts as one word:
    // Ctrl+Left from the end of "my secret" goes to 0 instead of stopping at 3.
    bool concealed = false;
};

// Going right, a word key also skips the spaces after the word, so in "one two  three" it goes
// from 0 to 4 and then to 9; going left it stops at word starts, 14 to 9 to 4. Punctuation is a
// stop of its own: from the end of "Hello, world!" the stops are 12, 7 and 5. In the row that
// moves a word, the cut takes "one " and leaves "two", and the paste at 3 gives "twoone " with the
// caret at 7.
const ClipboardCase clipboardCases[] = {
    {"Ctrl+C copies the selection and keeps it",
     "hello world",
     {key(VK_HOME), key(VK_RIGHT, CTRL | SHIFT), key(VK_C, CTRL)},
     "hello world",
     6,
     0,
     6,
     "",
     "hello "},
    {"Ctrl+Insert copies", "abc", {key(VK_INSERT, CTRL)}, "abc", 3, 0, 3, "old", "abc"},
    {"a copy without a selection keeps the clipboard",
     "abc",
     {key(VK_END), key(VK_C, CTRL), key(VK_INSERT, CTRL)},
     "abc",
     3,
     3,
     3,
     "old",
     "old"},
    {"a copy counts characters, not bytes",
     "\xC3\xA4"
     "b"
     "\xE2\x82\xAC",
     {key(VK_END), key(VK_LEFT, SHIFT), key(VK_LEFT, SHIFT), key(VK_C, CTRL)},
     "\xC3\xA4"
     "b"
     "\xE2\x82\xAC",
     1,
     1,
     3,
     "",
     "b\xE2\x82\xAC"},
    {"Ctrl+X cuts",
     "hello world",
     {key(VK_END), key(VK_LEFT, CTRL | SHIFT), key(VK_X, CTRL)},
     "hello ",
     6,
     6,
     6,
     "",
     "world"},
    {"Shift+Delete cuts", "abc", {key(VK_DELETE, SHIFT)}, "", 0, 0, 0, "old", "abc"},
    {"a cut without a selection changes nothing",
     "abc",
     {key(VK_END), key(VK_X, CTRL), key(VK_DELETE, SHIFT)},
     "abc",
     3,
     3,
     3,
     "old",
     "old"},
    {"cut and paste move a word",
     "one two",
     {key(VK_HOME), key(VK_RIGHT, CTRL | SHIFT), key(VK_X, CTRL), key(VK_END), key(VK_V, CTRL)},
     "twoone ",
     7,
     7,
     7,
     "",
     "one "},
    {"Ctrl with Shift is no clipboard key",
     "abc",
     {key(VK_C, CTRL | SHIFT), key(VK_X, CTRL | SHIFT)},
     "abc",
     3,
     0,
     3,
     "old",
     "old"},
    // A password stays in its box; pasting into it works as anywhere.
    {"a password is neither copied nor cut",
     "secret",
     {key(VK_C, CTRL), key(VK_INSERT, CTRL), key(VK_X, CTRL), key(VK_DELETE, SHIFT)},
     "secret",
     6,
     0,
     6,
     "old",
     "old",
     true},
    {"a password takes a paste", "secret", {key(VK_END), key(VK_V, CTRL)}, "secretold", 9, 9, 9, "old", "old", true},

    {"Ctrl+Backspace deletes the word before the caret",
     "one two  three",
     {key(VK_END), key(VK_BACK_SPACE, CTRL)},
     "one two  ",
     9,
     9,
     9,
     "",
     ""},
    {"Ctrl+Backspace after spaces takes them and the word",
     "one two  three",
     {key(VK_END), key(VK_LEFT, CTRL), key(VK_BACK_SPACE, CTRL)},
     "one three",
     4,
     4,
     4,
     "",
     ""},
    {"Ctrl+Delete deletes up to the next word",
     "one two  three",
     {key(VK_HOME), key(VK_DELETE, CTRL), key(VK_DELETE, CTRL)},
     "three",
     0,
     0,
     0,
     "",
     ""},
    {"Ctrl+Delete in a word deletes its rest and the spaces",
     "one two  three",
     {key(VK_HOME), key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT), key(VK_RIGHT), key(VK_DELETE, CTRL)},
     "one tthree",
     5,
     5,
     5,
     "",
     ""},
    {"word deletion takes a selection only",
     "hello world",
     {key(VK_HOME), key(VK_RIGHT, SHIFT), key(VK_RIGHT, SHIFT), key(VK_DELETE, CTRL), key(VK_BACK_SPACE, CTRL)},
     "llo world",
     0,
     0,
     0,
     "",
     ""},
    {"word deletion stops at both ends",
     "ab",
     {key(VK_HOME), key(VK_BACK_SPACE, CTRL), key(VK_END), key(VK_DELETE, CTRL)},
     "ab",
     2,
     2,
     2,
     "",
     ""},
    {"punctuation ends a word going left",
     "Hello, world!",
     {key(VK_END), key(VK_LEFT, CTRL), key(VK_LEFT, CTRL), key(VK_LEFT, CTRL)},
     "Hello, world!",
     5,
     5,
     5,
     "",
     ""},
    {"punctuation ends a word going right",
     "Hello, world!",
     {key(VK_HOME), key(VK_RIGHT, CTRL)},
     "Hello, world!",
     5,
     5,
     5,
     "",
     ""},
    {"letters of any script make words",
     "x Gr\xC3\xBC\xC3\x9F"
     "e\xD0\xBC\xD0\xB8\xD1\x80",
     {key(VK_END), key(VK_BACK_SPACE, CTRL)},
     "x ",
     2,
     2,
     2,
     "",
     ""},
    {"a password is one word", "my secret", {key(VK_END), key(VK_LEFT, CTRL)}, "my secret", 0, 0, 0, "", "", true},

    // 10 pixels a character: x = 23 lies on the third.
    {"a double click selects the word under it", "hello world", {doubleClick(23)}, "hello world", 5, 0, 5, "", ""},
    {"a double click on spaces selects them", "one two  three", {doubleClick(75)}, "one two  three", 9, 7, 9, "", ""},
    {"a double click on punctuation selects it", "Hello, world!", {doubleClick(55)}, "Hello, world!", 6, 5, 6, "", ""},
    {"a double click past the text selects its last word",
     "hello world",
     {doubleClick(999)},
     "hello world",
     11,
     6,
     11,
     "",
     ""},
    {"a double click in an empty field", "", {doubleClick(5)}, "", 0, 0, 0, "", ""},
    {"a double click in a password selects it whole",
     "my secret",
     {key(VK_HOME), doubleClick(5)},
     "my secret",
     9,
     0,
     9,
     "",
     "",
     true},
};

TEST(LineEdit, ClipboardAndWordKeys)
{
    for (const auto& c : clipboardCases) {
        // There is no maximum and no capitals here, so concealed is the only setting that varies
        // between rows.
        LineEdit edit(EBoxDocument(-1, false), tenPerCharacter, 1.0F, 1000, c.concealed);
        edit.fill(c.start);
        std::string clipboard = c.clipboardBefore;
        run(edit, c.steps, clipboard);
        EXPECT_EQ(edit.getText(), c.text) << c.name;
        EXPECT_EQ(edit.getCaret(), c.caret) << c.name;
        EXPECT_EQ(edit.getSelectionStart(), c.selStart) << c.name;
        EXPECT_EQ(edit.getSelectionEnd(), c.selEnd) << c.name;
        EXPECT_EQ(clipboard, c.clipboardAfter) << c.name;
    }
}

TEST(LineEdit, OnlyEditingKeysAreTaken)
{
    LineEdit edit(EBoxDocument(-1, false), tenPerCharacter, 1.0F, 1000);
    // Made without callbacks. The clipboard keys must cope with that and still count as taken.
    const LineEdit::Clipboard none;
    // The edit was never filled, so Left has nowhere to go; a key is taken for what it is, not for
    // having an effect.
    EXPECT_TRUE(edit.press(VK_LEFT, 0, none));
    EXPECT_TRUE(edit.press(VK_V, CTRL, none)); // taken, although nothing is there to paste
    EXPECT_TRUE(edit.press(VK_C, CTRL, none)); // and nothing to copy to
    // These four are commands with Ctrl. If press() took them without it, a caller that goes by
    // the result could lose the typed letter.
    for (const std::int32_t letter : {VK_A, VK_C, VK_V, VK_X}) {
        EXPECT_FALSE(edit.press(letter, 0, none)) << letter; // a letter: its text arrives typed
        EXPECT_FALSE(edit.press(letter, SHIFT, none)) << letter;
    }
    EXPECT_FALSE(edit.press(VK_ENTER, 0, none));  // Enter belongs to the field's owner
    EXPECT_FALSE(edit.press(VK_ESCAPE, 0, none)); // Escape too
}

struct ScrollCase {
    const char* name;
    float scale;
    std::int32_t fieldWidth; // surface pixels: the box's 50 logical pixels at that scale
    std::vector<Step> steps;
    std::int32_t caret;
    // How far the text is shifted left, in surface pixels. After eight characters at scale 2 the
    // caret is at 8 * 10 * 2 = 160, and a field of 100 must scroll by 60 to show it.
    std::int32_t surfaceScroll;
    // The same shift divided by the scale: 60 / 2 and 45 / 1.5 both give 30.
    std::int32_t logicalScroll;
};

// The box shows 5 characters of 10 logical pixels; its text is 8 characters long after "abcdefgh". The box
// draws its text at −logicalScroll, so the caret stands at the right edge after typing at any scale.
const ScrollCase scrollCases[] = {
    {"fits: no scrolling", 1.0F, 50, {type("abcde")}, 5, 0, 0},
    {"typing past the edge", 1.0F, 50, {type("abcdefgh")}, 8, 30, 30},
    {"scaled by 2: the box gets logical pixels", 2.0F, 100, {type("abcdefgh")}, 8, 60, 30},
    {"scaled by 1.5", 1.5F, 75, {type("abcdefgh")}, 8, 45, 30},
    {"a caret move inside the field does not scroll",
     2.0F,
     100,
     {type("abcdefgh"), key(VK_LEFT), key(VK_LEFT), key(VK_LEFT)},
     5,
     60,
     30},
    {"a caret move past the left edge scrolls back",
     2.0F,
     100,
     {type("abcdefgh"), key(VK_HOME), key(VK_RIGHT), key(VK_RIGHT)},
     2,
     0,
     0},
    {"Home then End", 2.0F, 100, {type("abcdefgh"), key(VK_HOME), key(VK_END)}, 8, 60, 30},
    {"deleting at the end pulls the text right", 2.0F, 100, {type("abcdefgh"), key(VK_BACK_SPACE)}, 7, 40, 20},
    {"deleting everything", 2.0F, 100, {type("abcdefgh"), key(VK_HOME, SHIFT), key(VK_DELETE)}, 0, 0, 0},
    // The press is at the field's left edge, which shows the text from surface pixel 60: character 3.
    {"a press in scrolled text", 2.0F, 100, {type("abcdefgh"), point(0)}, 3, 60, 30},
};

// The scroll changes only as far as needed. With 60 scrolled at scale 2 the field shows 60 to 160,
// so moving the caret to character 5, at 100, changes nothing, while Home brings the scroll to 0.
// Deleting the last of eight characters leaves a text 140 wide, and the scroll falls to 40 so that
// its end stays at the right edge.
TEST(LineEdit, ScrollKeepsTheCaretInTheField)
{
    for (const auto& c : scrollCases) {
        LineEdit edit(EBoxDocument(-1, false), tenPerCharacter, c.scale, c.fieldWidth);
        // Opens the field empty, so that the first step's text is its whole content.
        edit.fill("");
        // These rows may hold typing, keys and presses only: a double click would reach the last
        // branch and be played as a plain press.
        for (const Step& step : c.steps) {
            if (step.kind == Step::Kind::TYPE)
                edit.type(step.text);
            else if (step.kind == Step::Kind::KEY)
                edit.press(step.code, step.modifiers, LineEdit::Clipboard{});
            else
                edit.pointTo(step.code, step.modifiers != 0);
        }
        EXPECT_EQ(edit.getCaret(), c.caret) << c.name;
        EXPECT_EQ(edit.getScroll(), c.surfaceScroll) << c.name;
        EXPECT_EQ(edit.logicalScroll(), c.logicalScroll) << c.name;
    }
}

TEST(LineEdit, OpeningOnALongTextShowsItsEnd)
{
    // Eight characters at scale 2 are 160 surface pixels wide in a field of 100. As fill() leaves
    // the caret at the end, the scroll must already be 160 - 100 = 60, or 30 logical pixels,
    // before any key is pressed.
    LineEdit edit(EBoxDocument(-1, false), tenPerCharacter, 2.0F, 100);
    edit.fill("abcdefgh");
    EXPECT_EQ(edit.getScroll(), 60);
    EXPECT_EQ(edit.logicalScroll(), 30);
}

} // namespace
} // namespace lumo::se::app
