#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumo::util {

// Text in the engine is UTF-8. Character counts and indexes are code points; the id hash runs over UTF-16 code
// units so that ids match the ones game data was written against.
class Utf8 {
public:
    // The replacement character that a malformed byte decodes to.
    static constexpr char32_t replacement = 0xFFFD;

    // Number of code points; a malformed byte counts as one character, as U+FFFD would.
    static std::size_t length(std::string_view text);

    // Byte offset of the code point at index, or text.size() past the end.
    static std::size_t offsetOf(std::string_view text, std::size_t index);

    // The code point starting at byte offset pos, advancing pos past it; a malformed sequence gives
    // U+FFFD and advances by one byte. pos must be below text.size().
    static char32_t decode(std::string_view text, std::size_t& pos);

    // The longest UTF-8 form of one code point.
    static constexpr std::size_t maxBytes = 4;

    // Appends the UTF-8 form of c (U+FFFD for a surrogate or a value beyond U+10FFFF).
    static void append(std::string& out, char32_t c);
    // The same form written at out, which has room for maxBytes; returns the end. For a reader filling a
    // buffer of its own.
    static char* encode(char32_t c, char* out);

    // The UTF-8 text of one code point.
    static std::string fromCodePoint(char32_t c);

    // Letter case by the default rules: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters; other
    // code points are left as they are. Element names, locale ids and reference names are compared this way.
    static char32_t toUpper(char32_t c);
    static char32_t toLower(char32_t c);
    static std::string toUpper(std::string_view text);
    // The same into out, reusing its storage: a lookup that upper-cases a key per call allocates nothing.
    static void toUpper(std::string_view text, std::string& out);
    static std::string toLower(std::string_view text);

    // Equal ignoring letter case, code point by code point (upper-case forms equal, or lower-case forms equal).
    static bool equalsIgnoreCase(std::string_view a, std::string_view b)
    {
        // The readers compare every element name with the few they know, and most differ in the first letter:
        // two ASCII letters (or other ASCII characters) that differ ignoring case are answered here.
        if (!a.empty() && !b.empty() && asciiDiffer(static_cast<unsigned char>(a[0]), static_cast<unsigned char>(b[0])))
            return false;
        return equalsIgnoreCaseFully(a, b);
    }

    // h = 31 * h + unit over the UTF-16 code units of text, wrapping at 32 bits.
    static std::int32_t hash(std::string_view text) { return hash(text, 0); }
    // The same, h starting at seed: hash(b, hash(a)) is hash(a + b) when b does not start with a continuation byte
    // (a malformed end of a is one replacement unit per byte either way), so a text written in pieces can be
    // hashed without being put together.
    static std::int32_t hash(std::string_view text, std::int32_t seed)
    {
        // Ids and attribute texts are nearly always ASCII, where a byte is its own unit. A short text is hashed
        // here, inline (a constant piece folds to a multiply and an add), up to its first other byte; a longer
        // one eight bytes at a time. Decoding looks only forward, so a rest hashes as within the whole text.
        if (text.size() >= 8)
            return hashLong(text, seed);
        auto h = static_cast<std::uint32_t>(seed); // unsigned: the wrap-around is intended
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x80)
                return hashDecoded(text.substr(i), h);
            h = 31 * h + byte;
        }
        return static_cast<std::int32_t>(h);
    }

    template <class F>
    static void forEachCodePoint(std::string_view text, F&& f)
    {
        std::size_t pos = 0;
        while (pos < text.size())
            f(decode(text, pos));
    }

private:
    static bool asciiDiffer(unsigned char x, unsigned char y)
    {
        if ((x | y) >= 0x80)
            return false;
        if (x >= 'A' && x <= 'Z')
            x += 0x20;
        if (y >= 'A' && y <= 'Z')
            y += 0x20;
        return x != y;
    }
    static bool equalsIgnoreCaseFully(std::string_view a, std::string_view b);
    // hash of a text of eight bytes or more.
    static std::int32_t hashLong(std::string_view text, std::int32_t seed);
    // hash's rest, code point by code point, h starting at seed.
    static std::int32_t hashDecoded(std::string_view text, std::uint32_t seed);
};

} // namespace lumo::util
