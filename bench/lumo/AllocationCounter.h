#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace lumo::bench {

// The benchmark program replaces the global operator new with one that counts, so that a benchmark can show
// that its steady state allocates nothing: read the count before and after the timed loop.
std::size_t allocations();

// After a steady loop that began at the count before: sets the counter named name to the allocations per
// iteration and, when there were any, fails the benchmark (SkipWithError), which makes the program end with a
// non-zero status once every benchmark has run. A steady frame that allocates is a fault, not a figure.
void requireNoAllocations(benchmark::State& state, std::size_t before, const char* name);

// Fails the benchmark (SkipWithError) with the reason, which makes the program end with a non-zero status once
// every benchmark has run, as a steady state that allocated does: for a benchmark whose figures show a fault.
void fail(benchmark::State& state, const char* why);

} // namespace lumo::bench
