// Feeds bytes to a story screen as the game opens one: the input is the story file, opened through the progress
// state's story hook above a screen that stays (built on a worker), then played for 100 frames of released Space,
// Escape in debug mode, clicks and the next-frame event at points and in an order taken from the input. The
// project's failures are logged, by the readers or here; nothing else may leave. The pictures the demo's stories
// name are there, at the size the generator draws them.
#include "game/ho/game/HOI1.h"
#include "game/marl/screens/TaskScreen.h"
#include "game/test/GameServices.h"

#include "../../../InputSteps.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using game::marl::screens::TaskScreen;
using lumo::engine::ScreenManager;

constexpr std::int64_t FRAME_MS = 30;
constexpr int FRAMES = 100;

// The engine and the game as the program installs them, in debug mode, with the progress state's files and the
// demo's story pictures. Made once.
struct Engine : game::test::GameServices {
    Engine()
    {
        services.app->params["debug"] = "true";
        auto& source = *services.source;
        source.add("screen/below.xml", "<list/>");
        for (const char* name : {"intro1", "intro2", "intro3", "final1", "final2", "final3"})
            source.addImage(std::string("img/story/") + name + ".png",
                            lumo::test::MemoryImage::filled(400, 240, -1, name));
    }
};

void key(const std::shared_ptr<ScreenManager>& manager, std::int32_t code)
{
    lumo::event::Events::post(
        std::make_shared<lumo::event::KeyEvent>(manager, lumo::event::KeyEvent::KEY_RELEASED, code), manager);
}

void mouse(const std::shared_ptr<ScreenManager>& manager, std::int32_t id, std::int64_t now, std::int32_t x,
           std::int32_t y)
{
    lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(manager, id, now, 0, x, y, 1, 1), manager);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    engine.services.source->add("game/speech/fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    lumo::fuzz::InputSteps steps(data, size);

    ScreenManager::Reset();
    ScreenManager::setScreenSize(800, 600);
    const std::shared_ptr<ScreenManager> manager = ScreenManager::getInstance();
    try {
        game::ho::game::HOI1::reload();
        manager->switchTo(std::make_shared<lumo::screen::XMLScreen>("screen/below.xml"), false, false, true);
        game::ho::game::HOI1::openSpeech("fuzz", nullptr);
        manager->joinWorkers();
        std::int64_t now = 0;
        manager->updateTo(now);
        lumo::test::NullRender render;
        for (int frame = 0; frame < FRAMES && !manager->finished(); ++frame) {
            const std::int32_t kind = steps.next() % 5;
            const std::int32_t x = steps.next() * 800 / 256;
            const std::int32_t y = steps.next() * 600 / 256;
            if (kind == 0) {
                key(manager, lumo::event::VK_SPACE);
            } else if (kind == 1) {
                key(manager, lumo::event::VK_ESCAPE);
            } else if (kind == 2) {
                mouse(manager, lumo::event::MouseEvent::MOUSE_PRESSED, now, x, y);
                mouse(manager, lumo::event::MouseEvent::MOUSE_RELEASED, now, x, y);
            } else if (kind == 3) {
                if (const auto story = manager->findScreenByClass<TaskScreen>())
                    story->dispatch(std::make_shared<lumo::event::LUMOEvent>(story, TaskScreen::EVENT_NEXT_FRAME));
            }
            now += FRAME_MS;
            manager->updateTo(now);
            manager->show(render);
        }
        manager->joinWorkers();
        manager->clear();
    } catch (const lumo::core::RuntimeException&) {
        lumo::core::Failure::log(std::current_exception());
    }
    ScreenManager::Reset();
    // What the screens posted (done marks, finished media) would otherwise pile up from input to input.
    lumo::event::Events::getList().clear();
    return 0;
}
