#pragma once

#include <benchmark/benchmark.h>

namespace lumo::bench {

// A benchmark held to its floor measured in the same run: once both have run, the measured one fails when its CPU
// time per iteration is more than maxRatio times the floor's. Declare the pair once, at namespace scope beside the
// benchmarks (the result only lets it be a constant). The ratio is shown with the second of the two to finish
// ("x floor"), and judged only in an optimised build without sanitizers: the sanitized test builds run each
// benchmark once, and their timings mean nothing.
bool requireFloorRatio(const char* measured, const char* floor, double maxRatio);

// For the benchmarks' reporter, with each run before it is shown: a run that completes a declared pair gets the
// ratio as a counter, and, when it is over the ratio, fails with the reason.
void judgeFloorRatio(benchmark::BenchmarkReporter::Run& run);

} // namespace lumo::bench
