#pragma once

#include "lumo/se/app/EBoxDocument.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lumo::se::app {

// The single-line editing of the native entry field, apart from the platform: a document with the box's input
// rules, the caret, the selection and the horizontal scrolling that keeps the caret inside the field.
//
// The field lies over the box on the surface, so it is scale times as wide as the box's text area and its text
// is the box's text drawn scale times as large; it scrolls in surface pixels. The box draws in logical pixels,
// so the offset it is handed (logicalScroll) is the field's divided by the scale.
class LineEdit {
public:
    // The logical width of the first n characters of text, in the box's font.
    using Measure = std::function<std::int32_t(std::string_view text, std::int32_t n)>;
    // The platform's clipboard text, empty when it holds none.
    using Clipboard = std::function<std::string()>;

    // Desktop virtual-key codes and the older modifier masks the editing keys arrive with.
    static constexpr std::int32_t VK_BACK_SPACE = 8;
    static constexpr std::int32_t VK_END = 35;
    static constexpr std::int32_t VK_HOME = 36;
    static constexpr std::int32_t VK_LEFT = 37;
    static constexpr std::int32_t VK_RIGHT = 39;
    static constexpr std::int32_t VK_A = 65;
    static constexpr std::int32_t VK_V = 86;
    static constexpr std::int32_t VK_DELETE = 127;
    static constexpr std::int32_t VK_INSERT = 155;
    static constexpr std::int32_t SHIFT = 0x01;
    static constexpr std::int32_t CTRL = 0x02;

    // fieldWidth in surface pixels; scale is the surface's horizontal scale (logical to surface).
    LineEdit(EBoxDocument document, Measure measure, float scale, std::int32_t fieldWidth);

    // The field opens on text: all of it selected, the caret at its end.
    void fill(std::string_view text);

    // A key press: caret moves (Left, Right, Home, End; with Ctrl by words), Shift with them extends the
    // selection, Backspace and Delete (a character, or the selection), Ctrl+A selects all, Ctrl+V and
    // Shift+Insert paste. True when the key was one of them.
    bool press(std::int32_t keyCode, std::int32_t modifiers, const Clipboard& clipboard);
    // Typed or pasted text replaces the selection, under the document's rules.
    void type(std::string_view text);
    // A mouse press (or, with extend, a drag) at x surface pixels from the field's left edge puts the caret at
    // the nearest character boundary.
    void pointTo(std::int32_t x, bool extend);

    const std::string& getText() const { return document.getText(); }
    std::int32_t getLength() const { return document.getLength(); }
    std::int32_t getCaret() const { return caret; }
    std::int32_t getSelectionStart() const { return caret < anchor ? caret : anchor; }
    std::int32_t getSelectionEnd() const { return caret < anchor ? anchor : caret; }
    // Surface pixels the text is scrolled to the left.
    std::int32_t getScroll() const { return scroll; }
    // The same in the box's logical pixels.
    std::int32_t logicalScroll() const;
    std::int32_t getFieldWidth() const { return fieldWidth; }

private:
    void moveTo(std::int32_t position, bool extend);
    void removeSelection();
    std::int32_t wordLeft() const;
    std::int32_t wordRight() const;
    float surfaceX(std::int32_t index) const;
    void reveal();

    EBoxDocument document;
    Measure measure;
    float scale;
    std::int32_t fieldWidth;
    std::int32_t caret = 0;
    // The fixed end of the selection; equal to caret when nothing is selected.
    std::int32_t anchor = 0;
    std::int32_t scroll = 0;
};

} // namespace lumo::se::app
