#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOMap.h"
#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/test/InstalledServices.h"

#include "../../../lumo/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game::ho::game::HOI1;
using game::marl::screens::HOMap;

constexpr int valueCount = 2000;

std::string valueName(int i)
{
    return "value" + std::to_string(i);
}

// The engine's services with a game file of 2,000 values in the section "game", for one benchmark.
class Stage {
public:
    Stage()
    {
        lumo::core::Log::setOptions("EW");
        lumo::engine::ScreenManager::Reset();
        std::string game = R"(<stats><init storage="game"/><values episode="1" task="0")";
        for (int i = 0; i < valueCount; ++i)
            game += ' ' + valueName(i) + "=\"" + std::to_string(i % 7) + '"';
        services.source->add("game/stats/game.xml", game + "/></stats>");
        services.source->add("game/stats/bag.xml", R"(<stats><init storage="bag"/></stats>)");
        services.source->add("game/ho/episodes/ep1.xml",
                             R"(<stats><init storage="ep1"/><values task.first="1" task.last="1"/></stats>)");
        services.source->add("game/ho/tasks/task.1.xml", R"(<stats><init storage="task"/></stats>)");
    }
    ~Stage() { lumo::engine::ScreenManager::Reset(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    lumo::test::InstalledServices services;
};

// The save point the map passes each time it opens: the game's trees stored in the profile, and the host asked to
// save.
void BM_MapSavePoint(benchmark::State& state)
{
    Stage stage;
    HOI1::reload();
    for (auto _ : state) {
        HOMap::savePoint();
        state.PauseTiming();
        stage.services.app->clearLog();
        state.ResumeTiming();
    }
    if (!stage.services.storage->read("game", valueName(valueCount - 1)))
        state.SkipWithError("the game tree was not stored");
    state.counters["values"] = valueCount;
}
BENCHMARK(BM_MapSavePoint)->Unit(benchmark::kMicrosecond);

// The floor: as many numbers set through the storage's typed accessor into the same storage, names made beforehand.
void BM_MapSavePointStorageFloor(benchmark::State& state)
{
    const Stage stage;
    std::vector<std::string> names;
    for (int i = 0; i < valueCount; ++i)
        names.push_back(valueName(i));
    for (auto _ : state) {
        for (int i = 0; i < valueCount; ++i)
            lumo::engine::Storage::set("game", names[static_cast<std::size_t>(i)], static_cast<float>(i % 7));
    }
    state.counters["values"] = valueCount;
}
BENCHMARK(BM_MapSavePointStorageFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool savePointFloor =
    lumo::bench::requireFloorRatio("BM_MapSavePoint", "BM_MapSavePointStorageFloor", 2.0);

} // namespace
