// The frame of a story or mini-game screen: a fade screen after its fade-in, running 100 objects of the game's eight
// animated kinds (speech frames, keyframed effects, paths, fades, scalers, courses, rotated progress, frame
// animations with times). A steady frame allocates nothing.
#include "game/effects/VOCourse.h"
#include "game/ho/game/IAnimation.h"
#include "game/marl/Game.h"
#include "game/marl/screens/FadeScreen.h"

#include "lumo/core/RuntimeException.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/vo/VOList.h"

#include "../../lumo/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::ho::game::IAnimation;

constexpr int OBJECTS = 100;
constexpr std::int64_t FRAME_MS = 16;

// Object i of its kind at (x, y), each running for as long as the benchmark runs (looping where it can). A keyframed
// effect drives an image of its own beside it.
std::string object(int kind, int i, std::int32_t x, std::int32_t y)
{
    const std::string at = " ax=\"" + std::to_string(x) + "\" ay=\"" + std::to_string(y) + "\"";
    const std::string picture = R"(<image src="img/a.png"/>)";
    switch (kind) {
    case 0: {
        const std::string box = "box" + std::to_string(i);
        return "<image id=\"" + box + "\" src=\"img/a.png\"" + at + "/><commoneffect objects=\"" + box +
               R"(" loops="-1" times="500 500" shifts="20:0:0 -20:0:0" alphas="-0.5 0.5" angles="0.5 -0.5"/>)";
    }
    case 1:
        return R"(<shifting count="2" p1="10:0:300" p2="-10:0:300" loops="-1")" + at + ">" + picture + "</shifting>";
    case 2:
        return R"(<fader from="0" to="1" time="1000000")" + at + ">" + picture + "</fader>";
    case 3:
        return R"(<scaler src="img/a.png" from="1" to="1.2" time="400" loops="-1")" + at + "/>";
    case 4:
        return R"(<course src="img/a.png" angles="0.3:500 -0.3:500")" + at + "/>";
    case 5:
        return R"(<rprogress src="img/a.png" steps="12" pos="0.5")" + at + "/>";
    case 6:
        return R"(<animationext src="img/a.png" cols="4" times="100 300 100 50" loops="-1")" + at + "/>";
    default:
        return "<speech time=\"0\"" + at + ">" + picture + "</speech>";
    }
}

constexpr int KINDS = 8;

// The screen file: OBJECTS objects, the kinds in turn, spread over the screen.
std::string screenFile()
{
    std::string xml = "<list>";
    for (int i = 0; i < OBJECTS; ++i)
        xml += object(i % KINDS, i, (i % 10) * 70, (i / 10) * 50);
    return xml + "</list>";
}

struct Stage {
    lumo::test::InstalledServices services;

    Stage()
    {
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        lumo::engine::ScreenManager::setScreenSize(800, 600);
        services.source->addImage("img/a.png",
                                  lumo::test::MemoryImage::filled(32, 8, static_cast<std::int32_t>(0xFF808080u), "a"));
        services.source->add("bench/effects.xml", screenFile());
        game::marl::Game::Register();
    }

    ~Stage()
    {
        lumo::engine::ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }
};

void BM_FadeScreenFrame100Effects(benchmark::State& state)
{
    Stage stage;
    auto screen = std::make_shared<game::marl::screens::FadeScreen>("bench/effects.xml");
    screen->setParent(lumo::engine::ScreenManager::getInstance());
    screen->init(std::make_shared<lumo::engine::DataRes>());
    screen->init();
    screen->start();
    std::vector<std::shared_ptr<IAnimation>> animations;
    lumo::vo::VOList::lookUp<IAnimation>(*screen->getRoot(), animations);
    for (const auto& animation : animations) {
        try {
            animation->start();
        } catch (const lumo::core::RuntimeException&) {
            // An animation that cannot be started runs as it stands.
        }
    }
    // A course sways while it is highlighted.
    std::vector<std::shared_ptr<game::effects::VOCourse>> courses;
    lumo::vo::VOList::lookUp<game::effects::VOCourse>(*screen->getRoot(), courses);
    for (const auto& course : courses)
        course->setState(lumo::ivo::Stateable::State::HIGLIGHTED);
    // Four of the kinds are animations of the game; a file that made fewer measures nothing.
    if (animations.size() < 4 * (OBJECTS / KINDS) || courses.size() < OBJECTS / KINDS)
        lumo::bench::fail(state, "the screen file did not make its objects");
    lumo::test::NullRender render;
    // Past the fade-in and the objects' own beginnings (a speech frame's grow-in, a fader's first frame).
    for (int i = 0; i < 40; ++i) {
        screen->update(FRAME_MS);
        screen->show(render);
    }
    if (screen->getRoot()->getAlpha() != 1.0f)
        lumo::bench::fail(state, "the fade-in has not ended");
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state) {
        screen->update(FRAME_MS);
        screen->show(render);
    }
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
    screen->destroy();
}
BENCHMARK(BM_FadeScreenFrame100Effects)->Unit(benchmark::kMicrosecond);

} // namespace
