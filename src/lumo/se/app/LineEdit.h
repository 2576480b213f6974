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

    // The platform's clipboard: read gives its text (empty when it holds none), write replaces it. Either may
    // be empty, and the keys that need it then do nothing.
    struct Clipboard {
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
    };

    // fieldWidth in surface pixels; scale is the surface's horizontal scale (logical to surface). A concealed
    // field (a password) gives nothing to the clipboard.
    LineEdit(EBoxDocument document, Measure measure, float scale, std::int32_t fieldWidth, bool concealed = false);

    // The field opens on text: all of it selected, the caret at its end.
    void fill(std::string_view text);

    // A key press, with the desktop key code and the older modifier masks: caret moves (Left, Right, Home, End;
    // with Ctrl by words), Shift with them extends the selection, Backspace and Delete (a character, with Ctrl
    // a word, or the selection), Ctrl+A selects all, Ctrl+C and Ctrl+Insert copy the selection, Ctrl+X and
    // Shift+Delete cut it, Ctrl+V and Shift+Insert paste. True when the key was one of them.
    bool press(std::int32_t keyCode, std::int32_t modifiers, const Clipboard& clipboard);
    // Typed or pasted text replaces the selection, under the document's rules.
    void type(std::string_view text);
    // A mouse press (or, with extend, a drag) at x surface pixels from the field's left edge puts the caret at
    // the nearest character boundary.
    void pointTo(std::int32_t x, bool extend);
    // A double click at x surface pixels from the field's left edge selects the word under it (or the run of
    // spaces or of punctuation), the caret at its end.
    void selectWordAt(std::int32_t x);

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
    // Removes from the caret to position, or the selection when there is one.
    void removeTo(std::int32_t position);
    std::string selectedText() const;
    void copy(const Clipboard& clipboard) const;
    void cut(const Clipboard& clipboard);
    void paste(const Clipboard& clipboard);
    std::int32_t wordLeft() const;
    std::int32_t wordRight() const;
    float surfaceX(std::int32_t index) const;
    void reveal();

    EBoxDocument document;
    Measure measure;
    float scale;
    std::int32_t fieldWidth;
    bool concealed;
    std::int32_t caret = 0;
    // The fixed end of the selection; equal to caret when nothing is selected.
    std::int32_t anchor = 0;
    std::int32_t scroll = 0;
};

} // namespace lumo::se::app
