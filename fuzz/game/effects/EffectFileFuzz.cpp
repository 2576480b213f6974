// Feeds bytes to a fade screen as its screen file, the way a story or a mini-game opens one: the game's element
// names are registered, the file is read into a new fade screen, which is started and runs 60 frames of 30 ms
// (update and draw) through its fade-in, its content and a fade-out. On the way every object of the file that is
// an animation of the game is started, set to a time taken from the input's first two bytes and finished. The
// project's failures are logged, by the screen's reading or here; nothing else may leave.
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IAnimation.h"
#include "game/marl/Game.h"
#include "game/marl/screens/FadeScreen.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::ho::game::IAnimation;
using lumo::engine::ScreenManager;
using lumo::test::MemoryImage;

constexpr int FRAMES = 60;
constexpr std::int64_t FRAME_MS = 30;
constexpr int START_AT = 5;
constexpr int SET_TIME_AT = 20;
constexpr int FINISH_AT = 35;
constexpr int CLOSE_AT = 50;

// The engine and the game as the program installs them, with the images the seeds name and the progress state's
// files. Made once: every input reads the same files.
struct Engine {
    lumo::test::InstalledServices services;

    Engine()
    {
        // Bad attributes and unsupported operations are logged by design; keeping those lines would only slow the
        // run.
        lumo::core::Log::setOptions("");
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        ScreenManager::setScreenSize(200, 150);
        auto& source = *services.source;
        // A strip of 4 frames of 8 × 8 ("a") and a single 12 × 12 picture ("b").
        source.addImage("img/a.png", MemoryImage::filled(32, 8, static_cast<std::int32_t>(0xFF808080u), "a"));
        source.addImage("img/b.png", MemoryImage::filled(12, 12, static_cast<std::int32_t>(0xFF00FF00u), "b"));
        source.add("game/stats/game.xml", R"(<stats><init storage="game"/><values episode="1" task="0"/></stats>)");
        source.add("game/stats/bag.xml", R"(<stats><init storage="bag"/></stats>)");
        source.add("game/ho/episodes/ep1.xml",
                   R"(<stats><init storage="ep1"/><values task.first="1" task.last="10"/></stats>)");
        source.add("game/ho/tasks/task.1.xml", R"(<stats><init storage="task"/></stats>)");
        game::marl::Game::Register();
        game::ho::game::HOI1::reload();
    }
};

// One operation on every animation; a failure of one is logged and the others go on, as the game's callers do.
template <class F>
void forEach(const std::vector<std::shared_ptr<IAnimation>>& animations, F&& call)
{
    for (const auto& animation : animations) {
        try {
            call(*animation);
        } catch (const lumo::core::RuntimeException&) {
            lumo::core::Failure::log(std::current_exception());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    engine.services.source->add("screen.xml", std::string(reinterpret_cast<const char*>(data), size));
    const std::int32_t curTime = size >= 2 ? (data[0] << 8 | data[1]) - 1000 : 0;

    std::shared_ptr<game::marl::screens::FadeScreen> screen;
    try {
        screen = std::make_shared<game::marl::screens::FadeScreen>("screen.xml");
        screen->setParent(ScreenManager::getInstance());
        screen->init(std::make_shared<lumo::engine::DataRes>());
        screen->init();
        screen->start();
        std::vector<std::shared_ptr<IAnimation>> animations;
        lumo::vo::VOList::lookUp<IAnimation>(*screen->getRoot(), animations);
        lumo::test::NullRender render;
        for (int frame = 0; frame < FRAMES; ++frame) {
            if (frame == START_AT)
                forEach(animations, [](IAnimation& a) { a.start(); });
            else if (frame == SET_TIME_AT)
                forEach(animations, [curTime](IAnimation& a) { a.setCurTime(curTime); });
            else if (frame == FINISH_AT)
                forEach(animations, [](IAnimation& a) { a.finish(); });
            else if (frame == CLOSE_AT)
                screen->close();
            screen->update(FRAME_MS);
            screen->show(render);
        }
    } catch (const lumo::core::RuntimeException&) {
        lumo::core::Failure::log(std::current_exception());
    }
    if (screen)
        screen->destroy();
    // What the screen posted (events of frames and effects, finished media) would otherwise pile up from input to
    // input.
    lumo::event::Events::getList().clear();
    return 0;
}
