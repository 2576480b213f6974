#include "lumo/util/NameHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using lumo::util::NameHash;

namespace {

// A name of the given length whose bytes all differ from their neighbours.
std::string nameOfLength(std::size_t length)
{
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
        name += static_cast<char>('a' + i % 26);
    return name;
}

// Tables take their slot from the low half of the hash and a check from the high one: a byte that changes only
// one half lets two names share a slot or pass each other's check.
TEST(NameHash, EveryByteChangesBothHalves)
{
    // Lengths around each way the bytes are read: up to three, four to seven, whole words and words with a rest.
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string name = nameOfLength(length);
        const std::uint64_t original = NameHash::of(name);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = name;
            changed[at] = '#';
            const std::uint64_t hash = NameHash::of(changed);
            EXPECT_NE(hash & 0xFFFFFFFFu, original & 0xFFFFFFFFu) << "length " << length << ", byte " << at;
            EXPECT_NE(hash >> 32, original >> 32) << "length " << length << ", byte " << at;
        }
    }
}

TEST(NameHash, LengthCounts)
{
    // Names that read the same words but differ in length, and bytes of zero that a shorter name reads as padding.
    const struct {
        std::string a;
        std::string b;
    } cases[] = {
        {"", std::string(1, '\0')},
        {"ab", std::string("ab\0", 3)},
        {"abcd", std::string("abcd\0\0\0\0", 8)},
        {"abcdefgh", std::string("abcdefgh\0", 9)},
        {"aaaaaaaa", "aaaaaaaaa"},
    };
    for (const auto& c : cases)
        EXPECT_NE(NameHash::of(c.a), NameHash::of(c.b)) << c.a.size() << " against " << c.b.size() << " bytes";
}

TEST(NameHash, SameTextSameHashWherever)
{
    // The hash reads the bytes of the view only, wherever they lie.
    const std::string text = "xx.mark.k12.k19.yy";
    EXPECT_EQ(NameHash::of(std::string_view(text).substr(3, 12)), NameHash::of("mark.k12.k19"));
}

} // namespace
