#include "lumo/core/Object.h"
#include "lumo/util/Comparable.h"
#include "lumo/util/SortedVector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using lumo::util::Comparable;
using lumo::util::SortedVector;

// A container child as the walks see it: an engine object ordered by depth.
class Child : public lumo::core::Object, public Comparable {
public:
    explicit Child(std::int32_t depth) : depth(depth) {}
    std::int32_t compareTo(const Comparable& other) const override
    {
        const std::int32_t o = static_cast<const Child&>(other).depth;
        return depth < o ? -1 : (depth > o ? 1 : 0);
    }
    std::int32_t depth;
};

using ChildRef = std::shared_ptr<Child>;

constexpr std::int32_t childCount = 1000;
constexpr std::int32_t insertCount = 10000;

std::vector<ChildRef> children(std::int32_t count, bool shuffle)
{
    std::vector<ChildRef> result;
    for (std::int32_t i = 0; i < count; ++i)
        result.push_back(std::make_shared<Child>(i));
    if (shuffle)
        std::shuffle(result.begin(), result.end(), std::mt19937(7));
    return result;
}

// The floor: the same walk over a plain std::vector of shared references, no lock, no re-finding.
void BM_WalkStdVectorFloor(benchmark::State& state)
{
    const std::vector<ChildRef> list = children(childCount, false);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const ChildRef& child : list)
            sum += child->depth;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(childCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkStdVectorFloor);

// The walk the containers make every frame: one lock for the walk, the place kept by address.
void BM_CursorWalk(benchmark::State& state)
{
    SortedVector<Child> list;
    for (const ChildRef& child : children(childCount, false))
        list.add(child);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (SortedVector<Child>::Walk walk(list); walk; walk.next())
            sum += walk->depth;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(childCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CursorWalk);

// The stand-alone cursor (SortedVector::Item): a locked step and a shared reference per element.
void BM_CursorItemWalk(benchmark::State& state)
{
    SortedVector<Child> list;
    for (const ChildRef& child : children(childCount, false))
        list.add(child);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (auto cursor = list.begin(); cursor.valid(); cursor.next())
            sum += cursor.obj->depth;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(childCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CursorItemWalk);

// Every 20th child is removed through the cursor during the walk; the removed ones are put back outside the
// timed region, so each walk starts from the same 1,000 children.
void BM_CursorWalkRemovingFivePercent(benchmark::State& state)
{
    SortedVector<Child> list;
    for (const ChildRef& child : children(childCount, false))
        list.add(child);
    std::vector<ChildRef> removed;
    removed.reserve(childCount / 20);
    for (auto _ : state) {
        std::int64_t sum = 0;
        std::int32_t seen = 0;
        for (SortedVector<Child>::Walk walk(list); walk;) {
            sum += walk->depth;
            if (++seen % 20 == 0) {
                removed.push_back(walk.ref());
                walk.removeCurrent();
            } else {
                walk.next();
            }
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        for (const ChildRef& child : removed)
            list.add(child);
        removed.clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(childCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CursorWalkRemovingFivePercent);

// The floor for ordered insertion: std::upper_bound and insert on a plain std::vector.
void BM_OrderedInsertStdVectorFloor(benchmark::State& state)
{
    const std::vector<ChildRef> items = children(insertCount, true);
    for (auto _ : state) {
        std::vector<ChildRef> list;
        for (const ChildRef& item : items)
            list.insert(std::upper_bound(list.begin(), list.end(), item,
                                         [](const ChildRef& a, const ChildRef& b) { return a->depth < b->depth; }),
                        item);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * insertCount);
}
BENCHMARK(BM_OrderedInsertStdVectorFloor)->Unit(benchmark::kMicrosecond);

void BM_OrderedInsert(benchmark::State& state)
{
    const std::vector<ChildRef> items = children(insertCount, true);
    for (auto _ : state) {
        SortedVector<Child> list;
        for (const ChildRef& item : items)
            list.add(item);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * insertCount);
}
BENCHMARK(BM_OrderedInsert)->Unit(benchmark::kMicrosecond);

} // namespace
