// Feeds bytes to the older scene screen as its scene file: the progress state is read again (a task asking for
// the objects of the seed's names), the screen is built and runs 30 frames; in each frame one of its scene objects
// is pressed in turn and every fifth frame the hint button too; then it closes. The project's failures are
// logged, by the readers or here; nothing else may leave.
#include "game/ho/game/HOI1.h"
#include "game/ho/game/VHO.h"
#include "game/marl/Game.h"
#include "game/marl/screens/Play.h"
#include "game/test/GameServices.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::marl::screens::Play;
using lumo::engine::ScreenManager;

constexpr std::int64_t FRAME_MS = 100;
constexpr int FRAMES = 30;

// The engine and the game as the program installs them, with the progress state's files. Made once: every input
// rewrites the scene file.
struct Engine : game::test::GameServices {
    Engine()
    {
        auto& source = *services.source;
        source.addImage("item.png", lumo::test::MemoryImage::filled(40, 40, -1, "item"));
        source.add("game/stats/game.xml",
                   R"(<stats><init storage="game"/><values episode="1" task="0" hint.count="1"/></stats>)");
        source.add("game/stats/bag.xml", R"(<stats><init storage="bag"/><values key="1" new.key="1"/></stats>)");
        source.add("game/ho/tasks/task.1.xml",
                   R"(<stats><init storage="task"/><values chest="1" new.chest="1" cup="2" new.cup="1" pen="1")"
                   R"( new.pen="1" ring="1" new.ring="1" show.task.done="0"/></stats>)");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    engine.services.source->add("game/ho/locations/loc1/mission1.xml",
                                std::string(reinterpret_cast<const char*>(data), size));
    const std::shared_ptr<ScreenManager> manager = ScreenManager::getInstance();
    try {
        game::ho::game::HOI1::reload();
        const auto scene = std::make_shared<Play>(1, 1);
        manager->switchTo(scene, false, false, true);
        std::int64_t now = 0;
        manager->updateTo(now);
        std::vector<std::shared_ptr<game::ho::game::VHO>> objects;
        if (const std::shared_ptr<lumo::vo::VOList> root = scene->getRoot())
            lumo::vo::VOList::lookUp<game::ho::game::VHO>(*root, objects);
        const std::shared_ptr<lumo::core::Object> self = scene->shared_from_this();
        for (int i = 0; i < FRAMES; ++i) {
            if (!objects.empty()) {
                const lumo::vo::ZPoint at = objects[static_cast<std::size_t>(i) % objects.size()]->getAbsCenter();
                lumo::event::Events::post(
                    std::make_shared<lumo::event::MouseEvent>(manager, lumo::event::MouseEvent::MOUSE_PRESSED, now, 0,
                                                              at.x, at.y, 1, 1),
                    manager);
            }
            if (i % 5 == 0)
                scene->dispatch(std::make_shared<lumo::event::LUMOEvent>(self, Play::EVENT_HINT));
            now += FRAME_MS;
            manager->updateTo(now);
        }
        scene->close();
    } catch (const lumo::core::RuntimeException&) {
        lumo::core::Failure::log(std::current_exception());
    }
    manager->clear();
    // What the scene posted would otherwise pile up from input to input.
    lumo::event::Events::getList().clear();
    return 0;
}
