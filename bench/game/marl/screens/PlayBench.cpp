// The older scene screen on a generated location of 200 scene objects of 20 names, each measure beside its floor
// in the same run: a steady frame with the desk up and the hint recharge running (allocating nothing) beside the
// same objects as plain list buttons in one list, and the scene's build, which checks every object against the
// saved progress and applies or undoes its results, beside libxml2's bare parse of the file.
#include "game/ho/game/HOI1.h"
#include "game/ho/game/VHO.h"
#include "game/marl/Game.h"
#include "game/marl/screens/Play.h"
#include "game/test/GameServices.h"

#include "lumo/core/Log.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"

#include "../../../lumo/AllocationCounter.h"
#include "../../../lumo/FloorRatio.h"
#include "../../../lumo/Libxml2Floor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using game::marl::screens::Play;
using lumo::engine::ScreenManager;

constexpr int OBJECTS = 200;
constexpr int NAMES = 20;
constexpr std::int64_t FRAME_MS = 16;
constexpr const char* SCENE_FILE = "game/ho/locations/loc1/mission1.xml";
constexpr const char* PLAIN_FILE = "bench/plain.xml";

// Object i: 20 × 20 on a grid of 20 columns, above the ones before it.
std::string at(int i)
{
    return " ax=\"" + std::to_string((i % 20) * 30) + "\" ay=\"" + std::to_string((i / 20) * 30) + "\" z=\"" +
           std::to_string(i + 1) + "\"";
}

// Every other object is searchable; every fourth shows, enables and hides another object by its use, and every
// tenth was used already, so that the build applies and undoes results.
std::string objects(bool plain)
{
    std::string xml;
    for (int i = 0; i < OBJECTS; ++i) {
        const std::string id = 'o' + std::to_string(i);
        if (plain) {
            xml += "<listbutton id=\"" + id + "\" eventid=\"1\"" + at(i) + R"(><image src="item.png"/></listbutton>)";
            continue;
        }
        xml += "<hoi id=\"" + id + "\" sid=\"name" + std::to_string(i % NAMES) + "\" eventid=\"1\"" + at(i);
        if (i % 2 == 0)
            xml += " searchable=\"true\"";
        if (i % 4 == 0)
            xml += " obj.show=\"o" + std::to_string(i + 1) + "\" obj.enable=\"o" + std::to_string(i + 2) +
                   "\" obj.hide=\"o" + std::to_string(i + 3) + "\"";
        xml += R"(><image src="item.png"/></hoi>)";
    }
    return xml;
}

// What every location of the game holds beside its own objects, after them and above them as the game's shared
// file puts it: the desk the entries slide up in with its two effects, the keeper's portrait with its place, and
// the mission's text.
constexpr const char* SHARED_PART =
    R"(<list id="ui" z="50"><ref.persone1 class="image" src="item.png"/><list id="person" ax="716" ay="8"/>)"
    R"(<list id="mission" ax="190" ay="-90"><localetext id="mission.task" aw="380" ah="60"/></list>)"
    R"(<commoneffect id="desk-up" started="false" loops="1" autokill="false" objects="desk" times="400" types="s")"
    R"( shifts="0:-78:0"/>)"
    R"(<commoneffect id="desk-dn" started="false" loops="1" autokill="false" objects="desk" times="400" types="q")"
    R"( shifts="0:78:0"/></list>)";

std::string scene(bool plain)
{
    std::string xml =
        R"(<list><param hintsCount="4" hints.inc.max="3" hints.inc.time="100000"/><ref.hoi-hint class="localestring"/>)"
        R"(<ref.h1 ax="600" ay="540"/><ref.h2 ax="650" ay="540"/><ref.h3 ax="700" ay="540"/>)"
        R"(<ref.h4 ax="750" ay="540"/><list id="desk"><list id="hints"/></list><list id="case"/>)"
        R"(<rect id="hint.progress" ax="70" ay="560" aw="10" ah="10"/>)"
        R"(<progressrect id="hint.progress.bar" ax="70" ay="580" aw="50" ah="5"/>)";
    return xml + (plain ? "<list>" + objects(true) + "</list>" : objects(false)) + SHARED_PART + "</list>";
}

std::string taskFile()
{
    std::string xml = R"(<stats><init storage="task"/><values show.task.done="1")";
    for (int n = 0; n < NAMES; ++n)
        xml += " name" + std::to_string(n) + "=\"8\" new.name" + std::to_string(n) + "=\"1\"";
    return xml + "/></stats>";
}

struct Stage : game::test::GameServices {
    Stage()
    {
        auto& source = *services.source;
        source.addImage("item.png", lumo::test::MemoryImage::filled(20, 20, -1, "item"));
        source.add("game/ho/tasks/task.1.xml", taskFile());
        source.add(SCENE_FILE, scene(false));
        source.add(PLAIN_FILE, scene(true));
        reload();
    }

    ~Stage()
    {
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
        game::marl::Game::Register();
    }

    // The progress read again, with every tenth object used.
    static void reload()
    {
        game::ho::game::HOI1::reload();
        game::ho::game::HOI1::game()->get("hint.count")->set(0.0f);
    }

    template <class S>
    std::shared_ptr<S> open(std::shared_ptr<S> screen)
    {
        ScreenManager::getInstance()->switchTo(screen, false, false, true);
        now = 0;
        ScreenManager::getInstance()->updateTo(now);
        return screen;
    }

    void frame()
    {
        now += FRAME_MS;
        ScreenManager::getInstance()->updateTo(now);
    }

    std::int64_t now = 0;
};

// Every tenth object of the built scene marked used, for the next build.
void markUsed(Play& play)
{
    for (int i = 0; i < OBJECTS; i += 10) {
        if (const auto object = std::dynamic_pointer_cast<game::ho::game::VHO>(play.getByName('o' + std::to_string(i))))
            game::ho::game::HOI1::episode()->get(object->completeKey())->set(1.0f);
    }
}

void steady(benchmark::State& state, const std::shared_ptr<lumo::screen::Screen>& screen, Stage& stage)
{
    lumo::test::NullRender render;
    for (int i = 0; i < 20; ++i) {
        stage.frame();
        screen->show(render);
    }
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        stage.frame();
        screen->show(render);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
}

void BM_PlayFrame(benchmark::State& state)
{
    Stage stage;
    const auto play = stage.open(std::make_shared<Play>(1, 1));
    if (play->getByName("o199") == nullptr || play->getHolist().size() != OBJECTS)
        lumo::bench::fail(state, "the scene file did not make its objects");
    if (!play->getHintTimer() || !play->getHintTimer()->started())
        lumo::bench::fail(state, "the recharge is not running");
    steady(state, play, stage);
    ScreenManager::getInstance()->clear();
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameListButtonsFloor(benchmark::State& state)
{
    Stage stage;
    const auto plain = stage.open(std::make_shared<lumo::screen::XMLScreen>(PLAIN_FILE));
    steady(state, plain, stage);
    ScreenManager::getInstance()->clear();
}
BENCHMARK(BM_PlayFrameListButtonsFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool frameAgainstFloor =
    lumo::bench::requireFloorRatio("BM_PlayFrame", "BM_PlayFrameListButtonsFloor", 1.5);

void BM_PlayBuild(benchmark::State& state)
{
    Stage stage;
    markUsed(*stage.open(std::make_shared<Play>(1, 1)));
    ScreenManager::getInstance()->clear();
    for (auto _ : state) {
        stage.open(std::make_shared<Play>(1, 1));
        state.PauseTiming();
        ScreenManager::getInstance()->clear();
        lumo::event::Events::getList().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayBuild)->Unit(benchmark::kMillisecond);

void BM_PlayBuildLibxml2Floor(benchmark::State& state)
{
    lumo::bench::libxml2Floor(state, scene(false));
}
BENCHMARK(BM_PlayBuildLibxml2Floor)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool buildAgainstFloor =
    lumo::bench::requireFloorRatio("BM_PlayBuild", "BM_PlayBuildLibxml2Floor", 4.0);

} // namespace
