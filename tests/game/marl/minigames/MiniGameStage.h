#pragma once

#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"
#include "game/screen/ShellStage.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/Screen.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace game::marl::minigames::test {

// A point on the board, compared and printed whole in assertions.
struct Point {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const Point&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << '(' << p.x << ", " << p.y << ')';
}

// The stage of the mini-game tests: the shell stage with the game's element names, a media player that makes
// recording sounds, a fresh progress state, and a clock that the tests advance frame by frame.
class MiniGameStage : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        game::marl::Game::Register();
        // The progress state at episode 1, whose statistics take the done marks.
        source->add("game/stats/game.xml", R"(<stats><values episode="1" task="0"/></stats>)");
        source->add("game/stats/bag.xml", "<stats/>");
        source->add("game/ho/episodes/ep1.xml", R"(<stats><values task.first="1" task.last="1"/></stats>)");
        source->add("game/ho/tasks/task.1.xml", "<stats/>");
        game::ho::game::HOI1::reload();
        // The screen a mini-game interrupts: it keeps the stack from running empty when the game closes.
        source->add("screen/scene.xml", "<list/>");
        open(std::make_shared<lumo::screen::XMLScreen>("screen/scene.xml"));
    }

    void TearDown() override
    {
        game::ho::game::HOI1::setMiniGameFactory(nullptr);
        manager->joinWorkers();
        manager->clear();
        game::ho::game::HOI1::reload();
        ShellStage::TearDown();
    }

    // Opened as the progress state opens a mini-game, but built on this thread; the first frame only starts
    // the clock.
    template <class S>
    std::shared_ptr<S> start(std::shared_ptr<S> screen)
    {
        open(screen);
        manager->updateTo(now);
        return screen;
    }

    // The frames of 10 ms an animation of 1000 ms takes: it ends on the first frame past its time.
    static constexpr std::int32_t SECOND_FRAMES = 101;

    // Frames of dt ms.
    void frames(std::int32_t count, std::int64_t dt = 10)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            now += dt;
            manager->updateTo(now);
        }
    }

    // Frames until the screen is fully faded in; afterwards its tasks run from the next frame on.
    static constexpr std::int32_t FADE_FRAMES_LIMIT = 1000;
    void fadeIn(const lumo::screen::Screen& screen)
    {
        for (std::int32_t i = 0; i < FADE_FRAMES_LIMIT && screen.getRoot()->getAlpha() < 1.0f; ++i)
            frames(1);
        ASSERT_EQ(screen.getRoot()->getAlpha(), 1.0f) << "the screen never faded in";
    }

    // The episode statistics' done mark of a trigger name; -1 when there is none.
    static float doneMark(const std::string& name)
    {
        const auto value = game::ho::game::HOI1::episode()->lookup(name + ".done");
        return value ? value->get() : -1.0f;
    }

    // "00" leads right to "10" (one way) and down to "01"; "66" is reached from "01" (from the left) or from "10"
    // (from above). "30" is reached from nowhere. The mouse's definition asks to be dropped when it ends.
    static constexpr const char* BOARD = R"(<list id="page">
    <param sound.minigame_maze.mouserun="sound/run.ogg"/>
    <ref.mouse src="mouse.png" cols="2" time="200" autokill="true" z="5" align.x="0.5" align.y="0.5"
                   orientation="3"/>
    <ref.arrows src="arrows.png" clip.width="60" clip.height="40" z="6"/>
    <cell id="-1-1" ax="60" ay="60" aw="40" ah="40" bottom="-10"/>
    <cell id="-10" ax="60" ay="100" aw="40" ah="40" right="00"/>
    <cell id="00" ax="100" ay="100" aw="40" ah="40" right="10" bottom="01"/>
    <cell id="10" ax="140" ay="100" aw="40" ah="40" bottom="66"/>
    <cell id="01" ax="100" ay="140" aw="40" ah="40" top="00" right="66"/>
    <cell id="66" ax="140" ay="140" aw="40" ah="40" left="01" top="10" right="76"/>
    <cell id="76" ax="180" ay="140" aw="40" ah="40" bottom="77"/>
    <cell id="77" ax="180" ay="180" aw="40" ah="40"/>
    <cell id="30" ax="220" ay="100" aw="40" ah="40"/>
</list>)";

    static constexpr const char* MAZE_FILE = "screen/minigames/maze/game.xml";

    // The board's pictures, named for the recording render.
    void addBoardImages()
    {
        source->addImage("mouse.png", lumo::test::MemoryImage::filled(40, 20, -1, "mouse"));
        source->addImage("arrows.png", lumo::test::MemoryImage::filled(300, 200, -1, "arrows"));
    }

    std::int64_t now = 100000;
};

} // namespace game::marl::minigames::test
