#include "TestKey.h"
#include "lumo/util/HashVector.h"
#include "lumo/util/SortedVector.h"
#include "lumo/util/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <latch>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace lumo::util {
namespace {

using test::Key;
using test::KeyRef;

constexpr int threadCount = 4;
constexpr int operationsPerThread = 3000;

bool ascending(const std::vector<KeyRef>& list)
{
    return std::is_sorted(list.begin(), list.end(),
                          [](const KeyRef& a, const KeyRef& b) { return a->order < b->order; });
}

// Threads mix every kind of change on one plain and one sorted list while others walk them with cursors;
// afterwards the counts must add up and the sorted list must still be in order.
TEST(VectorThreads, ConcurrentChangesKeepCountsAndOrder)
{
    Vector<Key> plain;
    SortedVector<Key> sorted;
    std::atomic<int> plainAdded{0}, plainRemoved{0}, sortedAdded{0}, sortedRemoved{0};
    std::atomic<int> walkOutOfOrder{0}, copyOutOfOrder{0}, copyWrongClass{0};

    std::latch start(threadCount);
    const auto work = [&](int seed) {
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        const auto newKey = [&] { return test::key("k", static_cast<std::int32_t>(random() % 1000)); };
        start.arrive_and_wait();
        for (int i = 0; i < operationsPerThread; ++i) {
            switch (random() % 12) {
            case 0:
                plain.add(newKey());
                ++plainAdded;
                break;
            case 1: {
                const std::lock_guard<std::recursive_mutex> guard(plain.lock());
                plain.insert(newKey(), static_cast<std::int32_t>(random() % static_cast<unsigned>(plain.size() + 1)));
                ++plainAdded;
                break;
            }
            case 2:
                if (plain.pop())
                    ++plainRemoved;
                break;
            case 3:
                if (const KeyRef last = plain.last(); last && plain.remove(last))
                    ++plainRemoved;
                break;
            case 4: {
                const std::lock_guard<std::recursive_mutex> guard(plain.lock());
                if (plain.size() > 1) {
                    plain.set(newKey(), static_cast<std::int32_t>(random() % static_cast<unsigned>(plain.size())));
                    plain.swap(0, plain.size() - 1);
                }
                break;
            }
            case 5:
                if (random() % 8 == 0)
                    plain.sort();
                break;
            case 6:
            case 7:
                sorted.add(newKey());
                ++sortedAdded;
                break;
            case 8: {
                // Remove one element somewhere in the middle through a cursor.
                auto cursor = sorted.item(static_cast<std::int32_t>(random() % 64), 1);
                if (cursor.valid() && sorted.remove(cursor, random() % 2 == 0 ? 1 : -1))
                    ++sortedRemoved;
                break;
            }
            case 9:
            case 10: {
                // A bounded walk; keys met must never go down, whatever happens around the cursor. The loop
                // tests obj, not valid(): another thread may make a run-off index valid again.
                auto cursor = sorted.begin();
                std::int32_t previous = -1;
                for (int steps = 0; steps < 40 && cursor.obj; ++steps) {
                    if (cursor.obj->order < previous)
                        ++walkOutOfOrder;
                    previous = cursor.obj->order;
                    cursor.next();
                }
                break;
            }
            default: {
                const auto copy = sorted.copy();
                if (dynamic_cast<SortedVector<Key>*>(copy.get()) == nullptr)
                    ++copyWrongClass;
                if (!ascending(copy->toVector()))
                    ++copyOutOfOrder;
                plain.copy()->sort();
                break;
            }
            }
        }
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(work, t + 1);
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(plain.size(), plainAdded - plainRemoved);
    EXPECT_EQ(sorted.size(), sortedAdded - sortedRemoved);
    EXPECT_TRUE(ascending(sorted.toVector()));
    EXPECT_EQ(walkOutOfOrder, 0);
    EXPECT_EQ(copyOutOfOrder, 0);
    EXPECT_EQ(copyWrongClass, 0);
    EXPECT_GT(sortedRemoved, 0);
    EXPECT_GT(plainRemoved, 0);
}

// Each thread puts every one of the same keys, in an order of its own: every key must end up in exactly one
// entry, and the entries in ascending key order.
TEST(HashVectorThreads, ConcurrentPutsOfTheSameKeysMakeOneEntryEach)
{
    constexpr std::int32_t keyCount = 500;
    // Keys spread over the whole range, as random stream serials are: i · 8589935 wraps past 2^31 from i = 250.
    const auto keyOf = [](std::int32_t i) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * 8589935u);
    };
    HashVector<core::Object> map;
    std::latch start(threadCount);
    const auto work = [&](int seed) {
        std::vector<std::int32_t> order(keyCount);
        for (std::int32_t i = 0; i < keyCount; ++i)
            order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<std::uint32_t>(seed)));
        start.arrive_and_wait();
        for (const std::int32_t i : order) {
            map.put(keyOf(i), std::make_shared<core::Object>());
            map.get(keyOf(i));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(work, t + 1);
    for (auto& thread : threads)
        thread.join();

    std::vector<std::int32_t> keys;
    for (const auto& entry : map.toVector())
        keys.push_back(entry->key);
    // Ascending as signed keys: the wrapped (negative) half first, 250 · 8589935 = -2147483546 leading it.
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 250; i < keyCount; ++i)
        expected.push_back(keyOf(i));
    for (std::int32_t i = 0; i < 250; ++i)
        expected.push_back(keyOf(i));
    ASSERT_EQ(expected.front(), -2147483546);
    EXPECT_EQ(keys, expected);
}

} // namespace
} // namespace lumo::util
