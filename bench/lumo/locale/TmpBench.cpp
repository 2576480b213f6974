/*
 * Times filling a new locale with 5000 strings, whose names and values are built beforehand so
 * that formatting them stays out of the measurement.
 */
#include "lumo/locale/Locale.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
namespace {
void BM_TmpStore5000(benchmark::State& state)
{
    std::vector<std::string> names, values;
    for (int i = 0; i < 5000; ++i) {
        names.push_back("scene" + std::to_string(i / 50) + ".item" + std::to_string(i));
        values.push_back("Item name " + std::to_string(i));
    }
    for (auto _ : state) {
        auto locale = std::make_shared<lumo::locale::Locale>("en", "English", "main", "en");
        for (int i = 0; i < 5000; ++i)
            locale->set(std::string_view(names[i]), std::string_view(values[i]), std::string_view("text big"));
        benchmark::DoNotOptimize(locale->size());
        // The locale is freed with the clock stopped, leaving only its construction and the sets
        // in the timing.
        state.PauseTiming();
        locale.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TmpStore5000)->Unit(benchmark::kMillisecond);
}
