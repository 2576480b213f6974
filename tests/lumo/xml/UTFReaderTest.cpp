#include "lumo/xml/UTFReader.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

using lumo::core::IndexOutOfBoundsException;
using lumo::xml::UTFReader;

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
    {"\x80", u"\u0080"},                // a stray continuation byte stands for itself
    {"\xFF\xF8", u"\u00FF\u00F8"},      // so do the bytes that start no sequence
    {"\xC3", u"\u00FF"},                // the missing continuation byte counts as 0xFF
    {"\xE2\x82", u"\u20BF"},
    {"\xC3\x29", u"\u00E9"},            // continuation bytes are not checked: only their low six bits count
    {"\xF7\xBF\xBF\xBF", u"\uFFFD"},    // beyond U+10FFFF
    {"\xED\xA0\x80", u"\xD800"},        // an encoded surrogate comes out as that unit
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

} // namespace
