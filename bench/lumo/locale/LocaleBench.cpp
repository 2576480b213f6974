#include "lumo/core/Log.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/LocaleParser.h"
#include "lumo/test/BytesStream.h"
#include "lumo/xml/SAXHandler.h"
#include "lumo/xml/SAXParser.h"

#include "../AllocationCounter.h"
#include "../Libxml2Floor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::engine::DataManager;
using lumo::engine::LocaleManager;
using lumo::locale::LocaleParser;

constexpr int stringCount = 5000;

// A locale file as the game ships them: a font default, then strings, most with the value as an attribute and
// every fifth with its text as content.
const std::string& localeFile()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<locale id=\"en\" name=\"English\" font=\"main\" path=\"en\">\n<set font=\"text big\"/>\n";
        for (int i = 0; i < stringCount; ++i) {
            const std::string id = "scene" + std::to_string(i / 50) + ".item" + std::to_string(i);
            if (i % 5 == 0)
                out += "  <string id=\"" + id + "\">A longer hint text &amp; number " + std::to_string(i) +
                       " for the player to read</string>\n";
            else
                out += "  <string id=\"" + id + "\" value=\"Item name " + std::to_string(i) + "\"/>\n";
        }
        out += "</locale>\n";
        return out;
    }();
    return text;
}

// The file's bytes read in place, as the floor reads them.
std::shared_ptr<DataManager::Resource> resource()
{
    static const auto bytes = std::make_shared<const std::string>(localeFile());
    return std::make_shared<DataManager::Resource>(std::make_unique<lumo::test::BytesStream>(bytes),
                                                   static_cast<std::int64_t>(bytes->size()), "en.xml");
}

void BM_LocaleFile5000(benchmark::State& state)
{
    lumo::core::Log::setOptions("EW");
    std::size_t allocated = 0;
    for (auto _ : state) {
        // Dropping the previous round's tables is not reading: the floor builds none, so frees none.
        state.PauseTiming();
        LocaleManager::Clear();
        state.ResumeTiming();
        const std::size_t before = lumo::bench::allocations();
        benchmark::DoNotOptimize(LocaleParser::load(resource()));
        allocated += lumo::bench::allocations() - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    if (LocaleManager::size() != 1 || LocaleManager::getLocale(0)->size() != stringCount + 1)
        state.SkipWithError("the locale file was not read whole");
    LocaleManager::Clear();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(localeFile().size()));
}
BENCHMARK(BM_LocaleFile5000)->Unit(benchmark::kMillisecond);

// The first lookup of every string of the file after it was read: a string read from a file becomes an entry
// object when it is first asked for, so this is the part of the reading that a locale leaves to its texts.
void BM_LocaleFile5000FirstLookups(benchmark::State& state)
{
    lumo::core::Log::setOptions("EW");
    std::vector<std::string> names;
    for (int i = 0; i < stringCount; ++i)
        names.push_back("scene" + std::to_string(i / 50) + ".item" + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        LocaleManager::Clear();
        LocaleParser::load(resource());
        const auto locale = LocaleManager::getLocale(0);
        state.ResumeTiming();
        for (const std::string& name : names)
            benchmark::DoNotOptimize(locale->get(name));
    }
    LocaleManager::Clear();
}
BENCHMARK(BM_LocaleFile5000FirstLookups)->Unit(benchmark::kMillisecond);

// The floor: the same document through the reader with a handler that does nothing.
void BM_LocaleFile5000ReaderOnly(benchmark::State& state)
{
    lumo::xml::SAXHandler handler;
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        lumo::xml::SAXParser parser;
        benchmark::DoNotOptimize(parser.parse(handler, resource()));
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(lumo::bench::allocations() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(localeFile().size()));
}
BENCHMARK(BM_LocaleFile5000ReaderOnly)->Unit(benchmark::kMillisecond);

// The floor the locale loading is measured against: libxml2 parsing the same bytes.
void BM_LocaleFile5000Libxml2Floor(benchmark::State& state)
{
    lumo::bench::libxml2Floor(state, localeFile());
}
BENCHMARK(BM_LocaleFile5000Libxml2Floor)->Unit(benchmark::kMillisecond);

} // namespace
