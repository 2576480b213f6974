// The scene screen on a generated location (300 hidden items of 40 names, a task file with 100 triggers), each
// measure beside its floor in the same run: a steady frame (allocating nothing) beside the same objects in plain
// lists on a plain screen, a press on the last item beside a press on the last of 300 engine buttons, and the
// scene's build beside libxml2's bare parse of its files.
#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOPlay.h"
#include "game/test/GameServices.h"

#include "lumo/core/Log.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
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

using game::marl::screens::HOPlay;
using lumo::engine::ScreenManager;

constexpr int ITEMS = 300;
constexpr int NAMES = 40;
constexpr int TRIGGERS = 100;
constexpr std::int64_t FRAME_MS = 16;
constexpr const char* SCENE_FILE = "game/ho/locations/loc1/mission1.xml";
constexpr const char* TASK_FILE = "game/ho/tasks/task.1.xml";
constexpr const char* PLAIN_FILE = "bench/plain.xml";
constexpr const char* BUTTONS_FILE = "bench/buttons.xml";

// Item i: 20 × 20 on a grid of 20 columns, above the ones before it.
std::string at(int i)
{
    return " ax=\"" + std::to_string((i % 20) * 30) + "\" ay=\"" + std::to_string((i / 20) * 30) + "\" z=\"" +
           std::to_string(i + 1) + "\"";
}

// What every location of the game holds beside its own objects, after them and above them as the game's shared
// file puts it: the desk the entries slide up in with its two effects, the keeper's portrait with its place, and
// the mission's text.
constexpr const char* SHARED_PART =
    R"(<list id="ui" z="50"><ref.persone1 class="image" src="item.png"/><list id="person" ax="716" ay="8"/>)"
    R"(<list id="mission" ax="190" ay="-90"><localetext id="mission.task" aw="380" ah="60"/></list>)"
    R"(<commoneffect id="desk-up" started="false" loops="1" autokill="false" objects="desk")"
    R"( times="400" types="s" shifts="0:-78:0"/>)"
    R"(<commoneffect id="desk-dn" started="false" loops="1" autokill="false" objects="desk")"
    R"( times="400" types="q" shifts="0:78:0"/></list>)";

// The scene with its items as element (hoi, or list for the plain floor), then the part every location shares.
std::string scene(const char* element)
{
    std::string xml = R"(<list><param hintsCount="4"/><ref.hoi-hint class="localestring"/>)"
                      R"(<ref.h1 ax="600" ay="540"/><ref.h2 ax="650" ay="540"/><ref.h3 ax="700" ay="540"/>)"
                      R"(<ref.h4 ax="750" ay="540"/><list id="desk"><list id="hints"/></list>)";
    // The last item shares the first item's name, the first on the desk, so that it can be found.
    for (int i = 0; i < ITEMS; ++i) {
        xml += std::string("<") + element + " id=\"item" + std::to_string(i) + "\" sid=\"name" +
               std::to_string(i == ITEMS - 1 ? 0 : i % NAMES) + "\" eventid=\"1\"" + at(i) +
               R"(><stateimage src="item.png"/></)" + element + ">";
    }
    return xml + SHARED_PART + "</list>";
}

std::string taskFile()
{
    std::string xml = R"(<stats><init storage="task"/><values show.task.done="1")";
    for (int n = 0; n < NAMES; ++n)
        xml += " name" + std::to_string(n) + "=\"8\" new.name" + std::to_string(n) + "=\"1\"";
    xml += "/>";
    for (int t = 0; t < TRIGGERS; ++t)
        xml += "<trigger name=\"t" + std::to_string(t) + "\" condition=\"never" + std::to_string(t) + "=1\"/>";
    return xml + "</stats>";
}

std::string buttons()
{
    std::string xml = "<list>";
    for (int i = 0; i < ITEMS; ++i)
        xml += R"(<button src="item.png" eventid="77")" + at(i) + "/>";
    return xml + "</list>";
}

struct Stage : game::test::GameServices {
    Stage()
    {
        auto& source = *services.source;
        source.addImage("item.png", lumo::test::MemoryImage::filled(20, 20, -1, "item"));
        source.add(TASK_FILE, taskFile());
        source.add(SCENE_FILE, scene("hoi"));
        source.add(PLAIN_FILE, scene("list"));
        source.add(BUTTONS_FILE, buttons());
        game::ho::game::HOI1::reload();
    }

    ~Stage()
    {
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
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

    void mouse(std::int32_t id, std::int32_t x, std::int32_t y)
    {
        const auto manager = ScreenManager::getInstance();
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(manager, id, now, 0, x, y, 1, 1), manager);
    }

    void press(std::int32_t x, std::int32_t y) { mouse(lumo::event::MouseEvent::MOUSE_PRESSED, x, y); }

    std::int64_t now = 0;
};

// The untimed dispatches, through a function of their own: a profile that collects inside Events::dispatch can
// toggle them out by this name and keep the press alone.
[[gnu::noinline]] void untimedDispatch()
{
    lumo::event::Events::dispatch();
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

void BM_SceneFrame(benchmark::State& state)
{
    Stage stage;
    // Every hint in hand: no recharge comes, whose event would set the counter up (once a minute in the game).
    game::ho::game::HOI1::game()->get("hint.count")->set(static_cast<float>(HOPlay::MAX_HINTS));
    const auto play = stage.open(std::make_shared<HOPlay>(1, 1));
    if (play->getByName("item299") == nullptr)
        lumo::bench::fail(state, "the scene file did not make its items");
    steady(state, play, stage);
    ScreenManager::getInstance()->clear();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneFramePlainFloor(benchmark::State& state)
{
    Stage stage;
    const auto plain = stage.open(std::make_shared<lumo::screen::XMLScreen>(PLAIN_FILE));
    steady(state, plain, stage);
    ScreenManager::getInstance()->clear();
}
BENCHMARK(BM_SceneFramePlainFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool frameAgainstFloor =
    lumo::bench::requireFloorRatio("BM_SceneFrame", "BM_SceneFramePlainFloor", 2.0);

// A screen just opened made ready for a press at (x, y), untimed, the same for a press and its floor: a screen the
// player presses on has run and been drawn, and the pointer has moved onto the point (the containers' bounds are
// known by then); the press is posted, and only its delivery is timed.
void readyToPress(Stage& stage, lumo::screen::Screen& screen, std::int32_t x, std::int32_t y)
{
    lumo::test::NullRender render;
    stage.frame();
    screen.show(render);
    stage.mouse(lumo::event::MouseEvent::MOUSE_MOVED, x, y);
    untimedDispatch();
    stage.press(x, y);
    stage.now += FRAME_MS;
}

// The item on top of the others, at the middle of its square; found and flown away, so a new scene is built
// (untimed) for every press, on a fresh player: the closed scene stored the find, and the next build would leave
// the found copy out, so that its press would be a wrong click.
void BM_ScenePressOnLastItem(benchmark::State& state)
{
    Stage stage;
    const std::int32_t x = ((ITEMS - 1) % 20) * 30 + 10;
    const std::int32_t y = ((ITEMS - 1) / 20) * 30 + 10;
    // Each press is checked in the pause before the next one (and after the last), so that a press is timed
    // between one pause and one resume, as the floor's is.
    const auto left = [&state](float expected, const char* failure) {
        if (game::ho::game::HOI1::task()->get("name0", 0.0f) == expected)
            return true;
        lumo::bench::fail(state, failure);
        return false;
    };
    const auto pressed = [&left] { return left(7.0f, "the press found nothing"); };
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!first && !pressed())
            break;
        first = false;
        ScreenManager::getInstance()->clear();
        lumo::event::Events::getList().clear();
        stage.services.storage->removeProfile("default");
        stage.services.storage->setProfile("default");
        game::ho::game::HOI1::reload();
        if (!left(8.0f, "the scene kept an earlier find"))
            break;
        readyToPress(stage, *stage.open(std::make_shared<HOPlay>(1, 1)), x, y);
        state.ResumeTiming();
        lumo::event::Events::dispatch();
    }
    if (!first)
        pressed();
    ScreenManager::getInstance()->clear();
}
BENCHMARK(BM_ScenePressOnLastItem)->Unit(benchmark::kMicrosecond);

void BM_ScenePressButtonsFloor(benchmark::State& state)
{
    Stage stage;
    const std::int32_t x = ((ITEMS - 1) % 20) * 30 + 10;
    const std::int32_t y = ((ITEMS - 1) / 20) * 30 + 10;
    // Prepared as the scene's press is, on its screen opened anew: a press timed again and again on one screen
    // finds its code and the screen's objects in the cache, which a press after the screen's build does not.
    for (auto _ : state) {
        state.PauseTiming();
        ScreenManager::getInstance()->clear();
        lumo::event::Events::getList().clear();
        readyToPress(stage, *stage.open(std::make_shared<lumo::screen::XMLScreen>(BUTTONS_FILE)), x, y);
        state.ResumeTiming();
        lumo::event::Events::dispatch();
    }
    ScreenManager::getInstance()->clear();
}
BENCHMARK(BM_ScenePressButtonsFloor)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool pressAgainstFloor =
    lumo::bench::requireFloorRatio("BM_ScenePressOnLastItem", "BM_ScenePressButtonsFloor", 4.0);

// Each build starts from the player's trees as a fresh load leaves them. Reading them again is a change of player
// (the profile screens do it), not a part of opening a scene, so it is done with the clean-up, untimed.
void BM_SceneBuild(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.open(std::make_shared<HOPlay>(1, 1));
        state.PauseTiming();
        ScreenManager::getInstance()->clear();
        lumo::event::Events::getList().clear();
        game::ho::game::HOI1::reload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneBuild)->Unit(benchmark::kMillisecond);

void BM_SceneBuildLibxml2Floor(benchmark::State& state)
{
    // Both files in one document, so that one parse reads the bytes of both.
    lumo::bench::libxml2Floor(state, "<files>" + scene("hoi") + taskFile() + "</files>");
}
BENCHMARK(BM_SceneBuildLibxml2Floor)->Unit(benchmark::kMillisecond);

} // namespace
