#include "lumo/core/Render.h"
#include "lumo/vo/VObject.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using lumo::vo::VObject;

class Leaf : public VObject {
public:
    using VObject::VObject;
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
};

// A leaf five containers deep, each level linked by its parent pointer the way a container links its children;
// every level aligned so that the walk computes alignment offsets, the leaf rotated so that getRect maps corners.
struct Chain {
    std::vector<std::shared_ptr<Leaf>> levels;

    Chain()
    {
        for (int i = 0; i < 6; ++i) {
            auto level = std::make_shared<Leaf>(10 + i, 20 + i, i, 100 - i, 80 - i);
            level->setAlign(0.5f, 0.5f);
            if (!levels.empty())
                level->setParent(levels.back().get());
            levels.push_back(level);
        }
        leaf().rotateTo(0.3f, 0.5f, 0.5f);
    }

    Leaf& leaf() { return *levels.back(); }
};

template <class Query>
void measure(benchmark::State& state, Query query)
{
    query(); // the first call rebuilds the transform
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        query();
    lumo::bench::requireNoAllocations(state, before, "allocs/call");
}

void BM_VObjectGetRectFiveDeep(benchmark::State& state)
{
    Chain chain;
    measure(state, [&] { benchmark::DoNotOptimize(chain.leaf().getRect(nullptr).x); });
}

void BM_VObjectGetAbsPosFiveDeep(benchmark::State& state)
{
    Chain chain;
    measure(state, [&] { benchmark::DoNotOptimize(chain.leaf().getAbsPos().x); });
}

BENCHMARK(BM_VObjectGetRectFiveDeep);
BENCHMARK(BM_VObjectGetAbsPosFiveDeep);

} // namespace
