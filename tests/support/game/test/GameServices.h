#pragma once

#include "game/marl/Game.h"

#include "lumo/core/Log.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"

#include <memory>

namespace game::test {

// The engine and the game as the program installs them, for the game's benchmarks and fuzz harnesses: the shared
// services with a host-like media player, an 800 × 600 screen, no log lines (bad input is logged by design, and
// writing the lines would only slow the run), the progress state's files of one episode (episode 1, tasks 1 to 10,
// task 1 empty) and the game's classes in place. What a caller needs besides it adds to the source; a file added
// again under the same name replaces these.
struct GameServices {
    GameServices()
    {
        lumo::core::Log::setOptions("");
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        lumo::engine::ScreenManager::setScreenSize(800, 600);
        auto& source = *services.source;
        source.add("game/stats/game.xml", R"(<stats><init storage="game"/><values episode="1" task="0"/></stats>)");
        source.add("game/stats/bag.xml", R"(<stats><init storage="bag"/></stats>)");
        source.add("game/ho/episodes/ep1.xml",
                   R"(<stats><init storage="ep1"/><values task.first="1" task.last="10"/></stats>)");
        source.add("game/ho/tasks/task.1.xml", R"(<stats><init storage="task"/></stats>)");
        game::marl::Game::Register();
    }

    lumo::test::InstalledServices services;
};

} // namespace game::test
