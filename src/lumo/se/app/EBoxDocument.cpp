/*
 * Keeps the UTF-8 text together with a cached count of its code points, so limits and offsets are
 * checked in characters and turned into bytes just before the string is edited. Each edit has to
 * change text and length together, because later clamping relies on that count.
 */
#include "lumo/se/app/EBoxDocument.h"

#include "lumo/util/Utf8.h"

#include <algorithm>

namespace lumo::se::app {

using util::Utf8;

void EBoxDocument::setText(std::string_view value)
{
    text.assign(value);
    length = static_cast<std::int32_t>(Utf8::length(text));
}

// Clamping to 0..length means an offset outside the text lands on its start or end.
std::size_t EBoxDocument::byteOffset(std::int32_t index) const
{
    return Utf8::offsetOf(text, static_cast<std::size_t>(std::clamp(index, 0, length)));
}

std::int32_t EBoxDocument::insertString(std::int32_t offset, std::string_view inserted)
{
    // What the field may hold: one line of printable characters.
    std::u32string chars;
    Utf8::forEachCodePoint(inserted, [&chars](char32_t c) {
        if (c == U'\n')
            chars.push_back(U' ');
        else if (c >= 0x20 && c != 0x7F)
            chars.push_back(c);
    });
    // With maxLength 5 and length 3, room is 2, so "abc" is cut to "ab".
    if (maxLength >= 0) {
        const auto room = static_cast<std::size_t>(std::max(maxLength - length, 0));
        if (chars.size() > room)
            chars.resize(room);
    }
    std::string fitting;
    for (const char32_t c : chars)
        Utf8::append(fitting, c);
    if (caps)
        fitting = Utf8::toUpper(fitting);
    const auto count = static_cast<std::int32_t>(Utf8::length(fitting));
    // Upper-casing may lengthen the text (one letter becoming two): then it is refused whole.
    if (count == 0 || (maxLength >= 0 && length + count > maxLength))
        return 0;
    // The byte position is found while length still describes the old text.
    text.insert(byteOffset(offset), fitting);
    length += count;
    return count;
}

std::int32_t EBoxDocument::remove(std::int32_t offset, std::int32_t count)
{
    // With length 5, offset 3 and count 10, from is 3 and to is 5, so 2 is returned.
    const std::int32_t from = std::clamp(offset, 0, length);
    const std::int32_t to = from + std::clamp(count, 0, length - from);
    const std::size_t begin = byteOffset(from);
    text.erase(begin, byteOffset(to) - begin);
    length -= to - from;
    return to - from;
}

} // namespace lumo::se::app
