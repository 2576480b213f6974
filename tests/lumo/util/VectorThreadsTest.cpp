#include "lumo/util/HashVector.h"
#include "lumo/util/SortedVector.h"
#include "lumo/util/Vector.h"
#include "TestKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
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

    const auto work = [&](int seed) {
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        const auto newKey = [&] { return test::key("k", static_cast<std::int32_t>(random() % 1000)); };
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

// Each thread puts the same keys: every key must end up in exactly one entry.
TEST(HashVectorThreads, ConcurrentPutsOfTheSameKeysMakeOneEntryEach)
{
    constexpr std::int32_t keyCount = 500;
    HashVector<core::Object> map;
    const auto work = [&](int seed) {
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        for (int i = 0; i < keyCount * 2; ++i) {
            // Keys spread over the whole range, as random stream serials are.
            const auto key = static_cast<std::int32_t>(static_cast<std::uint32_t>(random() % keyCount) * 8589935u);
            map.put(key, std::make_shared<core::Object>());
            map.get(key);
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
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a key has two entries";
}

} // namespace
} // namespace lumo::util
