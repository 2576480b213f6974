#include "FloorRatio.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lumo::bench {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LUMO_BENCH_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMO_BENCH_SANITIZED 1
#endif

#if defined(NDEBUG) && !defined(LUMO_BENCH_SANITIZED)
constexpr bool timingsMeanSomething = true;
#else
constexpr bool timingsMeanSomething = false;
#endif

struct Pair {
    std::string measured;
    std::string floor;
    double maxRatio = 0.0;
};

// Declared during static initialisation, read by the reporter on the benchmarks' thread: the lock only keeps the
// two apart should a program ever run its benchmarks on a thread of their own.
struct Pairs {
    std::mutex mutex;
    std::vector<Pair> declared;
    // CPU seconds per iteration of the latest run of each benchmark named in a pair.
    std::map<std::string, double, std::less<>> timed;
};

Pairs& pairs()
{
    static Pairs instance;
    return instance;
}

} // namespace

bool requireFloorRatio(const char* measured, const char* floor, double maxRatio)
{
    Pairs& all = pairs();
    std::lock_guard<std::mutex> guard(all.mutex);
    all.declared.push_back(Pair{measured, floor, maxRatio});
    return true;
}

void judgeFloorRatio(benchmark::BenchmarkReporter::Run& run)
{
    if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
        return;
    const std::string name = run.run_name.function_name;
    Pairs& all = pairs();
    std::lock_guard<std::mutex> guard(all.mutex);
    for (const Pair& pair : all.declared) {
        if (name != pair.measured && name != pair.floor)
            continue;
        all.timed[name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
        const auto measured = all.timed.find(pair.measured);
        const auto floor = all.timed.find(pair.floor);
        if (measured == all.timed.end() || floor == all.timed.end() || !(floor->second > 0.0))
            continue;
        const double ratio = measured->second / floor->second;
        run.counters["x floor"] = ratio;
        if (timingsMeanSomething && ratio > pair.maxRatio && !run.error_occurred) {
            run.error_occurred = true;
            run.error_message = pair.measured + " takes " + std::to_string(ratio) + " times the CPU time of " +
                                pair.floor + ", more than " + std::to_string(pair.maxRatio);
        }
    }
}

} // namespace lumo::bench
