#include "lumo/core/TimerAnimator.h"
#include "lumo/core/UpdateList.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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
        auto animator = std::make_shared<TimerAnimator>(
            1000 + i % 500, std::vector<std::shared_ptr<Animated>>{std::make_shared<Sink>()});
        animator->setRepeat(Animator::Repeat::CYCLE);
        list.add(animator);
    }
    list.update(16); // the first walk sizes the walk buffer

    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        list.update(16);
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    state.counters["items"] = static_cast<double>(list.size());
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_UpdateListOfTimerAnimators)->Arg(10000);

// The floor: the same clock step, looping rate and target call for each animator, from a plain array.
void BM_PlainArrayOfAnimatorUpdatesFloor(benchmark::State& state)
{
    struct Plain {
        float t;
        float maxt;
        std::shared_ptr<Animated> target;
    };
    const auto count = static_cast<int>(state.range(0));
    std::vector<Plain> plain;
    for (int i = 0; i < count; ++i)
        plain.push_back({0.0f, static_cast<float>(1000 + i % 500), std::make_shared<Sink>()});
    for (auto _ : state) {
        for (Plain& p : plain) {
            p.t += 16.0f;
            p.target->animate(std::fmod(p.t, p.maxt) / p.maxt);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_PlainArrayOfAnimatorUpdatesFloor)->Arg(10000);

} // namespace
