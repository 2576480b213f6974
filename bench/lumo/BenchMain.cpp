#include "FloorRatio.h"
#include "RunEnd.h"

#include "lumo/core/Heap.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The display the flags ask for, noting every benchmark that failed on the way: a benchmark fails (SkipWithError)
// when what it measured was not the work it names (a steady state that allocated, a file not read whole, a frame
// that drew nothing), or when it is slower than its floor allows (FloorRatio.h), and a script running the
// benchmarks must see that as a failure, not as a figure.
class FailureNotingReporter : public benchmark::BenchmarkReporter {
public:
    FailureNotingReporter() : display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> judged = runs;
        for (auto& run : judged) {
            lumo::bench::judgeFloorRatio(run);
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        display->ReportRuns(judged);
    }
    void Finalize() override { display->Finalize(); }

    std::vector<std::string> failed;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display;
};

} // namespace

// The benchmarks' own main: the library's one, then the work registered for the end of the run, ending with a
// failing status when a benchmark failed. The benchmarks run under the program's allocator policy.
int main(int argc, char** argv)
{
    lumo::core::Heap::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FailureNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    lumo::bench::endRun();
    benchmark::Shutdown();
    for (const auto& failure : reporter.failed)
        std::cerr << "failed: " << failure << '\n';
    return reporter.failed.empty() ? 0 : 1;
}
