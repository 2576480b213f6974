#include "lumo/util/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

using lumo::util::Utf8;

namespace {

struct HashCase {
    const char* text;
    std::int32_t expected;
};

// Values computed from the UTF-16 definition; the long ones wrap during the computation.
constexpr HashCase hashCases[] = {
    {"", 0},
    {"a", 97},
    {"ab", 97 * 31 + 98},
    {"\xC3\xA9", 0xE9},                           // two bytes, one unit
    {"\xE2\x82\xAC", 0x20AC},                     // three bytes, one unit
    {"\xF0\x9F\x98\x80", (0xD83D * 31) + 0xDE00}, // one code point, two units
    {"hint.progress.bar", 1155311833},
    {"abcdefghijklmnopqrstuvwxyz0123456789", 1478768498},
    {R"(eventid="1" id="o12" obj.enable="o14" searchable="true" sid="name12" z="13")", -2061468845},
    {"id=\"o1\" sid=\"caf\xC3\xA9\"", 84539502}, // ASCII up to the last characters
    {"a\xF0\x9F\x98\x80"
     "b",
     57849694}, // a surrogate pair between ASCII
    {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1177014952},
    {"\xC3\xA9t\xC3\xA9 \xF0\x9D\x84\x9E.", -72980350},
    {"abcde\xC3\xA9"
     "fghijklmnop",
     385248421},                                      // not ASCII amid the first eight bytes
    {"0123456789abcdef\xF0\x9F\x98\x80", -564688373}, // a surrogate pair after sixteen ASCII bytes
    {"x\xFF", 'x' * 31 + 0xFFFD},                     // a malformed byte after ASCII: one replacement unit
    {"\xC3(", 0xFFFD * 31 + '('},                     // a cut-off sequence before ASCII
    {"ab\xE2\x82", 5080961},                          // cut off at the end: a replacement per byte
};

TEST(Utf8, HashMatchesUtf16Definition)
{
    for (const auto& c : hashCases)
        EXPECT_EQ(Utf8::hash(c.text), c.expected) << c.text;
}

// The definition itself, code point by code point: what any faster way of hashing must give, for any seed.
std::int32_t hashByCodePoints(std::string_view text, std::int32_t seed)
{
    auto h = static_cast<std::uint32_t>(seed);
    Utf8::forEachCodePoint(text, [&](char32_t c) {
        if (c >= 0x10000) {
            h = 31 * h + (0xD800 + ((c - 0x10000) >> 10));
            h = 31 * h + (0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            h = 31 * h + c;
        }
    });
    return static_cast<std::int32_t>(h);
}

TEST(Utf8, SeededHashMatchesTheCodePointDefinition)
{
    const std::int32_t seeds[] = {
        0, 1, -7, 12345, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    for (const auto& c : hashCases) {
        for (const std::int32_t seed : seeds)
            EXPECT_EQ(Utf8::hash(c.text, seed), hashByCodePoints(c.text, seed)) << c.text << " from " << seed;
    }
    EXPECT_EQ(Utf8::hash("\xC3\xA9", 12345), 382928);
    EXPECT_EQ(Utf8::hash("ok", -7), -3179);
}

// A text hashed in pieces, each piece's hash seeding the next, gives the whole text's hash, also when a piece ends
// in a malformed or cut-off code point and the next starts with ASCII.
TEST(Utf8, HashOfPiecesSeededInTurnIsTheHashOfTheWhole)
{
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"", ""},
        {"", "abc"},
        {"id", "=\"a\""},
        {"\xC3\xA9", "\xF0\x9F\x98\x80x"},
        {"a\xC3", "\""},         // cut off before the ASCII that follows
        {"\xF0\x9F", "=\"\xFF"}, // the same, a malformed byte after it
    };
    for (const Case& c : cases) {
        const std::string whole = std::string(c.first) + c.second;
        EXPECT_EQ(Utf8::hash(c.second, Utf8::hash(c.first)), Utf8::hash(whole)) << whole;
    }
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
    {"\xFF"
     "a",
     2, "invalid lead byte counts as one"},
    {"\xC3", 1, "truncated sequence counts as one"},
    {"\xE2\x82"
     "a",
     3, "each byte of a broken sequence counts as one"},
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

struct CaseCase {
    const char* text;
    const char* upper;
    const char* lower;
};

const CaseCase caseCases[] = {
    {"image", "IMAGE", "image"},
    {"Rotate.Anchor.X", "ROTATE.ANCHOR.X", "rotate.anchor.x"},
    {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"}, // é
    {"\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},                            // ß has no single upper case
    {"\xC5\x82\xC5\x81", "\xC5\x81\xC5\x81", "\xC5\x82\xC5\x82"},    // ł Ł (odd-lower run)
    {"\xC4\x85", "\xC4\x84", "\xC4\x85"},                            // ą
    {"\xCF\x82\xCE\xB1", "\xCE\xA3\xCE\x91", "\xCF\x82\xCE\xB1"},    // final sigma, alpha
    {"\xD0\xB4\xD1\x91", "\xD0\x94\xD0\x81", "\xD0\xB4\xD1\x91"},    // д ё
    {"\xC3\xB7", "\xC3\xB7", "\xC3\xB7"},                            // ÷ is no letter
};

TEST(Utf8, LetterCaseFollowsTheDefaultRules)
{
    for (const auto& c : caseCases) {
        EXPECT_EQ(Utf8::toUpper(c.text), c.upper) << c.text;
        EXPECT_EQ(Utf8::toLower(c.text), c.lower) << c.text;
    }
}

TEST(Utf8, EqualsIgnoreCase)
{
    EXPECT_TRUE(Utf8::equalsIgnoreCase("Include", "INCLUDE"));
    EXPECT_TRUE(Utf8::equalsIgnoreCase("\xC3\xA9", "\xC3\x89"));
    EXPECT_FALSE(Utf8::equalsIgnoreCase("en", "en_US"));
    EXPECT_FALSE(Utf8::equalsIgnoreCase("a-b", "a_b"));
    EXPECT_TRUE(Utf8::equalsIgnoreCase("", ""));
}

} // namespace
