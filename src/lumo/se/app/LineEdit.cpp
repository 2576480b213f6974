#include "lumo/se/app/LineEdit.h"

#include "lumo/event/InputEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumo::se::app {

using event::VK_A;
using event::VK_BACK_SPACE;
using event::VK_C;
using event::VK_DELETE;
using event::VK_END;
using event::VK_HOME;
using event::VK_INSERT;
using event::VK_LEFT;
using event::VK_RIGHT;
using event::VK_V;
using event::VK_X;
using util::Numeric;

namespace {

constexpr std::int32_t SHIFT = event::InputEvent::SHIFT_MASK;
constexpr std::int32_t CTRL = event::InputEvent::CTRL_MASK;

// What word moves, word deletion and the double click stop at: a word is a run of letters and digits (and of
// anything not named below, so that text in any script reads as words), set apart by spaces and punctuation.
enum class CharClass { SPACE, PUNCTUATION, WORD };

CharClass classOf(char32_t c)
{
    if (c == U' ' || c == U'\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x3000)
        return CharClass::SPACE;
    if (c < 0x80) {
        const bool alnum = (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        return alnum || c == U'_' ? CharClass::WORD : CharClass::PUNCTUATION;
    }
    // Latin-1's signs and marks (but its ordinal letters and the micro sign), the general punctuation block,
    // and the ideographic comma and full stop.
    const bool latin1Sign = c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA;
    if (latin1Sign || c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x205E) || c == 0x3001 || c == 0x3002)
        return CharClass::PUNCTUATION;
    return CharClass::WORD;
}

std::u32string characters(std::string_view text)
{
    std::u32string out;
    util::Utf8::forEachCodePoint(text, [&out](char32_t c) { out.push_back(c); });
    return out;
}

} // namespace

LineEdit::LineEdit(EBoxDocument document, Measure measure, float scale, std::int32_t fieldWidth, bool concealed)
    : document(std::move(document)), measure(std::move(measure)), scale(scale), fieldWidth(std::max(fieldWidth, 0)),
      concealed(concealed)
{}

void LineEdit::fill(std::string_view text)
{
    document.setText(text);
    anchor = 0;
    caret = document.getLength();
    scroll = 0;
    reveal();
}

bool LineEdit::press(std::int32_t keyCode, std::int32_t modifiers, const Clipboard& clipboard)
{
    const bool shift = (modifiers & SHIFT) != 0;
    const bool ctrl = (modifiers & CTRL) != 0;
    switch (keyCode) {
    case VK_LEFT:
        if (ctrl)
            moveTo(wordLeft(), shift);
        else if (!shift && caret != anchor)
            moveTo(getSelectionStart(), false);
        else
            moveTo(caret - 1, shift);
        return true;
    case VK_RIGHT:
        if (ctrl)
            moveTo(wordRight(), shift);
        else if (!shift && caret != anchor)
            moveTo(getSelectionEnd(), false);
        else
            moveTo(caret + 1, shift);
        return true;
    case VK_HOME:
        moveTo(0, shift);
        return true;
    case VK_END:
        moveTo(document.getLength(), shift);
        return true;
    case VK_BACK_SPACE:
        removeTo(ctrl ? wordLeft() : caret - 1);
        return true;
    case VK_DELETE:
        if (modifiers == SHIFT)
            cut(clipboard);
        else
            removeTo(ctrl ? wordRight() : caret + 1);
        return true;
    case VK_A:
        if (!ctrl)
            return false;
        anchor = 0;
        caret = document.getLength();
        reveal();
        return true;
    case VK_C:
    case VK_X:
    case VK_V:
    case VK_INSERT:
        // The letters with Ctrl alone (otherwise their text arrives typed); Insert copies with Ctrl and pastes
        // with Shift.
        if (modifiers == CTRL && (keyCode == VK_C || keyCode == VK_INSERT))
            copy(clipboard);
        else if (modifiers == CTRL && keyCode == VK_X)
            cut(clipboard);
        else if ((modifiers == CTRL && keyCode == VK_V) || (modifiers == SHIFT && keyCode == VK_INSERT))
            paste(clipboard);
        else
            return false;
        return true;
    default:
        return false;
    }
}

void LineEdit::type(std::string_view text)
{
    if (text.empty())
        return;
    removeSelection();
    const std::int32_t inserted = document.insertString(caret, text);
    caret += inserted;
    anchor = caret;
    reveal();
}

void LineEdit::pointTo(std::int32_t x, bool extend)
{
    const float target = static_cast<float>(x) + static_cast<float>(scroll);
    std::int32_t best = 0;
    float bestDistance = std::fabs(surfaceX(0) - target);
    for (std::int32_t i = 1; i <= document.getLength(); ++i) {
        const float distance = std::fabs(surfaceX(i) - target);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    moveTo(best, extend);
}

void LineEdit::selectWordAt(std::int32_t x)
{
    const std::u32string chars = characters(document.getText());
    if (chars.empty()) {
        moveTo(0, false);
        return;
    }
    // The character under the pointer: the last one that starts at or left of it.
    const float target = static_cast<float>(x) + static_cast<float>(scroll);
    std::size_t at = 0;
    while (at + 1 < chars.size() && surfaceX(static_cast<std::int32_t>(at + 1)) <= target)
        ++at;
    const CharClass kind = classOf(chars[at]);
    std::size_t start = at;
    std::size_t end = at + 1;
    if (concealed) {
        start = 0;
        end = chars.size();
    }
    while (start > 0 && classOf(chars[start - 1]) == kind)
        --start;
    while (end < chars.size() && classOf(chars[end]) == kind)
        ++end;
    anchor = static_cast<std::int32_t>(start);
    caret = static_cast<std::int32_t>(end);
    reveal();
}

std::int32_t LineEdit::logicalScroll() const
{
    if (!(scale > 0.0F))
        return scroll;
    return Numeric::toInt(static_cast<float>(scroll) / scale + 0.5F);
}

void LineEdit::moveTo(std::int32_t position, bool extend)
{
    caret = std::clamp(position, 0, document.getLength());
    if (!extend)
        anchor = caret;
    reveal();
}

void LineEdit::removeSelection()
{
    const std::int32_t start = getSelectionStart();
    document.remove(start, getSelectionEnd() - start);
    caret = anchor = start;
}

void LineEdit::removeTo(std::int32_t position)
{
    if (caret != anchor) {
        removeSelection();
    } else {
        position = std::clamp(position, 0, document.getLength());
        const std::int32_t from = std::min(caret, position);
        document.remove(from, std::max(caret, position) - from);
        caret = anchor = from;
    }
    reveal();
}

std::string LineEdit::selectedText() const
{
    const std::string& text = document.getText();
    const std::size_t from = util::Utf8::offsetOf(text, static_cast<std::size_t>(getSelectionStart()));
    const std::size_t to = util::Utf8::offsetOf(text, static_cast<std::size_t>(getSelectionEnd()));
    return text.substr(from, to - from);
}

void LineEdit::copy(const Clipboard& clipboard) const
{
    // An empty selection leaves the clipboard as it is, as does a password.
    if (caret != anchor && !concealed && clipboard.write)
        clipboard.write(selectedText());
}

void LineEdit::cut(const Clipboard& clipboard)
{
    // A password is neither copied nor cut.
    if (concealed)
        return;
    copy(clipboard);
    removeSelection();
    reveal();
}

void LineEdit::paste(const Clipboard& clipboard)
{
    if (clipboard.read)
        type(clipboard.read());
}

// Spaces before the caret, then the run of one class before them. A password is one word, so that the caret
// does not show where its spaces are.
std::int32_t LineEdit::wordLeft() const
{
    if (concealed)
        return 0;
    const std::u32string chars = characters(document.getText());
    auto i = static_cast<std::size_t>(caret);
    while (i > 0 && classOf(chars[i - 1]) == CharClass::SPACE)
        --i;
    if (i > 0) {
        const CharClass kind = classOf(chars[i - 1]);
        while (i > 0 && classOf(chars[i - 1]) == kind)
            --i;
    }
    return static_cast<std::int32_t>(i);
}

// The run of one class at the caret, then the spaces after it: the start of the next word.
std::int32_t LineEdit::wordRight() const
{
    if (concealed)
        return document.getLength();
    const std::u32string chars = characters(document.getText());
    auto i = static_cast<std::size_t>(caret);
    if (i < chars.size() && classOf(chars[i]) != CharClass::SPACE) {
        const CharClass kind = classOf(chars[i]);
        while (i < chars.size() && classOf(chars[i]) == kind)
            ++i;
    }
    while (i < chars.size() && classOf(chars[i]) == CharClass::SPACE)
        ++i;
    return static_cast<std::int32_t>(i);
}

float LineEdit::surfaceX(std::int32_t index) const
{
    if (!measure)
        return 0.0F;
    return scale * static_cast<float>(measure(document.getText(), index));
}

void LineEdit::reveal()
{
    // The caret stays inside the field; the text's end never scrolls further left than the field's right edge.
    const float caretX = surfaceX(caret);
    const auto width = static_cast<float>(fieldWidth);
    if (caretX - static_cast<float>(scroll) > width)
        scroll = Numeric::toInt(std::ceil(caretX - width));
    if (caretX < static_cast<float>(scroll))
        scroll = Numeric::toInt(std::floor(caretX));
    const std::int32_t furthest = std::max(0, Numeric::toInt(std::ceil(surfaceX(document.getLength()) - width)));
    scroll = std::clamp(scroll, 0, furthest);
}

} // namespace lumo::se::app
