#include "lumo/xml/UTFReader.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>

using lumo::core::IndexOutOfBoundsException;
using lumo::xml::UTFReader;
using namespace std::string_view_literals;

namespace {

std::u16string decodeAll(const std::string& bytes, std::int32_t step = 64)
{
    std::istringstream stream(bytes);
    UTFReader reader(stream, static_cast<std::int64_t>(bytes.size()));
    std::array<char16_t, 64> buffer{};
    std::u16string out;
    for (;;) {
        const std::int32_t n = reader.read(buffer, 0, step);
        if (n == 0)
            break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

struct DecodeCase {
    const char* bytes;
    std::u16string units;
};

const DecodeCase decodeCases[] = {
    {"a<", u"a<"},
    {"\xC3\xA9", u"\u00E9"},
    {"\xE2\x82\xAC", u"\u20AC"},
    {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"\x80", u"\u0080"},           // a stray continuation byte stands for itself
    {"\xFF\xF8", u"\u00FF\u00F8"}, // so do the bytes that start no sequence
    {"\xC3", u"\u00FF"},           // the missing continuation byte counts as 0xFF
    {"\xE2\x82", u"\u20BF"},
    {"\xC3\x29", u"\u00E9"},         // continuation bytes are not checked: only their low six bits count
    {"\xF7\xBF\xBF\xBF", u"\uFFFD"}, // beyond U+10FFFF
    {"\xED\xA0\x80", u"\xD800"},     // an encoded surrogate comes out as that unit
};

TEST(UTFReader, DecodesBytesByLaxUtf8Rules)
{
    for (const auto& c : decodeCases)
        EXPECT_EQ(decodeAll(c.bytes), c.units) << c.bytes;
}

TEST(UTFReader, SplitsASurrogatePairWithoutLosingAUnit)
{
    EXPECT_EQ(decodeAll("x\xF0\x9F\x98\x80y", 1), u"x\xD83D\xDE00y");
    EXPECT_EQ(decodeAll("x\xF0\x9F\x98\x80y", 2), u"x\xD83D\xDE00y");
}

TEST(UTFReader, ProgressCountsBytesTaken)
{
    std::string bytes(200, 'a');
    bytes.replace(10, 3, "\xE2\x82\xAC");
    std::istringstream stream(bytes);
    UTFReader reader(stream, 200);
    std::array<char16_t, 300> buffer{};
    EXPECT_EQ(reader.getProgress(), 0.0f);
    EXPECT_EQ(reader.read(buffer, 0, 11), 11);
    EXPECT_EQ(reader.getReaded(), 13);
    EXPECT_EQ(reader.read(buffer, 0, 300), 187);
    EXPECT_EQ(reader.getProgress(), 1.0f);
    EXPECT_EQ(reader.read(buffer, 0, 300), 0);

    std::istringstream unsized("abc");
    UTFReader noSize(unsized, 0);
    EXPECT_EQ(noSize.read(buffer, 0, 300), 3);
    EXPECT_EQ(noSize.getProgress(), 0.0f);
}

TEST(UTFReader, SizeFromTheStreamAndClose)
{
    std::istringstream stream("abcd");
    UTFReader reader(stream);
    std::array<char16_t, 4> buffer{};
    EXPECT_EQ(reader.read(buffer, 1, 2), 2);
    EXPECT_EQ(buffer[1], u'a');
    EXPECT_EQ(reader.getProgress(), 0.5f);
    reader.close();
    EXPECT_EQ(reader.read(buffer, 0, 4), 0);
}

TEST(UTFReader, RejectsRangesOutsideTheBuffer)
{
    std::istringstream stream("abcd");
    UTFReader reader(stream);
    std::array<char16_t, 4> buffer{};
    EXPECT_THROW(reader.read(buffer, 3, 2), IndexOutOfBoundsException);
    EXPECT_THROW(reader.read(buffer, -1, 1), IndexOutOfBoundsException);
    EXPECT_THROW(reader.read(buffer, 0, -1), IndexOutOfBoundsException);
    EXPECT_EQ(reader.getReaded(), 0);
}

std::string utf8All(std::string_view bytes)
{
    std::istringstream stream{std::string(bytes)};
    UTFReader reader(stream, static_cast<std::int64_t>(bytes.size()));
    std::string out;
    for (std::string_view piece; !(piece = reader.readUtf8()).empty();)
        out += piece;
    EXPECT_EQ(reader.getReaded(), static_cast<std::int64_t>(bytes.size())) << bytes;
    return out;
}

struct Utf8Case {
    std::string_view bytes;
    std::string_view expected;
};

// What the XML library is fed: the characters of the lax rules above in UTF-8. Well-formed input comes out as it
// went in; everything else as the characters the lax rules make of it, surrogate units paired where they can be.
const Utf8Case utf8Cases[] = {
    {"a<\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80>"sv, "a<\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80>"sv},
    {"\x80"sv, "\xC2\x80"sv}, // a stray byte is the character of its code
    {"\xFF\xF8"sv, "\xC3\xBF\xC3\xB8"sv},
    {"\xC3"sv, "\xC3\xBF"sv},           // the missing continuation byte counts as 0xFF
    {"\xC3\x29"sv, "\xC3\xA9"sv},       // only the low six bits of a continuation byte count
    {"ok\xE9ok"sv, "ok\xE9\xAF\xAB"sv}, // a Latin-1 byte takes the next two bytes: U+9BEB
    {"\xC0\x80"sv, "\0"sv},             // an overlong form is the character it spells
    {"\xE0\x80\xAF"sv, "/"sv},
    {"\xF4\x90\x80\x80"sv, "\xEF\xBF\xBD"sv},                 // beyond U+10FFFF
    {"\xED\xA0\xBD\xED\xB8\x80"sv, "\xF0\x9F\x98\x80"sv},     // a pair written as two halves is one character
    {"\xED\xA0\x80x"sv, "\xEF\xBF\xBDx"sv},                   // a lone high half
    {"\xED\xA0\x80"sv, "\xEF\xBF\xBD"sv},                     // ... also at the end of the input
    {"\xED\xB0\x80"sv, "\xEF\xBF\xBD"sv},                     // a lone low half
    {"\xF0\x8D\xA0\x80\xC3\xA9"sv, "\xEF\xBF\xBD\xC3\xA9"sv}, // a high half spelt in four bytes
};

TEST(UTFReader, ReadsUtf8ByTheSameLaxRules)
{
    for (const auto& c : utf8Cases)
        EXPECT_EQ(utf8All(c.bytes), c.expected) << c.bytes;
}

// The reader takes the stream a buffer at a time; a character cut by the end of one buffer is whole in the output.
TEST(UTFReader, ReadsUtf8AcrossItsBuffer)
{
    for (std::size_t lead : {4093u, 4094u, 4095u, 4096u, 8190u}) {
        const std::string text(lead, 'a');
        EXPECT_EQ(utf8All(text + "\xE2\x82\xAC!"), text + "\xE2\x82\xAC!") << lead;
        EXPECT_EQ(utf8All(text + "\xF0\x9F\x98\x80!"), text + "\xF0\x9F\x98\x80!") << lead;
        EXPECT_EQ(utf8All(text + "\xE9ok"), text + "\xE9\xAF\xAB") << lead;
        EXPECT_EQ(utf8All(text + "\xED\xA0\xBD\xED\xB8\x80"), text + "\xF0\x9F\x98\x80") << lead;
        EXPECT_EQ(utf8All(text + "\xE2\x82"), text + "\xE2\x82\xBF") << lead;
    }
}

TEST(UTFReader, ReadUtf8CountsProgressAndStopsWhenClosed)
{
    const std::string bytes = std::string(5000, 'a') + "\x80";
    std::istringstream stream(bytes);
    UTFReader reader(stream, static_cast<std::int64_t>(bytes.size()));
    std::size_t total = reader.readUtf8().size();
    EXPECT_GT(total, 0u);
    EXPECT_EQ(reader.getReaded(), static_cast<std::int64_t>(total)); // every byte handed out was taken
    while (total < bytes.size() + 1) {
        const std::size_t n = reader.readUtf8().size();
        ASSERT_GT(n, 0u);
        total += n;
    }
    EXPECT_EQ(reader.getProgress(), 1.0f);
    EXPECT_TRUE(reader.readUtf8().empty());

    std::istringstream again(bytes);
    UTFReader closed(again, static_cast<std::int64_t>(bytes.size()));
    closed.close();
    EXPECT_TRUE(closed.readUtf8().empty());
    EXPECT_EQ(closed.getReaded(), 0);
}

} // namespace
