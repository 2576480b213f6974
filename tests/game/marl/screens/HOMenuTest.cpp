/*
 * The tests drive the in-game menu through the screen stack. A hidden-object scene for location 3
 * and episode 1 is opened first, its menu event brings the menu up, and the menu then gets the
 * events of its buttons. What is checked is which screens close, which one is on top and what the
 * application log counted. The scene has to be open before openMenu is called, since the menu is
 * asked for through it.
 */
#include "game/marl/screens/HOMenu.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Menu.h"
#include "game/screen/OptionsScreen.h"

#include <gtest/gtest.h>

namespace {

using game::ho::game::HOI1;
using game::marl::screens::HOMenu;

class HOMenuTest : public game::marl::screens::test::MenuStage {
protected:
    void SetUp() override
    {
        MenuStage::SetUp();
        storePlayers({"Ann"});
        scene = open(std::make_shared<game::marl::screens::HOPlay>(3, 1));
        manager->updateTo(now);
    }

    // The menu as the scene opens it: above the scene, built on a worker.
    std::shared_ptr<HOMenu> openMenu()
    {
        send(*scene, game::marl::screens::HOPlay::EVENT_MENU);
        // The menu is put together on a worker, so the stage has to settle before the top of the
        // stack is asked for.
        settle();
        return top<HOMenu>();
    }

    std::shared_ptr<game::marl::screens::HOPlay> scene;
};

TEST_F(HOMenuTest, ResumeClosesOnlyTheMenu)
{
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(send(*menu, HOMenu::EVENT_RESUME));
    advance(30);
    EXPECT_TRUE(menu->closed());
    EXPECT_EQ(top<game::marl::screens::HOPlay>(), scene);
}

TEST_F(HOMenuTest, OptionsOpenAboveTheMenu)
{
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(send(*menu, HOMenu::EVENT_OPTIONS));
    settle();
    const auto options = top<game::screen::OptionsScreen>();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->getInitXML(), "screen/options/optionsInGame.xml");
    EXPECT_TRUE(options->isModalInput());
    EXPECT_TRUE(options->isModalUpdate());
    EXPECT_FALSE(menu->closed());
}

TEST_F(HOMenuTest, LeavingSavesOutsideDebugModeAndOpensANewMainMenu)
{
    struct Case {
        const char* what;
        bool debug;
        bool saved;
    };
    const Case cases[] = {
        {"playing", false, true},
        {"debugging", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one stage: what the first left on the stack would break the check for a
        // single screen.
        manager->clear();
        scene = open(std::make_shared<game::marl::screens::HOPlay>(3, 1));
        auto menu = openMenu();
        ASSERT_TRUE(menu);
        app->debug = c.debug;
        // Cleared once the menu stands, so the counts below cover what leaving does and not what
        // opening did.
        app->clearLog();

        EXPECT_TRUE(send(*menu, HOMenu::EVENT_LEAVE));

        EXPECT_EQ(app->count("save"), c.saved ? 1u : 0u);
        EXPECT_TRUE(scene->closed());
        ASSERT_EQ(manager->size(), 1);
        EXPECT_TRUE(top<game::marl::screens::Menu>());
        EXPECT_EQ(app->count("startLoader"), 1u);
    }
}

TEST_F(HOMenuTest, TheScenesMapButtonOpensTheMap)
{
    send(*scene, game::marl::screens::HOPlay::EVENT_MAP);
    EXPECT_TRUE(top<game::marl::screens::HOMap>());
}

} // namespace
