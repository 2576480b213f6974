#include "lumo/se/app/LineEdit.h"

#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumo::se::app {

using util::Numeric;

namespace {

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

std::u32string characters(std::string_view text)
{
    std::u32string out;
    util::Utf8::forEachCodePoint(text, [&out](char32_t c) { out.push_back(c); });
    return out;
}

} // namespace

LineEdit::LineEdit(EBoxDocument document, Measure measure, float scale, std::int32_t fieldWidth)
    : document(std::move(document)), measure(std::move(measure)), scale(scale), fieldWidth(std::max(fieldWidth, 0))
{
}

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
        if (caret != anchor)
            removeSelection();
        else if (caret > 0 && document.remove(caret - 1, 1) == 1)
            anchor = --caret;
        reveal();
        return true;
    case VK_DELETE:
        if (caret != anchor)
            removeSelection();
        else
            document.remove(caret, 1);
        reveal();
        return true;
    case VK_A:
        if (!ctrl)
            return false;
        anchor = 0;
        caret = document.getLength();
        reveal();
        return true;
    case VK_V:
    case VK_INSERT:
        if ((keyCode == VK_V && modifiers == CTRL) || (keyCode == VK_INSERT && modifiers == SHIFT)) {
            if (clipboard)
                type(clipboard());
            return true;
        }
        return false;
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

std::int32_t LineEdit::wordLeft() const
{
    const std::u32string chars = characters(document.getText());
    auto i = static_cast<std::size_t>(caret);
    while (i > 0 && isSpace(chars[i - 1]))
        --i;
    while (i > 0 && !isSpace(chars[i - 1]))
        --i;
    return static_cast<std::int32_t>(i);
}

std::int32_t LineEdit::wordRight() const
{
    const std::u32string chars = characters(document.getText());
    auto i = static_cast<std::size_t>(caret);
    while (i < chars.size() && !isSpace(chars[i]))
        ++i;
    while (i < chars.size() && isSpace(chars[i]))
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
