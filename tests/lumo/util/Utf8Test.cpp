#include "lumo/util/Utf8.h"

#include <gtest/gtest.h>

using lumo::util::Utf8;

namespace {

struct HashCase {
    const char* text;
    std::int32_t expected;
};

// Values computed from the UTF-16 definition; the last one wraps during the computation.
constexpr HashCase hashCases[] = {
    {"", 0},
    {"a", 97},
    {"ab", 97 * 31 + 98},
    {"\xC3\xA9", 0xE9},                                 // two bytes, one unit
    {"\xF0\x9F\x98\x80", (0xD83D * 31) + 0xDE00},      // one code point, two units
    {"hint.progress.bar", 1155311833},
};

TEST(Utf8, HashMatchesUtf16Definition)
{
    for (const auto& c : hashCases)
        EXPECT_EQ(Utf8::hash(c.text), c.expected) << c.text;
}

struct LengthCase {
    const char* text;
    std::size_t length;
    const char* why;
};

const LengthCase lengthCases[] = {
    {"", 0, "empty"},
    {"abc", 3, "ASCII"},
    {"a\xC3\xA9z", 3, "two-byte sequence"},
    {"\xE2\x82\xAC", 1, "three-byte sequence"},
    {"\xF0\x9F\x98\x80!", 2, "four-byte sequence"},
    {"\xFF" "a", 2, "invalid lead byte counts as one"},
    {"\xC3", 1, "truncated sequence counts as one"},
    {"\xE2\x82" "a", 3, "each byte of a broken sequence counts as one"},
    {"\xC0\xAF", 2, "overlong form is malformed"},
    {"\xED\xA0\x80", 3, "encoded surrogate is malformed"},
};

TEST(Utf8, LengthCountsCodePoints)
{
    for (const auto& c : lengthCases)
        EXPECT_EQ(Utf8::length(c.text), c.length) << c.why;
}

TEST(Utf8, OffsetOfWalksCodePoints)
{
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80z";
    EXPECT_EQ(Utf8::offsetOf(text, 0), 0u);
    EXPECT_EQ(Utf8::offsetOf(text, 1), 1u);
    EXPECT_EQ(Utf8::offsetOf(text, 2), 3u);
    EXPECT_EQ(Utf8::offsetOf(text, 3), 7u);
    EXPECT_EQ(Utf8::offsetOf(text, 4), text.size());
    EXPECT_EQ(Utf8::offsetOf(text, 99), text.size());
}

TEST(Utf8, AppendRoundTripsAndReplacesInvalidValues)
{
    for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
        const std::string text = Utf8::fromCodePoint(c);
        std::size_t pos = 0;
        EXPECT_EQ(Utf8::decode(text, pos), c);
        EXPECT_EQ(pos, text.size());
    }
    EXPECT_EQ(Utf8::fromCodePoint(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8::fromCodePoint(0x110000), "\xEF\xBF\xBD");
}

} // namespace
