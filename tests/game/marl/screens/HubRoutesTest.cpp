// The ways between the game's screens as the program has them: the progress state's story hook makes real story
// screens, and stories and scenes reach the hub's screens through their registered names.

#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOMenu.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Menu.h"
#include "game/marl/screens/TaskScreen.h"

#include "game/marl/screens/MenuStage.h"

#include "game/ho/game/EnvironmentSound.h"
#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using game::marl::screens::HOMap;
using game::marl::screens::HOMenu;
using game::marl::screens::HOPlay;
using game::marl::screens::Menu;
using game::marl::screens::TaskScreen;

class HubRoutesTest : public game::marl::screens::test::MenuStage {
protected:
    void SetUp() override
    {
        MenuStage::SetUp();
        game::marl::Game::Register(); // the game's own story hook in place of the stage's stubs
        storePlayers({"Ann"});
    }
};

TEST_F(HubRoutesTest, StoriesAndScenesReachTheHubsScreensByName)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const std::shared_ptr<lumo::screen::Screen>&)> isTop;
        std::int32_t screens; // on the stack after it
    };
    const auto story = [this](const char* leaveFor) {
        return [this, leaveFor] {
            // A story of no frames that steps: it leaves as it starts.
            source->add("game/speech/route.xml",
                        std::string(R"(<list><param speech.bystep="true" screen=")") + leaveFor + R"("/></list>)");
            game::ho::game::HOI1::openSpeech("route", nullptr);
            settle();
            settle();
        };
    };
    const auto scene = [this](std::int32_t id) {
        return [this, id] {
            const auto play = open(std::make_shared<HOPlay>(3, 1));
            send(*play, id);
            settle();
        };
    };
    const auto is = []<class T>(T*) {
        return
            [](const std::shared_ptr<lumo::screen::Screen>& s) { return std::dynamic_pointer_cast<T>(s) != nullptr; };
    };
    const Case cases[] = {
        {"story to the menu", story("menu"), is(static_cast<Menu*>(nullptr)), 1},
        {"story to the map", story("map"), is(static_cast<HOMap*>(nullptr)), 1},
        {"scene to the map", scene(HOPlay::EVENT_MAP), is(static_cast<HOMap*>(nullptr)), 1},
        {"scene to its menu", scene(HOPlay::EVENT_MENU), is(static_cast<HOMenu*>(nullptr)), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        c.act();
        EXPECT_TRUE(c.isTop(manager->top()));
        EXPECT_EQ(manager->size(), c.screens);
    }
}

TEST_F(HubRoutesTest, TheStoryHookMakesAStoryScreen)
{
    source->add("game/speech/route.xml", R"(<list><param speech.step="0"/></list>)");
    game::ho::game::HOI1::openSpeech("route", nullptr);
    settle();
    EXPECT_NE(top<TaskScreen>(), nullptr);
}

// The host's reload in debug mode runs stop, clear, init and start on the scene: one ambient sound plays after it.
TEST_F(HubRoutesTest, ASceneReloadedKeepsOneAmbientSound)
{
    source->add("sound/env/L3/playlist.xml", R"(<playlist><track src="wind.ogg"/></playlist>)");
    const auto play = open(std::make_shared<HOPlay>(3, 1));
    const std::shared_ptr<game::ho::game::EnvironmentSound> first = play->getEnvSound();
    ASSERT_NE(first, nullptr);
    play->stop();
    play->clear();
    play->init();
    play->start();
    const std::shared_ptr<game::ho::game::EnvironmentSound> second = play->getEnvSound();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->player(), nullptr) << "the first one destroyed";
    EXPECT_NE(second->player(), nullptr);
}

} // namespace
