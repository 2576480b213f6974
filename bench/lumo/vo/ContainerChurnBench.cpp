#include "lumo/core/Render.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VObject.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using lumo::vo::VObject;
using lumo::vo::VOList;

// A simple drawable: one filled rectangle of its bounds size.
class Tile : public VObject {
public:
    using VObject::VObject;
    void draw(lumo::core::Render& render, std::int32_t x, std::int32_t y) override
    {
        if (!prepare(render, x, y))
            return;
        render.fillRect(0, 0, getBounds().width, getBounds().height);
        release(render);
    }
};

constexpr int childCount = 1000;
constexpr int churn = childCount / 20; // 5 % of the children come or go each frame

// Each frame: state.range(0) % of the children move to a new depth (10; 0 gives the floor without re-sorting),
// 25 are deleted and 25 come back from the pool of earlier deleted ones (so the list stays near 1,000), then
// the list is updated and drawn. The pool recycles objects so that the figure is the container's own work,
// not the making of new objects.
void BM_ContainerChurn(benchmark::State& state)
{
    auto list = std::make_shared<VOList>(0, 0, 0, 800, 600);
    std::vector<std::shared_ptr<Tile>> all;
    std::vector<std::shared_ptr<Tile>> pool;
    all.reserve(childCount + churn);
    pool.reserve(childCount + churn);
    std::mt19937 random(12345);
    for (int i = 0; i < childCount + churn; ++i) {
        auto tile =
            std::make_shared<Tile>(static_cast<std::int32_t>(random() % 800), static_cast<std::int32_t>(random() % 600),
                                   static_cast<std::int32_t>(random() % 1000), 16, 16);
        all.push_back(tile);
        if (i < childCount)
            list->add(tile);
        else
            pool.push_back(tile);
    }
    lumo::test::NullRender render;
    const auto depthChanges = static_cast<int>(childCount * state.range(0) / 100);

    auto frame = [&] {
        for (int i = 0; i < depthChanges; ++i) {
            const std::shared_ptr<VObject> child = list->get(static_cast<std::int32_t>(random() % list->size()));
            child->setZ(static_cast<std::int32_t>(random() % 1000));
        }
        for (int i = 0; i < churn; ++i)
            list->get(static_cast<std::int32_t>(random() % list->size()))->deleteObject();
        for (int i = 0; i < churn && !pool.empty(); ++i) {
            std::shared_ptr<Tile> back = std::move(pool.back());
            pool.pop_back();
            back->setZ(static_cast<std::int32_t>(random() % 1000));
            list->add(back);
        }
        list->update(16);
        list->draw(render, 0, 0);
        // The deleted children have left the list during the update: they make the next frame's pool.
        pool.clear();
        for (const auto& tile : all) {
            if (tile->getParent() == nullptr)
                pool.push_back(tile);
        }
    };

    for (int i = 0; i < 20; ++i) // settle the vectors' capacities
        frame();
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        frame();
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    state.counters["children"] = benchmark::Counter(static_cast<double>(list->size()));
}

BENCHMARK(BM_ContainerChurn)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
