#include "game/ho/game/HOI1.h"
#include "game/ho/game/IScene.h"
#include "game/marl/Game.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/screen/Screen.h"
#include "lumo/test/InstalledServices.h"

#include "../../../lumo/AllocationCounter.h"
#include "../../../lumo/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::ho::game::HOI1;
using lumo::game::stats::Stats;
using lumo::game::stats::StatsEvent;
using lumo::game::stats::Trigger;

constexpr int triggerCount = 2000;
constexpr int firingEvery = 10; // a tenth fires in every cycle
constexpr int items = 200;      // task values
constexpr int zones = 20;       // episode values

// The task file: 2,000 triggers, each on a value of the task, one of the episode and one of the game, so that
// every condition is looked up in a different node of the tree. The tenth that fires (all three conditions hold)
// has event id 7, which the game takes as "nothing", and a "show.onComplete" that names nothing; the others fail
// on the task value.
const std::string& taskFile()
{
    static const std::string text = [] {
        std::string out = "<stats>\n  <init storage=\"task1\"/>\n  <values";
        for (int i = 0; i < items; ++i) {
            const std::string n = std::to_string(i);
            out += " item" + n + ".count=\"3\" item" + n + ".found=\"1\"";
        }
        out += "/>\n";
        for (int i = 0; i < triggerCount; ++i) {
            const std::string n = std::to_string(i);
            const std::string item = "item" + std::to_string(i % items);
            const std::string zone = "zone" + std::to_string(i % zones) + ".open&gt;=1";
            if (i % firingEvery == 0)
                out += "  <trigger name=\"rule" + n + "\" condition=\"" + item + ".found&gt;=1 " + zone +
                       " level&gt;=1\" eventid=\"7\" show.onComplete=\"\"/>\n";
            else
                out += "  <trigger name=\"rule" + n + "\" condition=\"" + item + ".count&lt;=0 " + zone +
                       " level&gt;=1\" eventid=\"6\"/>\n";
        }
        return out + "</stats>\n";
    }();
    return text;
}

std::string episodeFile()
{
    std::string out = "<stats>\n  <init storage=\"ep1\"/>\n  <values task.first=\"1\" task.last=\"10\"";
    for (int i = 0; i < zones; ++i)
        out += " zone" + std::to_string(i) + ".open=\"1\"";
    return out + "/>\n</stats>\n";
}

// The engine's services with the profile storage and the game's four files, found under the root's search path
// "game", for one benchmark.
class Stage {
public:
    Stage()
    {
        lumo::core::Log::setOptions("EW");
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::setScreenSize(800, 600);
        services.source->add("game/stats/game.xml",
                             "<stats>\n  <init storage=\"game\"/>\n"
                             "  <values episode=\"1\" task=\"0\" level=\"1\" score=\"0\"/>\n</stats>\n");
        services.source->add("game/stats/bag.xml",
                             "<stats>\n  <init storage=\"bag\"/>\n  <values key=\"0\" coin=\"2\"/>\n</stats>\n");
        services.source->add("game/ho/episodes/ep1.xml", episodeFile());
        services.source->add("game/ho/tasks/task.1.xml", taskFile());
    }
    ~Stage()
    {
        lumo::engine::ScreenManager::getInstance()->clear();
        lumo::engine::ScreenManager::Reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Opens a scene, under which the game runs its trees; fails the benchmark when the progress state does not see it.
    static void openScene(benchmark::State& state);

private:
    lumo::test::InstalledServices services;
};

// The open scene, which takes the scene commands of what fires and does nothing with them.
class Scene : public lumo::screen::Screen, public game::ho::game::IScene {
public:
    using Screen::init;
    void init() override {}
    void createCase() override {}
    void addItemToCase(const std::string& /*name*/, bool /*fly*/) override {}
    void showIO(const std::string& /*name*/) override {}
};

void Stage::openScene(benchmark::State& state)
{
    lumo::engine::ScreenManager::getInstance()->switchTo(std::make_shared<Scene>(), false, false, true);
    if (!HOI1::getInstance()->play())
        lumo::bench::fail(state, "no scene is open");
}

// The triggers of the task node that fire in every cycle once re-armed, after checking that the file was read
// whole.
std::vector<std::shared_ptr<Trigger>> firing(benchmark::State& state, const std::shared_ptr<Stats>& task)
{
    std::vector<std::shared_ptr<Trigger>> chosen;
    const std::vector<std::shared_ptr<Trigger>> all =
        task ? task->getTriggers() : std::vector<std::shared_ptr<Trigger>>();
    if (all.size() != static_cast<std::size_t>(triggerCount)) {
        lumo::bench::fail(state, "the task file was not read whole");
        return chosen;
    }
    for (std::size_t i = 0; i < all.size(); i += firingEvery)
        chosen.push_back(all[i]);
    return chosen;
}

void rearm(const std::vector<std::shared_ptr<Trigger>>& triggers)
{
    for (const auto& trigger : triggers)
        trigger->reset();
}

// Whether exactly the re-armed tenth has fired in the last cycle.
bool firedAsArmed(const std::shared_ptr<Stats>& task)
{
    const std::vector<std::shared_ptr<Trigger>> all = task->getTriggers();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if ((all[i]->get() > 0.0f) != (i % firingEvery == 0))
            return false;
    }
    return true;
}

// The game's trees as the progress state builds them, under an open scene, with the progress state handling what
// fires: each fired trigger runs its whole handling, the scene commands and the event id.
void BM_ProgressCycle(benchmark::State& state)
{
    const Stage stage;
    game::marl::Game::Register();
    Stage::openScene(state);
    HOI1::reload();
    const std::vector<std::shared_ptr<Trigger>> armed = firing(state, HOI1::task());
    for (auto _ : state) {
        rearm(armed);
        HOI1::root()->update(0, true);
    }
    if (!armed.empty() && !firedAsArmed(HOI1::task()))
        lumo::bench::fail(state, "not exactly the re-armed tenth fired");
    state.counters["triggers"] = triggerCount;
}
BENCHMARK(BM_ProgressCycle)->Unit(benchmark::kMicrosecond);

class CountingHandler : public lumo::game::stats::StatsHandler {
public:
    std::int64_t count = 0;
    bool process(const std::shared_ptr<StatsEvent>&) override
    {
        ++count;
        return true;
    }
};

// The floor: the same files in bare statistics nodes of the same shape (root, bag, episode, task), whose handler
// only counts.
void BM_ProgressCycleStatsFloor(benchmark::State& state)
{
    const Stage stage;
    const auto handler = std::make_shared<CountingHandler>();
    const auto root = std::make_shared<Stats>(handler, std::make_shared<lumo::engine::DataRes>("game"));
    root->load("stats/game.xml");
    root->load("stats/bag.xml");
    const auto episode = root->createChild();
    episode->load("ho/episodes/ep1.xml");
    const auto task = episode->createChild();
    task->load("ho/tasks/task.1.xml");
    const std::vector<std::shared_ptr<Trigger>> armed = firing(state, task);
    for (auto _ : state) {
        rearm(armed);
        root->update(0, true);
    }
    if (handler->count != static_cast<std::int64_t>(armed.size()) * state.iterations())
        lumo::bench::fail(state, "not every re-armed trigger fired");
    state.counters["triggers"] = triggerCount;
}
BENCHMARK(BM_ProgressCycleStatsFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool cycleAgainstFloor =
    lumo::bench::requireFloorRatio("BM_ProgressCycle", "BM_ProgressCycleStatsFloor", 1.5);

// The steady state between two firings: the game's trees evaluated with every trigger fired or failing.
void BM_ProgressCycleNothingFires(benchmark::State& state)
{
    const Stage stage;
    game::marl::Game::Register();
    Stage::openScene(state);
    HOI1::reload();
    const std::vector<std::shared_ptr<Trigger>> armed = firing(state, HOI1::task());
    HOI1::root()->update(0, true); // the tenth that can fire fires now, once
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        HOI1::root()->update(0, true);
    lumo::bench::requireNoAllocations(state, before, "allocs");
    if (!armed.empty() && !firedAsArmed(HOI1::task()))
        lumo::bench::fail(state, "a trigger fired in the steady state");
}
BENCHMARK(BM_ProgressCycleNothingFires)->Unit(benchmark::kMicrosecond);

} // namespace
