// Feeds bytes to the hub's screens as the game opens them: the first byte picks one of the eight screens (the
// main menu, the map, the in-game menu, the options, help, credits, the player list and the new-player screen),
// the rest is its screen file. The screen is built and started, runs three frames, receives each event id it
// answers, then Escape pressed and released. The project's failures are logged, by the readers or here; nothing
// else may leave.
#include "game/ho/game/HOI1.h"
#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Credits.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOMenu.h"
#include "game/marl/screens/Help.h"
#include "game/marl/screens/Menu.h"
#include "game/marl/screens/Options.h"
#include "game/marl/screens/Profile.h"
#include "game/test/GameServices.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::engine::ScreenManager;
namespace screens = game::marl::screens;

constexpr std::int64_t FRAME_MS = 100;

struct Kind {
    const char* file;
    std::function<std::shared_ptr<lumo::screen::Screen>()> make;
    std::vector<std::int32_t> ids;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {screens::Menu::FILE, [] { return std::make_shared<screens::Menu>(); }, {2, 3, 5, 6, 100, 4, 0, 1}},
        {screens::HOMap::FILE, [] { return std::make_shared<screens::HOMap>(); }, {100, -2, 0, 1001, 3}},
        {screens::HOMenu::FILE, [] { return std::make_shared<screens::HOMenu>(); }, {2, 4, 1, 3, 0}},
        {screens::Options::FILE,
         [] { return std::make_shared<screens::Options>(); },
         {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 100, 0}},
        {screens::Help::FILE, [] { return std::make_shared<screens::Help>(); }, {1, 2, 2, 100, 7, 0}},
        {screens::Credits::FILE, [] { return std::make_shared<screens::Credits>(); }, {100, 7, 0}},
        {screens::Profile::FILE, [] { return std::make_shared<screens::Profile>(); }, {2, 13, 20, 101, 1, 0}},
        {screens::AddProfile::FILE, [] { return std::make_shared<screens::AddProfile>(); }, {13, 11, 0}},
    };
    return all;
}

// The engine and the game as the program installs them, with the progress state's files, one stored player and
// the files the screens open from each other. Made once: every input rewrites the file it gives.
struct Engine : game::test::GameServices {
    Engine()
    {
        auto& source = *services.source;
        source.addImage("img.png", lumo::test::MemoryImage::filled(40, 40, -1, "img"));
        source.add("game/ho/locations/loc3/mission1.xml", "<list/>");
    }
};

void frame(std::int64_t& now)
{
    now += FRAME_MS;
    ScreenManager::getInstance()->updateTo(now);
}

void key(const std::shared_ptr<lumo::screen::Screen>& screen, std::int32_t id)
{
    screen->dispatch(std::make_shared<lumo::event::KeyEvent>(screen, id, lumo::event::VK_ESCAPE));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    if (size == 0)
        return 0;
    const Kind& kind = kinds()[data[0] % kinds().size()];
    engine.services.source->add(kind.file, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    const std::shared_ptr<ScreenManager> manager = ScreenManager::getInstance();
    try {
        game::ho::game::HOI1::reload();
        const std::shared_ptr<lumo::screen::Screen> screen = kind.make();
        manager->switchTo(screen, false, false, true);
        std::int64_t now = 0;
        manager->updateTo(now);
        for (int i = 0; i < 3; ++i)
            frame(now);
        for (const std::int32_t id : kind.ids) {
            screen->dispatch(std::make_shared<lumo::event::LUMOEvent>(screen, id));
            manager->joinWorkers();
            frame(now);
        }
        key(screen, lumo::event::KeyEvent::KEY_PRESSED);
        key(screen, lumo::event::KeyEvent::KEY_RELEASED);
        manager->joinWorkers();
        frame(now);
    } catch (const lumo::core::RuntimeException&) {
        lumo::core::Failure::log(std::current_exception());
    }
    manager->joinWorkers();
    manager->reset();
    // What the screens posted (focus changes, finished media) would otherwise pile up from input to input.
    lumo::event::Events::getList().clear();
    return 0;
}
