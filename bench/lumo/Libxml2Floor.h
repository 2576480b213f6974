#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace lumo::bench {

// The floor our XML readers are measured against: libxml2's own SAX parse of the same bytes with callbacks that
// do nothing, timed in the benchmark's loop.
void libxml2Floor(benchmark::State& state, const std::string& xml);

} // namespace lumo::bench
