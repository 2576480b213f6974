#include "lumo/core/EventHandler.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"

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

// Draining a queue of state.range(0) items; posting them is outside the measurement. Each item is taken from
// the front of the list, so the cost per item grows with the queue's length.
void BM_EventsDrain(benchmark::State& state)
{
    const auto handler = std::make_shared<CountingHandler>();
    const auto events = makeEvents(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& ev : events)
            event::Events::post(ev, handler);
        state.ResumeTiming();
        event::Events::dispatch();
    }
    benchmark::DoNotOptimize(handler->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventsDrain)->Arg(16)->Arg(1000);

// The floor: the same events handed to the handler directly, without the queue.
void BM_DirectDispatch(benchmark::State& state)
{
    const auto handler = std::make_shared<CountingHandler>();
    const auto events = makeEvents(state.range(0));
    core::EventHandler* target = handler.get();
    for (auto _ : state) {
        for (const auto& ev : events)
            target->dispatch(ev);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(handler->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectDispatch)->Arg(1000);

} // namespace
