/*
 * Exercises a vector of keyed entries that put and add keep in ascending signed key order, which
 * is what lets lookups search it. The tests fill a map in scrambled order, read the stored order
 * back through keysOf, and read single entries by key or by index. Operations that go by index,
 * insert and setValue, can break that order, and two tests pin down what happens then. Each test
 * builds its own map, so they share no state and can run in any order.
 */
#include "lumo/util/HashVector.h"

#include "lumo/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace lumo::util {
namespace {

using core::IndexOutOfBoundsException;
using core::NullPointerException;

// A value with a chosen hash code, for the operations that key by hashCode.
class Value : public core::Object {
public:
    explicit Value(std::int32_t hash) : hash(hash) {}
    std::int32_t hashCode() const override { return hash; }
    // Also serves as a label: a test stores value(3) under some key and later reads the 3 back to
    // tell which object it got.
    std::int32_t hash;
};

using Map = HashVector<Value>;

std::shared_ptr<Value> value(std::int32_t hash = 0)
{
    return std::make_shared<Value>(hash);
}

// Lists the keys in stored order without sorting them, so comparing the result checks the order
// itself. It dereferences each entry, so the map must not hold a null one.
std::vector<std::int32_t> keysOf(const Map& map)
{
    std::vector<std::int32_t> result;
    for (const auto& entry : map.toVector())
        result.push_back(entry->key);
    return result;
}

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

TEST(HashVector, GetOfAnAbsentKeyIsNull)
{
    Map map;
    EXPECT_EQ(map.get(0), nullptr);
    map.put(5, value());
    // 4 and 6 lie on either side of the only key, so the search runs out once below it and once
    // above it.
    EXPECT_EQ(map.get(4), nullptr);
    EXPECT_EQ(map.get(6), nullptr);
    EXPECT_EQ(map.remove(6), nullptr);
}

TEST(HashVector, PutReplacesInPlaceAndRemoveDropsTheEntry)
{
    Map map;
    // Both have hash code 0 and differ only in address, so the comparisons below tell which object
    // is stored.
    const auto first = value();
    const auto second = value();
    EXPECT_EQ(map.put(7, first), nullptr);
    EXPECT_EQ(map.put(-3, value()), nullptr);
    EXPECT_EQ(map.put(12, value()), nullptr);
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{-3, 7, 12}));

    EXPECT_EQ(map.put(7, second), first);
    EXPECT_EQ(map.get(7), second);
    EXPECT_EQ(map.size(), 3);

    EXPECT_EQ(map.remove(7), second);
    EXPECT_EQ(map.get(7), nullptr);
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{-3, 12}));
}

TEST(HashVector, KeysFarApartOrderBySignedValue)
{
    // A wrapping difference would put 2147483647 before -2 (their difference wraps negative).
    Map map;
    map.put(intMax, value(1));
    map.put(-2, value(2));
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{-2, intMax}));
    EXPECT_EQ(map.get(intMax)->hash, 1);
    EXPECT_EQ(map.get(-2)->hash, 2);

    // The extremes are the hardest pair: intMin - intMax wraps to 1, which would put the smallest
    // key last.
    map.put(intMin, value(3));
    map.put(0, value(4));
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{intMin, -2, 0, intMax}));
    EXPECT_EQ(map.get(intMin)->hash, 3);
}

TEST(HashVector, EveryRandomKeyIsFound)
{
    // Like random stream serial numbers: spread over the whole 32-bit range.
    std::mt19937 random(20240611);
    std::vector<std::int32_t> keys;
    Map map;
    for (int i = 0; i < 2000; ++i) {
        // Draws of 2^31 and above turn negative, so keys of both signs are mixed.
        const auto key = static_cast<std::int32_t>(random());
        keys.push_back(key);
        map.put(key, value(key));
    }
    for (const std::int32_t key : keys) {
        const auto found = map.get(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found->hash, key);
    }
    const auto inOrder = keysOf(map);
    EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end()));
    // Removing the even positions must leave the odd ones findable. This needs keys without
    // repeats, since one at both an even and an odd position would be gone; the fixed seed gives
    // the same keys on each run.
    for (std::size_t i = 0; i < keys.size(); i += 2)
        EXPECT_NE(map.remove(keys[i]), nullptr) << keys[i];
    for (std::size_t i = 1; i < keys.size(); i += 2)
        EXPECT_NE(map.get(keys[i]), nullptr) << keys[i];
}

// The range runs from index from to index to, both included: key 40 is found at 3 with to = 3. An
// absent key gives -1.
struct FindCase {
    std::int32_t key;
    std::int32_t from;
    std::int32_t to;
    std::int32_t expected;
};

// Over keys 10, 20, 30, 40.
const FindCase findEqCases[] = {
    {10, 0, 3, 0},  {40, 0, 3, 3},  {30, 0, 3, 2},  {5, 0, 3, -1},
    {25, 0, 3, -1}, {45, 0, 3, -1}, {10, 1, 3, -1}, // outside the range
    {20, 2, 1, 2},                                  // an empty range gives from
};

TEST(HashVector, FindEqSearchesTheRange)
{
    Map map;
    // Put out of order, so the expected indices are sorted positions: 30 goes in first but ends at
    // index 2.
    for (const std::int32_t key : {30, 10, 40, 20})
        map.put(key, value());
    for (const auto& c : findEqCases)
        EXPECT_EQ(map.findEq(c.key, c.from, c.to), c.expected) << c.key << " in " << c.from << ".." << c.to;
    // 25 belongs between 20 at index 1 and 30 at index 2, so 2 is where it would go in. Only the
    // probe's key matters; its value may be null.
    EXPECT_EQ(map.findLess(std::make_shared<Map::Element>(25, nullptr), 0, 3), 2);
}

TEST(HashVector, KeyObjectsActThroughTheirHashCode)
{
    Map map;
    const auto keyObject = value(42);
    // Its own hash code is 0, so finding it under 42 shows that the key object's code was used and
    // not the value's.
    const auto stored = value();
    EXPECT_EQ(map.put(keyObject, stored), nullptr);
    EXPECT_EQ(map.get(42), stored);
    EXPECT_EQ(map.get(value(42)), stored) << "any object with that hash code finds it";
    EXPECT_TRUE(map.remove(keyObject));
    EXPECT_FALSE(map.remove(keyObject));
    EXPECT_THROW(map.get(Map::KeyObject()), NullPointerException);
}

TEST(HashVector, ElementsAndValuesKeyedByHashCode)
{
    Map map;
    // Given a value alone, the element takes its key from the value's hash code, here 9.
    map.add(std::make_shared<Map::Element>(value(9)));
    map.add(std::make_shared<Map::Element>(3, value()));
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{3, 9}));

    // Key 3 becomes 100 and stays ahead of 9, so the order that key searches rely on is gone; from
    // here the test goes by index.
    map.setValue(0, value(100)); // re-keyed in place, not moved
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{100, 9}));
    EXPECT_EQ(map.getValue(0)->hash, 100);
    EXPECT_THROW(map.getValue(2), IndexOutOfBoundsException);
    EXPECT_THROW(map.setValue(-1, value()), IndexOutOfBoundsException);
    EXPECT_THROW(Map::Element(nullptr), NullPointerException);
    // The calls that threw changed nothing.
    EXPECT_EQ(keysOf(map), (std::vector<std::int32_t>{100, 9}));
}

TEST(HashVector, ANullEntryMakesTheKeyOperationsFail)
{
    Map map;
    map.put(1, value());
    // Goes in at the index given, without a key check. Key 1 is still present behind it, yet
    // looking it up throws instead of finding it.
    map.insert(nullptr, 0);
    EXPECT_THROW(map.get(1), NullPointerException);
    EXPECT_THROW(map.put(2, value()), NullPointerException);
    EXPECT_THROW(map.getValue(0), NullPointerException);
}

TEST(HashVector, CopyIsAHashVector)
{
    Map map;
    map.put(1, value());
    const auto copy = map.copy();
    // The copy comes back as a more general type; the cast shows that it is still keyed, so put
    // sorts 0 ahead of 1. The original's size of 1 shows that the two do not share their list of
    // entries.
    auto* copied = dynamic_cast<Map*>(copy.get());
    ASSERT_NE(copied, nullptr);
    copied->put(0, value());
    EXPECT_EQ(keysOf(*copied), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(map.size(), 1);
}

} // namespace
} // namespace lumo::util
