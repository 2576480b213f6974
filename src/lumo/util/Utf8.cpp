/*
 * Converts between UTF-8 bytes and code points, and builds case mapping, case-blind comparison and
 * hashing on that conversion. The text-wide functions reach decode through forEachCodePoint or
 * their own loop, with a byte offset that decode moves forward by at least one, so a walk ends
 * even on malformed input. Upper-casing, comparison and hashing first run over plain ASCII bytes
 * and hand the rest to decoding at the first byte of 0x80 or more. Nothing is kept between calls.
 */
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumo::util {

namespace {

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

} // namespace

char32_t Utf8::decode(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra;
    char32_t c;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
        ++pos;
        return replacement;
    }
    for (int i = 1; i <= extra; ++i) {
        // The size test comes first, so a sequence cut off by the end of text is malformed rather
        // than read past it.
        if (pos + i >= text.size() || !isContinuation(static_cast<unsigned char>(text[pos + i]))) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2
            // 41 gives U+FFFD, then 'A'.
            ++pos;
            return replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with c = 2, becomes 0x82, then
        // 0x20AC.
        c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are malformed.
    if (c < min || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++pos;
        return replacement;
    }
    pos += extra + 1;
    return c;
}

std::size_t Utf8::length(std::string_view text)
{
    std::size_t count = 0;
    forEachCodePoint(text, [&](char32_t) { ++count; });
    return count;
}

std::size_t Utf8::offsetOf(std::string_view text, std::size_t index)
{
    std::size_t pos = 0;
    // Code points vary in width, so the offset is found by walking from the start, at a cost that
    // grows with index. The test on pos keeps decode's precondition.
    for (std::size_t i = 0; i < index && pos < text.size(); ++i)
        decode(text, pos);
    return pos;
}

char* Utf8::encode(char32_t c, char* out)
{
    // Replaced before the width is chosen, so the result is never more than four bytes and decode
    // accepts it.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = replacement;
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

void Utf8::append(std::string& out, char32_t c)
{
    char bytes[maxBytes];
    out.append(bytes, encode(c, bytes));
}

std::string Utf8::fromCodePoint(char32_t c)
{
    std::string out;
    append(out, c);
    return out;
}

char32_t Utf8::toUpper(char32_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    // U+00F7 is the division sign, not a letter. U+00DF lies below the range and stays as it is.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    // The upper-case form lies outside Latin-1; subtracting 0x20 would give U+00DF, another
    // letter.
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs upper and lower case on neighbouring code points; the block shifts parity at
        // U+0139..U+0148 and U+0179..U+017E, and U+0131, U+0138, U+0149 and U+017F have no simple pair.
        const bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        // Outside the shifted runs the odd code point is lower case, U+0101 to U+0100; inside them
        // the even one is, U+013A to U+0139.
        if (evenLower ? (c % 2 == 0) : (c % 2 == 1))
            return c - 1;
        return c;
    }
    // Final sigma U+03C2 shares its capital U+03A3 with U+03C3; subtracting 0x20 would give the
    // unassigned U+03A2.
    if (c >= 0x3B1 && c <= 0x3C9)
        return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

char32_t Utf8::toLower(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    // Must precede the block below, whose parity rule would turn U+0178 into U+0179.
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        const bool evenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // U+0130 is left alone here too, since the parity rule would pair it with U+0131.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (evenLower ? (c % 2 == 1) : (c % 2 == 0))
            return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

std::string Utf8::toUpper(std::string_view text)
{
    std::string out;
    toUpper(text, out);
    return out;
}

// text must not view out's own storage, because out is cleared before text is read. The reserved
// size is only a start: a malformed byte grows to the three bytes of U+FFFD.
void Utf8::toUpper(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    // Names are nearly always ASCII, where a byte is its own code point: byte by byte up to the first other one.
    std::size_t ascii = 0;
    for (; ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80; ++ascii) {
        const char c = text[ascii];
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    forEachCodePoint(text.substr(ascii), [&](char32_t c) { append(out, toUpper(c)); });
}

std::string Utf8::toLower(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) { append(out, toLower(c)); });
    return out;
}

bool Utf8::equalsIgnoreCaseFully(std::string_view a, std::string_view b)
{
    // Element names are ASCII: compared byte by byte up to the first byte that is not, where both texts are at
    // the same character.
    std::size_t i = 0;
    const std::size_t common = std::min(a.size(), b.size());
    for (; i < common; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            break;
        if (x != y) {
            if (x >= 'A' && x <= 'Z')
                x += 0x20;
            if (y >= 'A' && y <= 'Z')
                y += 0x20;
            if (x != y)
                return false;
        }
    }
    if (i == common)
        return a.size() == b.size();
    // Separate offsets, since equal characters can differ in width: a malformed byte matches a
    // written U+FFFD, one byte against three.
    std::size_t j = i;
    while (i < a.size() && j < b.size()) {
        const char32_t x = decode(a, i);
        const char32_t y = decode(b, j);
        // Both directions are tried: U+03C2 and U+03C3 differ in lower case but share the capital
        // U+03A3.
        if (x != y && toUpper(x) != toUpper(y) && toLower(x) != toLower(y))
            return false;
    }
    return i == a.size() && j == b.size();
}

std::int32_t Utf8::hashLong(std::string_view text, std::int32_t seed)
{
    // 31 to the powers 0 … 8, wrapped at 32 bits.
    constexpr std::array<std::uint32_t, 9> pow31 = {1u,        31u,        961u,        29791u,     923521u,
                                                    28629151u, 887503681u, 1742810335u, 2487512833u};
    auto h = static_cast<std::uint32_t>(seed); // unsigned: the wrap-around is intended
    std::size_t i = 0;
    // Eight ASCII bytes at a time: h·31⁸ plus each byte times its power, products that do not wait for one another.
    for (; text.size() - i >= 8; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        // Tests the top bit of all eight bytes at once, whatever the byte order. On a hit, h and i
        // still stand at the block's start, so the loop below takes its leading ASCII bytes.
        if ((word & 0x8080808080808080U) != 0)
            break;
        std::uint32_t sum = h * pow31[8];
        // Equals eight steps of h = 31 * h + byte: the first byte is multiplied by 31 seven more
        // times, the last not at all.
        for (std::size_t k = 0; k < 8; ++k)
            sum += static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + k])) * pow31[7 - k];
        h = sum;
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80)
            return hashDecoded(text.substr(i), h);
        h = 31 * h + byte;
    }
    return static_cast<std::int32_t>(h);
}

std::int32_t Utf8::hashDecoded(std::string_view text, std::uint32_t seed)
{
    std::uint32_t h = seed;
    forEachCodePoint(text, [&](char32_t c) {
        // U+1F600 leaves 0xF600, which gives the units 0xD83D and 0xDE00.
        if (c >= 0x10000) { // outside the basic plane: a surrogate pair, two units
            c -= 0x10000;
            h = 31 * h + (0xD800 + (c >> 10));
            h = 31 * h + (0xDC00 + (c & 0x3FF));
        } else {
            h = 31 * h + c;
        }
    });
    return static_cast<std::int32_t>(h);
}

} // namespace lumo::util
