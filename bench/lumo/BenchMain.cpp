#include "AllocationCounter.h"

#include "lumo/core/Heap.h"

#include <benchmark/benchmark.h>

// The benchmarks' own main: the library's one, plus a failing status when a steady state allocated, so that a
// script running the benchmarks sees the fault. The benchmarks run under the program's allocator policy.
int main(int argc, char** argv)
{
    lumo::core::Heap::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return lumo::bench::steadyStateAllocated() ? 1 : 0;
}
