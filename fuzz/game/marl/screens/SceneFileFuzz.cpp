// Feeds bytes to a hidden-object scene as the game opens one: the input, split at its NUL bytes, gives the scene
// file, the current task's statistics file, the location's ambient playlist and the file that the locations share
// ("game/ho/locations/common.xml", which a scene includes). The progress state is read again,
// the scene is opened, runs three frames, takes a press at a point from the input, sets its task up again, runs
// a frame; then each trigger of the task fires, the hint button is pressed, every bag button and interactive
// object is clicked, and after a frame the scene closes. The project's failures are logged, by the readers or
// here; nothing else may leave.
#include "game/ho/game/CaseObject.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/marl/screens/HOPlay.h"
#include "game/test/GameServices.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lumo::engine::ScreenManager;

constexpr std::int64_t FRAME_MS = 100;

// The engine and the game as the program installs them, with the progress state's files and the picture the
// seeds name. Made once: every input rewrites the three files it gives.
struct Engine : game::test::GameServices {
    Engine()
    {
        auto& source = *services.source;
        source.addImage("item.png", lumo::test::MemoryImage::filled(40, 40, -1, "item"));
    }
};

// The part of the input up to the next NUL byte (or its end); the rest moves past that byte.
std::string_view take(std::string_view& rest)
{
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

void frame(std::int64_t& now)
{
    now += FRAME_MS;
    ScreenManager::getInstance()->updateTo(now);
}

// Every trigger of the task fires as the progress state hands it on; the hint button is pressed; every bag button
// and interactive object is clicked.
void play(game::marl::screens::HOPlay& scene)
{
    if (const std::shared_ptr<lumo::game::stats::Stats> task = game::ho::game::HOI1::task()) {
        for (const std::shared_ptr<lumo::game::stats::Trigger>& trigger : task->getTriggers()) {
            if (const std::shared_ptr<lumo::game::stats::StatsEvent>& event = trigger->getEvent())
                game::ho::game::HOI1::getInstance()->process(event);
        }
    }
    const std::shared_ptr<lumo::core::Object> self = scene.shared_from_this();
    scene.dispatch(std::make_shared<lumo::event::LUMOEvent>(self, game::marl::screens::HOPlay::EVENT_HINT));
    const std::shared_ptr<lumo::vo::VOList> root = scene.getRoot();
    if (!root)
        return;
    std::vector<std::shared_ptr<game::ho::game::CaseObject>> buttons;
    lumo::vo::VOList::lookUp<game::ho::game::CaseObject>(*root, buttons);
    for (const auto& button : buttons)
        scene.dispatch(std::make_shared<lumo::event::LUMOEvent>(button, game::marl::screens::HOPlay::EVENT_BAG_ITEM));
    std::vector<std::shared_ptr<game::ho::game::InteractiveObject>> objects;
    lumo::vo::VOList::lookUp<game::ho::game::InteractiveObject>(*root, objects);
    for (const auto& object : objects)
        object->activate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto& source = *engine.services.source;
    source.add("game/ho/locations/loc1/mission1.xml", std::string(take(rest)));
    source.add("game/ho/tasks/task.1.xml", std::string(take(rest)));
    source.add("sound/env/L1/playlist.xml", std::string(take(rest)));
    source.add("game/ho/locations/common.xml", std::string(take(rest)));
    // The press lands on the point the input's first bytes give.
    const std::int32_t x = size >= 1 ? data[0] * 3 : 0;
    const std::int32_t y = size >= 2 ? data[1] * 2 : 0;

    const std::shared_ptr<ScreenManager> manager = ScreenManager::getInstance();
    try {
        game::ho::game::HOI1::reload();
        const auto scene = std::make_shared<game::marl::screens::HOPlay>(1, 1);
        manager->switchTo(scene, false, false, true);
        std::int64_t now = 0;
        manager->updateTo(now);
        for (int i = 0; i < 3; ++i)
            frame(now);
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(
                                      manager, lumo::event::MouseEvent::MOUSE_PRESSED, now, 0, x, y, 1, 1),
                                  manager);
        frame(now);
        scene->updateTask();
        frame(now);
        play(*scene);
        frame(now);
        scene->close();
    } catch (const lumo::core::RuntimeException&) {
        lumo::core::Failure::log(std::current_exception());
    }
    manager->clear();
    // What the scene posted (finished media, the lock's events) would otherwise pile up from input to input.
    lumo::event::Events::getList().clear();
    return 0;
}
