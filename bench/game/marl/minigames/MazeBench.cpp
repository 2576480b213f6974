// One step of the maze as the player makes it: a click on the next cell, the mouse's 1000 ms run at 60 frames a
// second through the screen manager, and its arrival; beside it the floor, the same flight as a bare Fly on a
// TimerAnimator. The run's frames allocate nothing.

#include "game/marl/Game.h"
#include "game/marl/minigames/Maze.h"

#include "lumo/core/Render.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VObject.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/xml/Attributes.h"

#include "../../../lumo/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using game::marl::minigames::Maze;

constexpr std::int64_t FRAME = 16; // about 60 frames a second
constexpr const char* FILE_NAME = "screen/minigames/maze/game.xml";

// "00" and "10" lead to each other, so the mouse can run back and forth for ever.
constexpr const char* BOARD = R"(<list>
    <ref.mouse src="mouse.png" cols="2" time="200" z="5" align.x="0.5" align.y="0.5"/>
    <ref.arrows src="arrows.png" clip.width="60" clip.height="60" z="6"/>
    <cell id="-1-1" ax="60" ay="60" aw="40" ah="40"/>
    <cell id="-10" ax="60" ay="100" aw="40" ah="40"/>
    <cell id="00" ax="100" ay="100" aw="40" ah="40" right="10"/>
    <cell id="10" ax="140" ay="100" aw="40" ah="40" left="00"/>
    <cell id="66" ax="300" ay="300" aw="40" ah="40"/>
    <cell id="76" ax="340" ay="300" aw="40" ah="40"/>
    <cell id="77" ax="340" ay="340" aw="40" ah="40"/>
</list>)";

class Leaf : public lumo::vo::VObject {
public:
    using VObject::VObject;
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
};

void BM_MazeStep(benchmark::State& state)
{
    lumo::test::InstalledServices services;
    lumo::engine::ScreenManager::Reset();
    lumo::engine::ScreenManager::setScreenSize(800, 600);
    const auto manager = lumo::engine::ScreenManager::getInstance();
    game::marl::Game::Register();
    services.source->add(FILE_NAME, BOARD);
    services.source->addImage("mouse.png", lumo::test::MemoryImage::filled(40, 20, -1));
    services.source->addImage("arrows.png", lumo::test::MemoryImage::filled(800, 600, -1));
    auto parameters = std::make_shared<lumo::xml::Attributes>();
    parameters->set("screen.fade.in", "0");
    const auto maze = std::static_pointer_cast<Maze>(Maze::getGame("mini.maze", parameters));
    manager->switchTo(maze, false, false, true);
    std::int64_t now = 0;
    manager->updateTo(now);
    while (maze->getMouse()->locked()) { // the entry path
        now += FRAME;
        manager->updateTo(now);
    }

    std::size_t flightAllocations = 0;
    bool right = true;
    for (auto _ : state) {
        const auto cell = maze->getByName(right ? "10" : "00");
        maze->dispatch(std::make_shared<lumo::event::LUMOEvent>(cell, 1));
        right = !right;
        // The frames of the run; the one that ends it (the arrival) is not counted.
        const std::size_t before = lumo::bench::allocations();
        for (std::int64_t t = FRAME; t <= 1000; t += FRAME) {
            now += FRAME;
            manager->updateTo(now);
        }
        flightAllocations += lumo::bench::allocations() - before;
        now += FRAME;
        manager->updateTo(now);
        if (maze->getMouse()->locked())
            lumo::bench::fail(state, "the mouse did not arrive");
    }
    if (flightAllocations != 0)
        lumo::bench::fail(state, "the run's frames allocated");
    manager->clear();
    lumo::engine::ScreenManager::Reset();
}

// The floor: the same flight of 1000 ms on a bare animator, frame by frame.
void BM_MazeStepFloorFly(benchmark::State& state)
{
    const auto leaf = std::make_shared<Leaf>(100, 100, 5, 40, 20);
    bool right = true;
    for (auto _ : state) {
        const lumo::vo::ZPoint to(right ? 140 : 100, 100, 5);
        right = !right;
        lumo::core::TimerAnimator animator(1000, {std::make_shared<lumo::vo::effect::Fly>(leaf, to)});
        while (!animator.update(FRAME)) {}
    }
}

BENCHMARK(BM_MazeStep);
BENCHMARK(BM_MazeStepFloorFly);

} // namespace
