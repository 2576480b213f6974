#include "lumo/core/EventHandler.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"

#include "../AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace lumo;

class CountingHandler : public core::Object, public core::EventHandler {
public:
    std::int64_t count = 0;
    bool dispatch(const std::shared_ptr<event::Event>& event) override
    {
        count += event->getID();
        return true;
    }
    bool process(const std::shared_ptr<event::Event>&) override { return false; }
};

std::vector<std::shared_ptr<event::Event>> makeEvents(std::int64_t count)
{
    std::vector<std::shared_ptr<event::Event>> events;
    for (std::int32_t i = 0; i < count; ++i)
        events.push_back(std::make_shared<event::LUMOEvent>(nullptr, i));
    return events;
}

// Draining a queue of state.range(0) items; posting them is outside the timing but not outside the allocation
// count: once the queue has grown to its working size, neither posting nor draining allocates.
void BM_EventsDrain(benchmark::State& state)
{
    const auto handler = std::make_shared<CountingHandler>();
    const auto events = makeEvents(state.range(0));
    auto postAll = [&] {
        for (const auto& ev : events)
            event::Events::post(ev, handler);
    };
    postAll(); // the first drain sizes the queue's buffers
    event::Events::dispatch();
    const std::size_t before = bench::allocations();
    for (auto _ : state) {
        state.PauseTiming();
        postAll();
        state.ResumeTiming();
        event::Events::dispatch();
    }
    bench::requireNoAllocations(state, before, "allocs/drain");
    benchmark::DoNotOptimize(handler->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventsDrain)->Arg(16)->Arg(1000);

// The floor: the same events handed to the handler directly, without the queue. As in the drain, the handler is
// reached through its interface and each dispatch's effect is observed: otherwise the compiler sees through the
// handler, keeps the count in a register and folds the loop into one add per event.
void BM_DirectDispatch(benchmark::State& state)
{
    const auto handler = std::make_shared<CountingHandler>();
    const auto events = makeEvents(state.range(0));
    core::EventHandler* target = handler.get();
    benchmark::DoNotOptimize(target);
    for (auto _ : state) {
        for (const auto& ev : events) {
            target->dispatch(ev);
            benchmark::DoNotOptimize(handler->count);
        }
    }
    benchmark::DoNotOptimize(handler->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectDispatch)->Arg(1000);

} // namespace
