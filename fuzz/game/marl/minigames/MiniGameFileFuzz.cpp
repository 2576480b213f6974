// Feeds bytes to a mini-game the way the progress state opens one: the first byte picks the trigger name, the rest
// is that game's screen file, opened through the mini-game hook (getGame) over a scene and played for 30 frames of
// presses, drags, releases and engine events taken from the input. Only the project's own failures may leave, and
// those are only logged. The pictures the demo's files name are there, at the sizes the generator draws them.
#include "game/ho/game/HOI1.h"
#include "game/marl/minigames/MiniGameScreen.h"
#include "game/test/GameServices.h"

#include "../../../InputSteps.h"

#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/xml/Attributes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using lumo::engine::ScreenManager;
using lumo::test::MemoryImage;

constexpr std::int32_t WIDTH = 800;
constexpr std::int32_t HEIGHT = 600;
constexpr std::int64_t FRAME = 30;

// The demo's trigger names; a name whose game is not built yet opens nothing.
constexpr std::array<const char*, 6> TRIGGERS = {"mini.maze",   "mini.bigmaze", "mini.hexagons",
                                                 "mini.switch", "mini.phone",   "mini.letter"};

// The engine and the game as the program installs them, with the progress state at episode 1. Made once.
struct Engine : game::test::GameServices {
    Engine()
    {
        auto& source = *services.source;
        source.add("screen/scene.xml", "<list/>");
        source.addImage("images/slider.png", MemoryImage::filled(96, 24, -1));
        source.addImage("img/minigames/mouse.png", MemoryImage::filled(72, 36, -1));
        source.addImage("img/minigames/maze.arrows.png", MemoryImage::filled(800, 600, -1));
        source.addImage("img/minigames/bigmaze.arrows.png", MemoryImage::filled(800, 600, -1));
        game::ho::game::HOI1::reload();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    if (size == 0)
        return 0;
    const std::string name = TRIGGERS[data[0] % TRIGGERS.size()];
    engine.services.source->add("screen/minigames/" + name.substr(5) + "/game.xml",
                                std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    lumo::fuzz::InputSteps steps(data + 1, size - 1);

    ScreenManager::Reset();
    ScreenManager::setScreenSize(WIDTH, HEIGHT);
    const std::shared_ptr<ScreenManager> manager = ScreenManager::getInstance();
    try {
        manager->switchTo(std::make_shared<lumo::screen::XMLScreen>("screen/scene.xml"), false, false, true);
        auto parameters = std::make_shared<lumo::xml::Attributes>();
        parameters->set("screen.fade.in", "0");
        parameters->set("skip.delay", "0");
        parameters->set("skip.time", "300");
        const auto game = game::marl::minigames::MiniGameScreen::getGame(name, parameters);
        if (game) {
            manager->switchTo(game, true, false, true);
            std::int64_t now = 0;
            manager->updateTo(now);
            lumo::test::NullRender render;
            for (int frame = 0; frame < 30; ++frame) {
                const std::int32_t kind = steps.next() % 5;
                const std::int32_t x = steps.next() * WIDTH / 256;
                const std::int32_t y = steps.next() * HEIGHT / 256;
                if (kind < 3) {
                    constexpr std::int32_t ids[] = {lumo::event::MouseEvent::MOUSE_PRESSED,
                                                    lumo::event::MouseEvent::MOUSE_DRAGGED,
                                                    lumo::event::MouseEvent::MOUSE_RELEASED};
                    manager->dispatch(
                        std::make_shared<lumo::event::MouseEvent>(manager, ids[kind], now, 0, x, y, 1, 1));
                } else if (kind == 3) {
                    // An engine event of a small id (the frame's 0 and 2 among them), never -1, which ends the run.
                    game->dispatch(std::make_shared<lumo::event::LUMOEvent>(game, x % 8));
                }
                now += FRAME;
                manager->updateTo(now);
                manager->show(render);
            }
        }
        manager->joinWorkers();
        manager->clear();
    } catch (const lumo::core::RuntimeException&) {
        // The project's failures (a file that cannot be built, a malformed number) are reported by design.
    }
    ScreenManager::Reset();
    // What the screens posted (done marks, finished media) would otherwise pile up from input to input.
    lumo::event::Events::getList().clear();
    return 0;
}
