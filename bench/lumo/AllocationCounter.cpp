#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed: benchmarks compare counts taken on their own thread around their own loop.
std::atomic<std::size_t> count{0};
std::atomic<bool> failed{false};
} // namespace

namespace lumo::bench {

std::size_t allocations()
{
    return count.load(std::memory_order_relaxed);
}

void requireNoAllocations(benchmark::State& state, std::size_t before, const char* name)
{
    const std::size_t allocated = allocations() - before;
    const auto iterations = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters[name] = benchmark::Counter(static_cast<double>(allocated) / iterations);
    if (allocated != 0)
        fail(state, "the steady state allocated");
}

void fail(benchmark::State& state, const char* why)
{
    failed.store(true);
    if (!state.error_occurred()) // the first reason is the one shown
        state.SkipWithError(why);
}

bool steadyStateAllocated()
{
    return failed.load();
}

} // namespace lumo::bench

// The one replacement in the program; the array forms reach it through the library's defaults.
void* operator new(std::size_t size)
{
    count.fetch_add(1, std::memory_order_relaxed);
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
