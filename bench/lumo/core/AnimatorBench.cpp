#include "lumo/core/TimerAnimator.h"
#include "lumo/core/UpdateList.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Counts every allocation in this program, so that a benchmark can show that its steady state allocates nothing.
namespace {
std::atomic<std::size_t> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using lumo::core::Animated;
using lumo::core::Animator;
using lumo::core::TimerAnimator;
using lumo::core::UpdateList;

struct Sink : Animated {
    float last = 0.0f;
    void animate(float rate) override { last = rate; }
    void finish() override {}
};

// One frame of a busy screen: 10,000 looping animators, each driving one target, in the screen's task list.
void BM_UpdateListOfTimerAnimators(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    UpdateList list;
    for (int i = 0; i < count; ++i) {
        auto animator = std::make_shared<TimerAnimator>(1000 + i % 500,
                                                        std::vector<std::shared_ptr<Animated>>{std::make_shared<Sink>()});
        animator->setRepeat(Animator::Repeat::CYCLE);
        list.add(animator);
    }
    list.update(16); // the first walk sizes the walk buffer

    const std::size_t before = allocations.load();
    for (auto _ : state)
        list.update(16);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["items"] = static_cast<double>(list.size());
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_UpdateListOfTimerAnimators)->Arg(10000);

} // namespace
