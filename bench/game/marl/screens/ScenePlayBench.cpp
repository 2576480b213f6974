// Scene play on a generated location of 300 hidden items, each measure beside its floor in the same run: the hint's
// search for its target beside the bare lookup of the same objects, a trigger with every scene command beside the
// task set-up it includes, the bag bar's rebuild beside making and adding the same objects, and a frame with hint
// particles flying (allocating nothing) beside the same frame with the emitter held still.
#include "game/ho/game/CaseObject.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/VHOI.h"
#include "game/marl/screens/HOPlay.h"
#include "game/test/GameServices.h"

#include "lumo/core/Log.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/xml/VOFactory.h"

#include "../../../lumo/AllocationCounter.h"
#include "../../../lumo/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::marl::screens::HOPlay;
using lumo::engine::ScreenManager;

constexpr int ITEMS = 300;
constexpr int BAG_ITEMS = 12;
constexpr std::int64_t FRAME_MS = 16;

// 300 items on a grid of 20 columns, only the last of them ("last") asked for by the task; a bag bar of twelve
// slots; a few objects for the trigger's commands; the hint's counter and particles.
std::string scene()
{
    std::string xml = R"(<list><param hintsCount="4"/><ref.hoi-hint class="localestring"/><ref.h1 ax="600" ay="540"/>)"
                      R"(<ref.spark class="rect" aw="2" ah="2"/><ref.listbtn class="casevo" eventid="50"/>)"
                      R"(<ref.hint_prt class="particles" item="spark" capacity="40" ttl="400" time="1000000000")"
                      R"( emmitter.spread="2" autokill="false"/>)"
                      R"(<list id="hints"/><string id="hint_item" ax="30" ay="560"/><rect id="shown" aw="5" ah="5"/>)"
                      R"(<rect id="hidden" aw="5" ah="5"/><animator id="anim" time="100"/><list id="case">)";
    for (int i = 1; i <= BAG_ITEMS; ++i)
        xml += "<list id=\"item" + std::to_string(i) + "\" ax=\"" + std::to_string(i * 60) +
               R"(" ay="560"><rect aw="60" ah="40"/></list>)";
    xml += "</list>";
    for (int i = 0; i < BAG_ITEMS; ++i)
        xml += "<ref.bag" + std::to_string(i) + R"( class="rect" aw="30" ah="20"/>)";
    for (int i = 0; i < ITEMS; ++i) {
        xml += "<hoi id=\"item" + std::to_string(1000 + i) + "\" sid=\"" +
               (i == ITEMS - 1 ? std::string("last") : "name" + std::to_string(i % 40)) + "\" eventid=\"1\" ax=\"" +
               std::to_string((i % 20) * 30) + "\" ay=\"" + std::to_string((i / 20) * 30) + "\" z=\"" +
               std::to_string(i + 1) + R"("><stateimage src="item.png"/></hoi>)";
    }
    return xml + "</list>";
}

// Every scene command of a trigger, the task's set-up among them; it never fires by itself.
const char* const TASK = R"(<stats><init storage="task"/><values show.task.done="1" last="1" new.last="1"/>
  <trigger name="all" condition="never=1" sound.stop="true" sound.pause="true" sound.resume="true" hint="t.hint"
    task.update="true" obj.show="shown" obj.hide="hidden" obj.kill="nothing" obj.start="anim" obj.stop="anim"
    obj.activate="nothing" sound.start="bell.ogg" sound.track="t.ogg"/></stats>)";

struct Stage : game::test::GameServices {
    Stage()
    {
        auto& source = *services.source;
        source.addImage("item.png", lumo::test::MemoryImage::filled(20, 20, -1, "item"));
        source.add("game/stats/game.xml",
                   R"(<stats><init storage="game"/><values episode="1" task="0" hint.count="3"/></stats>)");
        std::string bag = R"(<stats><init storage="bag"/><values)";
        for (int i = 0; i < BAG_ITEMS; ++i)
            bag += " bag" + std::to_string(i) + "=\"1\" new.bag" + std::to_string(i) + "=\"1\"";
        source.add("game/stats/bag.xml", bag + "/></stats>");
        source.add("game/ho/tasks/task.1.xml", TASK);
        source.add("game/ho/locations/loc1/mission1.xml", scene());
        game::ho::game::HOI1::reload();
        play = std::make_shared<HOPlay>(1, 1);
        ScreenManager::getInstance()->switchTo(play, false, false, true);
        ScreenManager::getInstance()->updateTo(now);
        // The scene has run a while: its bag bar has faded in.
        for (int i = 0; i < 40; ++i)
            frame();
    }

    ~Stage()
    {
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }

    void frame()
    {
        now += FRAME_MS;
        ScreenManager::getInstance()->updateTo(now);
    }

    std::int64_t now = 0;
    std::shared_ptr<HOPlay> play;
};

void BM_FindNextHint(benchmark::State& state)
{
    Stage stage;
    const auto last = stage.play->getByName("item1299");
    for (auto _ : state) {
        const std::shared_ptr<lumo::vo::VObject> target = stage.play->findNextHOI(false);
        benchmark::DoNotOptimize(target.get());
        if (target != last) {
            lumo::bench::fail(state, "the hint found another target");
            break;
        }
    }
}
BENCHMARK(BM_FindNextHint)->Unit(benchmark::kMicrosecond);

void BM_FindNextHintLookUpFloor(benchmark::State& state)
{
    Stage stage;
    const auto root = stage.play->getRoot();
    for (auto _ : state) {
        std::vector<std::shared_ptr<game::ho::game::VHOI>> items;
        lumo::vo::VOList::lookUp<game::ho::game::VHOI>(*root, items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_FindNextHintLookUpFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool findAgainstFloor =
    lumo::bench::requireFloorRatio("BM_FindNextHint", "BM_FindNextHintLookUpFloor", 1.5);

void BM_TriggerEveryCommand(benchmark::State& state)
{
    Stage stage;
    const auto triggers = game::ho::game::HOI1::task()->getTriggers();
    if (triggers.empty() || !triggers.front()->getEvent()) {
        lumo::bench::fail(state, "the task has no trigger");
        return;
    }
    const std::shared_ptr<lumo::game::stats::StatsEvent> event = triggers.front()->getEvent();
    const auto host = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(stage.play->player());
    for (auto _ : state) {
        if (stage.play->process(event)) {
            lumo::bench::fail(state, "the scene took the trigger");
            break;
        }
        state.PauseTiming();
        // What the commands started runs out, as between two triggers: the fake sounds end only when told.
        for (const auto& sound : host->sounds())
            sound->end();
        stage.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TriggerEveryCommand)->Unit(benchmark::kMicrosecond);

void BM_TriggerInitTaskFloor(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.play->initTask();
        state.PauseTiming();
        stage.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TriggerInitTaskFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool triggerAgainstFloor =
    lumo::bench::requireFloorRatio("BM_TriggerEveryCommand", "BM_TriggerInitTaskFloor", 1.3);

void BM_CreateCase(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.play->createCase();
        state.PauseTiming();
        for (int i = 0; i < 30; ++i) // the bar's fade-in ends
            stage.frame();
        state.ResumeTiming();
    }
    std::vector<std::shared_ptr<game::ho::game::CaseObject>> buttons;
    lumo::vo::VOList::lookUp<game::ho::game::CaseObject>(*stage.play->getRoot(), buttons);
    if (buttons.size() != BAG_ITEMS)
        lumo::bench::fail(state, "the bar does not hold every item");
}
BENCHMARK(BM_CreateCase)->Unit(benchmark::kMicrosecond);

// The same buttons and pictures made through the registry and put into the same slots, the old ones taken out.
void BM_CreateCaseFactoryFloor(benchmark::State& state)
{
    Stage stage;
    const auto resources = stage.play->getDataRes();
    std::vector<std::shared_ptr<lumo::vo::VOList>> slots;
    for (int i = 1; i <= BAG_ITEMS; ++i)
        slots.push_back(std::dynamic_pointer_cast<lumo::vo::VOList>(stage.play->getByName("item" + std::to_string(i))));
    std::vector<std::shared_ptr<lumo::vo::VObject>> made(BAG_ITEMS);
    for (auto _ : state) {
        for (int i = 0; i < BAG_ITEMS; ++i) {
            if (made[static_cast<std::size_t>(i)])
                slots[static_cast<std::size_t>(i)]->remove(made[static_cast<std::size_t>(i)]);
            const auto button = lumo::xml::VOFactory::Create("listbtn", resources);
            button->asList()->add(lumo::xml::VOFactory::Create("bag" + std::to_string(i), resources));
            slots[static_cast<std::size_t>(i)]->add(button);
            made[static_cast<std::size_t>(i)] = button;
        }
        state.PauseTiming();
        for (int i = 0; i < 30; ++i)
            stage.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateCaseFactoryFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool caseAgainstFloor =
    lumo::bench::requireFloorRatio("BM_CreateCase", "BM_CreateCaseFactoryFloor", 1.5);

// A hint's particles on their way to the last item, drawn every frame; still, the emitter stays where it began.
void hintFrame(benchmark::State& state, bool still)
{
    Stage stage;
    stage.play->startParticles(stage.play->getByName("item1299"), HOPlay::PARTICLES_HINT);
    const std::shared_ptr<lumo::vo::VOParticles> particles = stage.play->getHintParticles();
    if (!particles) {
        lumo::bench::fail(state, "no hint particles");
        return;
    }
    if (still)
        particles->setController(nullptr);
    lumo::test::NullRender render;
    for (int i = 0; i < 60; ++i) {
        stage.frame();
        stage.play->show(render);
    }
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        stage.frame();
        stage.play->show(render);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    if (particles->getLiveCount() == 0)
        lumo::bench::fail(state, "no particle flies");
}

void BM_HintParticlesFrame(benchmark::State& state)
{
    hintFrame(state, false);
}
BENCHMARK(BM_HintParticlesFrame)->Unit(benchmark::kMicrosecond);

void BM_HintParticlesStillFrame(benchmark::State& state)
{
    hintFrame(state, true);
}
BENCHMARK(BM_HintParticlesStillFrame)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool hintFrameAgainstStill =
    lumo::bench::requireFloorRatio("BM_HintParticlesFrame", "BM_HintParticlesStillFrame", 1.1);

} // namespace
