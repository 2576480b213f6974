#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

// The benchmarks' own main: the library's one, plus a failing status when a steady state allocated, so that a
// script running the benchmarks sees the fault.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return lumo::bench::steadyStateAllocated() ? 1 : 0;
}
