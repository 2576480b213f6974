/*
 * Checks the StringUtil functions that split, parse, replace and join text. The number parsers
 * have a strict grammar: what they accept is listed in tables with exact results, and what they
 * refuse in tables whose failure message must quote the text unchanged. Splitting into numbers
 * combines the two, so an empty piece, harmless to split itself, makes the number versions fail.
 * Text is handled as UTF-8 bytes, written as escapes where a character is not ASCII.
 */
#include "lumo/util/StringUtil.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Object.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using lumo::core::NullPointerException;
using lumo::core::NumberFormatException;
using lumo::util::StringUtil;
using Pieces = std::vector<std::string>;

// Serves two tests that read the delimiter differently: split takes it as one piece of text,
// splitByChars as a set of single characters.
struct SplitCase {
    const char* str;
    const char* delimiter;
    Pieces expected;
};

// The pieces are one more than the occurrences of the delimiter: "a;;b;" has three and gives four
// pieces, two of them empty. For the same reason an empty text gives one empty piece and not an
// empty list. In "a--b---c" the search goes on behind the two dashes it has used, so the third
// dash stays with c.
TEST(StringUtil, SplitKeepsEveryEmptyPiece)
{
    const SplitCase cases[] = {
        {"a;;b;", ";", {"a", "", "b", ""}},
        {"1 2  3", " ", {"1", "2", "", "3"}},
        {";", ";", {"", ""}},
        {"", ";", {""}},
        {"abc", ";", {"abc"}},
        {"a--b---c", "--", {"a", "b", "-c"}}, // occurrences do not overlap
        {"a.*b", ".*", {"a", "b"}},           // plain text, not a pattern
        {"aXbxc", "x", {"aXb", "c"}},         // case-sensitive
        {"\xC3\xA9;\xF0\x9F\x98\x80", ";", {"\xC3\xA9", "\xF0\x9F\x98\x80"}},
        {"abc", "", {"abc"}}, // an empty delimiter occurs nowhere
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::split(c.str, c.delimiter), c.expected)
            << '"' << c.str << "\" at \"" << c.delimiter << '"';
}

TEST(StringUtil, AbsentTextSplitsToAbsentButFailsElsewhere)
{
    // An optional passed to split gives an optional back, so absence is handed on. The other
    // functions return plain lists, which have no way to express absence, and throw instead.
    const std::optional<std::string> absent;
    EXPECT_FALSE(StringUtil::split(absent, ";").has_value());
    EXPECT_EQ(StringUtil::split(std::optional<std::string_view>("a;b"), ";"), (Pieces{"a", "b"}));
    EXPECT_THROW(StringUtil::split2Ints(absent, ","), NullPointerException);
    EXPECT_THROW(StringUtil::split2Floats(absent, ","), NullPointerException);
    EXPECT_THROW(StringUtil::splitByChars(absent, ","), NullPointerException);
}

TEST(StringUtil, SplitIntoNumbers)
{
    EXPECT_EQ(StringUtil::split2Ints("0x10,-2,7", ","), (std::vector<std::int32_t>{16, -2, 7}));
    // Hex colours with the top bit set must be accepted: 0xFF000000 is 4278190080, and less 2^32
    // that is -16777216.
    EXPECT_EQ(StringUtil::split2Ints("0xFF000000", ","), (std::vector<std::int32_t>{-16777216}));
    EXPECT_EQ(StringUtil::split2Floats("0.5 1e1 -2", " "), (std::vector<float>{0.5F, 10.0F, -2.0F}));
    // In a hex float the exponent is a power of two: 0x1.8 is 1.5, times 2^1 is 3.
    EXPECT_EQ(StringUtil::split2Floats("0x1.8p1;3f", ";"), (std::vector<float>{3.0F, 3.0F}));

    // An empty text is in the table because it splits into one empty piece, which is no number;
    // the result is a failure and not an empty list. A delimiter at the end fails for the same
    // reason.
    const struct {
        const char* str;
        const char* delimiter;
    } failing[] = {
        {"1 2  3", " "}, // the empty piece
        {"1.5,2", ","},
        {"", ","},
        {"1,", ","},
    };
    for (const auto& c : failing)
        EXPECT_THROW(StringUtil::split2Ints(c.str, c.delimiter), NumberFormatException) << c.str;
    EXPECT_THROW(StringUtil::split2Floats("1 2  3", " "), NumberFormatException);
    EXPECT_THROW(StringUtil::split2Floats("1,5", " "), NumberFormatException);
}

// Each separator stays at the end of the piece it closes, so joining the pieces gives the text
// back. In "a, b" the comma closes "a," and the space right after it closes a piece of its own.
// Nothing is added after a final separator, so here an empty text gives no pieces, unlike split.
// The literal before "b" is broken in two because b is a hex digit and would otherwise be read as
// part of the escape.
TEST(StringUtil, SplitByCharsKeepsSeparatorsAtPieceEnds)
{
    const SplitCase cases[] = {
        {"a, b", ", ", {"a,", " ", "b"}},
        {"ab cd,e", " ,", {"ab ", "cd,", "e"}},
        {"a,", ",", {"a,"}}, // no final empty piece
        {",,", ",", {",", ","}},
        {"", ",", {}},
        {"abc", "", {"abc"}},
        // A separator is a whole character: \xC3\xA8 (e grave) shares its lead byte with \xC3\xA9 (e acute).
        {"x\xC3\xA8y\xC3\xA9z", "\xC3\xA9", {"x\xC3\xA8y\xC3\xA9", "z"}},
        {"a\xE2\x80\xA6"
         "b",
         "\xE2\x80\xA6",
         {"a\xE2\x80\xA6", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::splitByChars(c.str, c.delimiter), c.expected) << '"' << c.str << '"';
}

struct LongCase {
    const char* text;
    std::int64_t expected;
};

// The sign comes after the prefix: 0x-1F is -31, while -0x10 is refused in the next test. The
// smallest value has a magnitude one larger than the largest, so a parser that builds a positive
// number first and negates it afterwards would fail on it.
TEST(StringUtil, ParseLongReadsDecimalOrLowerCaseHexPrefix)
{
    const LongCase cases[] = {
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"-42", -42},
        {"0x10", 16},
        {"0xaBcD", 0xABCD},
        {"0x-1F", -31},
        {"0x-10", -16},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"0x7FFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::max()},
        {"0x-8000000000000000", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::parseLong(c.text), c.expected) << c.text;
}

TEST(StringUtil, ParseLongRejectsEverythingElseNamingTheText)
{
    const char* const cases[] = {
        "",
        "-",
        "+5",
        " 5",
        "5 ",
        "-0x10",
        "0X10",
        "0x",
        "0x-",
        "1_000",
        "12a",
        "0x1g",
        "--1",
        "1.0",
        "9223372036854775808",  // one past the largest
        "-9223372036854775809", // one past the smallest
        "0x8000000000000000",
        "0x10000000000000000",
        "99999999999999999999999",
        "\xD9\xA3", // a digit, but not an ASCII one
    };
    for (const char* text : cases) {
        // Written out instead of using EXPECT_THROW because the message is checked too: it must
        // quote the text exactly as passed, spaces included. An exception of another type is not
        // caught here and fails the test.
        try {
            StringUtil::parseLong(text);
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const NumberFormatException& failure) {
            EXPECT_EQ(failure.getMessage(), "For input string: \"" + std::string(text) + "\"");
        }
    }
}

// The text is read as 64 bits and the upper half is dropped, so numbers outside the 32-bit range
// wrap and do not fail. 4294967296 is 2^32 and leaves 0; -2147483649 plus 2^32 is 2147483647.
TEST(StringUtil, ParseIntKeepsTheLowBits)
{
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"0xFFFFFFFF", -1},
        {"0x80000000", std::numeric_limits<std::int32_t>::min()},
        {"4294967296", 0},
        {"4294967295", -1},
        {"2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483649", std::numeric_limits<std::int32_t>::max()},
        {"0x7fffffff", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::parseInt(c.text), c.expected) << c.text;
    // Narrowing applies to what parseLong accepts; beyond 64 bits it still fails.
    EXPECT_THROW(StringUtil::parseInt("0x10000000000000000"), NumberFormatException);
}

struct FloatCase {
    const char* text;
    float expected;
};

// Whitespace around the number is skipped, and one type letter, f or d in either case, may follow
// without changing the type of the result. Overflow gives infinity and underflow gives zero;
// neither is an error. Even an exponent too long for any integer type must work out: with a zero
// in front of it the result is still 0.
TEST(StringUtil, ParseFloatReadsTheLiteralRule)
{
    const float inf = std::numeric_limits<float>::infinity();
    const FloatCase cases[] = {
        {"1.5e2", 150.0F},
        {" 2.5 ", 2.5F},
        {"\t\n2.5\r", 2.5F},
        {"3f", 3.0F},
        {"3F", 3.0F},
        {"3d", 3.0F},
        {"3D", 3.0F},
        {"+7", 7.0F},
        {"-7.25", -7.25F},
        {".5", 0.5F},
        {"5.", 5.0F},
        {"1.e1", 10.0F},
        {"1E-2", 0.01F},
        {"1e+2", 100.0F},
        {"0.1", 0.1F},
        {"0x1.8p1", 3.0F},
        {"0X1P-2", 0.25F},
        {"-0x.8p1f", -1.0F},
        {"0xAp0", 10.0F},
        {"Infinity", inf},
        {"-Infinity", -inf},
        {"+Infinity", inf},
        {"1e39", inf}, // beyond the largest float
        {"-1e99999999999999999999", -inf},
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
        {"1e-50", 0.0F}, // below half the smallest float
        {"0x1p-200", 0.0F},
        {"0e99999999999999999999", 0.0F},
        // A hair either side of halfway between 1 + 2^-23 and 1 + 2^-22: a detour through double would land
        // on the exact tie and round both to the even 1 + 2^-22.
        {"1.00000017881393432617187499", 1.0F + 0x1p-23F},
        {"1.00000017881393432617187501", 1.0F + 0x1p-22F},
        {"-Infinityd", -inf}, // the type letter may follow the words too
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::parseFloat(c.text), c.expected) << c.text;

    // Minus zero compares equal to zero, so the equality check in the loop could not see a lost
    // sign. The second text is too small for a float and must still keep its sign on the way to
    // zero.
    EXPECT_TRUE(std::signbit(StringUtil::parseFloat("-0")));
    EXPECT_TRUE(std::signbit(StringUtil::parseFloat("-1e-60")));
    // NaN is unequal to itself, so these texts cannot go in the table above. The sign is accepted
    // and makes no difference to the check.
    for (const char* nan : {"NaN", "-NaN", " NaN ", "NaNf"})
        EXPECT_TRUE(std::isnan(StringUtil::parseFloat(nan))) << nan;
}

// The words are case-sensitive, so "nan" and "Inf" fail. A hex number must have its exponent,
// which makes "0x1.8" malformed, and that exponent is written in decimal, which rules out "0x1pA".
// One type letter is the limit, and it cannot stand alone.
TEST(StringUtil, ParseFloatRejectsMalformedNamingTheText)
{
    const char* const cases[] = {
        "",
        " ",
        "1,5",
        ".",
        "-",
        "+-1",
        "e5",
        "1e",
        "1e+",
        "1.5.2",
        "1ee2",
        "1f2",
        "1ff",
        "f",
        "nan",
        "infinity",
        "Inf",
        "0x1.8",
        "0x",
        "0xp1",
        "0x1p",
        "0x1pA",
        "0x1.8p1.0",
        "1p1",
        "1 2",
        "0b1",
        "\xEF\xBC\x91", // a full-width digit one
    };
    for (const char* text : cases) {
        try {
            StringUtil::parseFloat(text);
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const NumberFormatException& failure) {
            EXPECT_EQ(failure.getMessage(), "For input string: \"" + std::string(text) + "\"");
        }
    }
}

// Short plain decimals (the settings of screen files) are read by one exact division; whatever the digits and
// the place of the point, the value must be the correctly rounded one that from_chars gives.
TEST(StringUtil, ShortDecimalsReadAsTheNearestValue)
{
    // Compares both precisions with from_chars on the same text. That function leaves its target
    // untouched when it cannot parse, and it takes no leading plus, whitespace or type letter, so
    // the texts given here must be plain decimals. The view may point into a temporary string,
    // which lives until the call is over.
    const auto expectNearest = [](std::string_view text) {
        float expectedFloat = 0;
        std::from_chars(text.data(), text.data() + text.size(), expectedFloat);
        EXPECT_EQ(StringUtil::parseFloat(text), expectedFloat) << text;
        double expectedDouble = 0;
        std::from_chars(text.data(), text.data() + text.size(), expectedDouble);
        EXPECT_EQ(StringUtil::parseDouble(text), expectedDouble) << text;
    };
    std::uint32_t state = 12345; // a fixed sequence of digit strings
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform and
        // a failing text turns up again in the next run.
        state = state * 1103515245u + 12345u;
        // At most seven digits, the most that the division reads exactly for a float.
        const std::string digits = std::to_string(state % 10000000u);
        // The top eight bits choose the place of the point, from 0 to the number of digits, both
        // included. With the digits 123, place 0 gives ".123" and place 3 gives "123.".
        const std::size_t point = (state >> 24) % (digits.size() + 1);
        expectNearest(digits.substr(0, point) + "." + digits.substr(point));
    }
    // Either side of the most digits the division reads exactly (7 for a float, 15 for a double), with the point
    // at either end or absent. One digit more and a division can round twice: 801713.08 and 83.6760821 as floats,
    // 96.13856630229847 as a double come out one step off that way.
    for (const char* text : {"1234567.",
                             ".1234567",
                             "9999999",
                             "12345678",
                             "1234567.8",
                             "0.0000001",
                             "16777216",
                             "16777217.",
                             "801713.08",
                             "83.6760821",
                             "123456789012345.",
                             ".123456789012345",
                             "9007199254740993",
                             "900719925474099.3",
                             "0.9007199254740993",
                             "96.13856630229847",
                             "5.",
                             ".5",
                             "0",
                             "00000000000000000.25"})
        expectNearest(text);
    EXPECT_EQ(StringUtil::parseFloat("0.000001"), 1e-6f);       // seven digits, six places
    EXPECT_EQ(StringUtil::parseFloat("0.0000000001"), 1e-10f);  // eleven digits: left to from_chars
    EXPECT_EQ(StringUtil::parseFloat("16777217"), 16777216.0f); // eight digits: left to from_chars
    EXPECT_TRUE(std::signbit(StringUtil::parseFloat("-0.0")));
}

TEST(StringUtil, ParseDoubleKeepsDoublePrecision)
{
    // Reading through a float first would give 0.10000000149011612, which differs from the double
    // 0.1.
    EXPECT_EQ(StringUtil::parseDouble("0.1"), 0.1);
    // 1 + 2^-52 is the next double after 1 and would be lost in a float. The d at the end is the
    // type letter; it cannot be a hex digit there, since the exponent is decimal.
    EXPECT_EQ(StringUtil::parseDouble("0x1.0000000000001p0d"), std::nextafter(1.0, 2.0));
    // Infinity as a float, but well within the range of a double; the next line goes beyond that
    // range too.
    EXPECT_EQ(StringUtil::parseDouble("1e39"), 1e39);
    EXPECT_EQ(StringUtil::parseDouble("-1e309"), -std::numeric_limits<double>::infinity());
    EXPECT_THROW(StringUtil::parseDouble("1,5"), NumberFormatException);
}

// Any text other than the word itself is false and nothing is an error, so a misspelt setting
// reads as false. Spaces are not trimmed, unlike with numbers: "true " is false.
TEST(StringUtil, ParseBooleanIsTrueOnlyForTrueInAnyCase)
{
    for (const char* text : {"true", "True", "TRUE", "tRuE"})
        EXPECT_TRUE(StringUtil::parseBoolean(text)) << text;
    for (const char* text : {"", "1", "yes", "t", "true ", " true", "truee", "false"})
        EXPECT_FALSE(StringUtil::parseBoolean(text)) << text;
    EXPECT_EQ(StringUtil::toString(true), "true");
    EXPECT_EQ(StringUtil::toString(false), "false");
}

// The search goes on behind the text just inserted. Replacing "a" by "ba" would otherwise find the
// new "a" again and never end, and "aaaa" with "aa" replaced by "a" would shrink to "a" instead of
// "aa". The match is plain text without regard to word ends, so "#12" becomes "one2".
TEST(StringUtil, ReplaceAllNeverSearchesInsertedText)
{
    const struct {
        const char* str;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "ba", "bababa"}, {"abc", "x", "y", "abc"},
        {"aaaa", "aa", "a", "aa"},    {"#1 and #12", "#1", "one", "one and one2"},
        {"abab", "ab", "", ""},       {"", "a", "b", ""},
        {"abc", "", "x", "abc"}, // an empty from occurs nowhere
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::replaceAll(c.str, c.from, c.to), c.expected) << c.str << " " << c.from;
}

// The smallest Object with a text form of its own, so that combine can be seen to call toString
// through the pointers.
class Named : public lumo::core::Object {
public:
    // In the initializer, the name inside the parentheses is the parameter, which hides the member
    // of the same name.
    explicit Named(std::string name) : name(std::move(name)) {}
    std::string toString() const override { return name; }

private:
    std::string name;
};

TEST(StringUtil, CombineJoinsTextForms)
{
    EXPECT_EQ(StringUtil::combine(std::vector<std::string>{}, ", "), "");
    EXPECT_EQ(StringUtil::combine(std::vector<std::string>{"a"}, ", "), "a");
    // An empty element still takes its place, so its two separators stand next to each other.
    EXPECT_EQ(StringUtil::combine(std::vector<std::string>{"a", "", "c"}, ", "), "a, , c");
    EXPECT_EQ(StringUtil::combine(std::vector<int>{1, -2}, ""), "1-2");
    // Elements of a vector of bool are read through proxy objects and not as real bools; they must
    // still come out as words and not as 1 and 0.
    EXPECT_EQ(StringUtil::combine(std::vector<bool>{true, false}, " "), "true false");

    const std::vector<std::shared_ptr<Named>> objects{std::make_shared<Named>("x"), std::make_shared<Named>("y")};
    EXPECT_EQ(StringUtil::combine(objects, "|"), "x|y");

    const std::vector<std::shared_ptr<Named>> withAbsent{std::make_shared<Named>("x"), nullptr};
    // An absent element is an error and does not turn into some placeholder text, for pointers and
    // for optionals alike.
    EXPECT_THROW(StringUtil::combine(withAbsent, "|"), NullPointerException);
    const std::vector<std::optional<std::string>> absentText{"a", std::nullopt};
    EXPECT_THROW(StringUtil::combine(absentText, "|"), NullPointerException);
}

} // namespace
