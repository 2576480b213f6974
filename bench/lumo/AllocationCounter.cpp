#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed: benchmarks compare counts taken on their own thread around their own loop.
std::atomic<std::size_t> count{0};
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
    if (!state.error_occurred()) // the first reason is the one shown
        state.SkipWithError(why);
}

} // namespace lumo::bench

// The replacements of every plain and array form, so that all of them count and each freeing form meets the
// allocating form it belongs to, also where a sanitizer brings forms of its own (its nothrow new freed by this
// delete would be reported as a mismatch). The aligned forms stay the library's: they pair among themselves.
void* operator new(std::size_t size)
{
    count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
