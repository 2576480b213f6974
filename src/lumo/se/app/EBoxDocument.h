#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::se::app {

// The text of the native entry field with the edit box's input rules: a maximum length in characters (below 0:
// none) and the capitals mode. Inserted text is cut to what still fits; when nothing fits the insertion is
// refused. Offsets and counts are characters (code points); the text is UTF-8.
class EBoxDocument {
public:
    EBoxDocument(std::int32_t maxLength, bool caps) : maxLength(maxLength), caps(caps) {}

    // Replaces the whole text, bypassing the rules (the box's own text when the field opens).
    void setText(std::string_view text);
    const std::string& getText() const { return text; }
    // In characters.
    std::int32_t getLength() const { return length; }

    // Inserts text at offset (clamped to the text) under the rules; returns how many characters went in, 0
    // when the insertion was refused or text was empty. Line feeds become spaces (the field has one line) and
    // other control characters are dropped.
    std::int32_t insertString(std::int32_t offset, std::string_view inserted);
    // Removes count characters from offset (both clamped to the text); returns how many went.
    std::int32_t remove(std::int32_t offset, std::int32_t count);

    std::int32_t getMaxLength() const { return maxLength; }
    bool isCaps() const { return caps; }

private:
    std::size_t byteOffset(std::int32_t index) const;

    std::int32_t maxLength;
    bool caps;
    std::string text;
    std::int32_t length = 0;
};

} // namespace lumo::se::app
