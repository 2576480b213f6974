#include "lumo/core/Render.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/screen/ScreenXMLParser.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/MemoryDataManager.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/VOFactory.h"

#include "../AllocationCounter.h"
#include "../Libxml2Floor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int elementCount = 2000;
constexpr int definitionCount = 30;

// The cheapest object the registry can make: the builder's own work is what is measured.
class Mark : public lumo::vo::VObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
};

// A screen file of elementCount elements: 30 reference definitions, then groups of ten: a list and nine marks
// that each merge one or two of the definitions.
std::string screenFile()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list id=\"root\">\n";
    int made = 1;
    for (int d = 0; d < definitionCount; ++d, ++made) {
        xml += "  <ref.k" + std::to_string(d) + " x=\"0." + std::to_string(d % 10) +
               "\" y=\"0.25\" w=\"0.125\" h=\"0.0625\"" + " alpha=\"0.5\"/>\n";
    }
    for (int group = 0; made < elementCount; ++group) {
        xml += "  <list id=\"group" + std::to_string(group) + "\" x=\"0.1\" y=\"0.2\">\n";
        ++made;
        for (int i = 0; i < 9 && made < elementCount; ++i, ++made) {
            const int k = made % definitionCount;
            xml += "    <mark.k" + std::to_string(k) +
                   (i % 2 == 0 ? ".k" + std::to_string((k + 7) % definitionCount) : "") + " id=\"m" +
                   std::to_string(made) + "\" y=\"0.5\"/>\n";
        }
        xml += "  </list>\n";
    }
    xml += "</list>\n";
    return xml;
}

const std::string& document()
{
    static const std::string xml = screenFile();
    return xml;
}

void ScreenBuilderBuild(benchmark::State& state)
{
    const std::string& xml = document();
    auto source = std::make_shared<lumo::test::MemoryDataManager>();
    source->add("bench.xml", xml);
    lumo::engine::DataManager::Init(source);
    lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeMediaPlayer>());
    lumo::engine::ScreenManager::setScreenSize(800, 600);
    lumo::xml::VOFactory::add<Mark>("mark");
    bool read = true;
    // Only the timed build is counted: the screen made before it and its destruction after are not.
    std::size_t allocated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_shared<lumo::screen::XMLScreen>();
        screen->init(std::make_shared<lumo::engine::DataRes>());
        const std::size_t before = lumo::bench::allocations();
        state.ResumeTiming();
        lumo::screen::ScreenXMLParser builder;
        read = builder.parse(screen, "bench.xml") && read;
        state.PauseTiming();
        allocated += lumo::bench::allocations() - before;
        screen->destroy();
        screen.reset();
        state.ResumeTiming();
    }
    if (!read)
        state.SkipWithError("the screen file was not read");
    lumo::engine::MediaPlayer::Reset();
    lumo::engine::DataManager::Reset();
    lumo::engine::ScreenManager::Reset();
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated) /
                           static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(ScreenBuilderBuild)->Unit(benchmark::kMicrosecond);

// What making the build's objects costs alone: as many marks and lists as the file has elements, made and
// dropped as the build makes and drops them, without reading anything. Beside the build, it shows how much of
// the build's time is the objects themselves.
void ScreenBuilderObjectsOnly(benchmark::State& state)
{
    std::vector<std::shared_ptr<lumo::vo::VObject>> made;
    made.reserve(elementCount);
    for (auto _ : state) {
        for (int i = 0; i < elementCount; ++i) {
            if (i % 10 == 0)
                made.push_back(std::make_shared<lumo::vo::VOList>());
            else
                made.push_back(std::make_shared<Mark>());
        }
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        made.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(ScreenBuilderObjectsOnly)->Unit(benchmark::kMicrosecond);

// The floor: libxml2 parsing the same bytes.
void ScreenBuilderLibxml2Floor(benchmark::State& state)
{
    lumo::bench::libxml2Floor(state, document());
}
BENCHMARK(ScreenBuilderLibxml2Floor)->Unit(benchmark::kMicrosecond);

} // namespace
