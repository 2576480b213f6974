/*
 * Checks that the credits screen comes ready from its factory method, and that closing it clicks,
 * uncovers the menu it was opened from and saves nothing.
 */
#include "game/marl/screens/Credits.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/Menu.h"

#include <gtest/gtest.h>

namespace {

using game::marl::screens::Credits;
using game::marl::screens::Menu;

class CreditsTest : public game::marl::screens::test::MenuStage {};

TEST_F(CreditsTest, MadeReadyToShow)
{
    const auto credits = Credits::Create();
    EXPECT_TRUE(credits->initialized());
    EXPECT_EQ(credits->params()->get("sound.btnClick"), "click");
}

TEST_F(CreditsTest, CloseClicksAndReturnsToTheMenuWithoutSaving)
{
    storePlayers({"Ann"});
    auto menu = open(std::make_shared<Menu>());
    manager->updateTo(now);
    send(*menu, Menu::EVENT_CREDITS);
    settle();
    const auto credits = top<Credits>();
    ASSERT_TRUE(credits);
    app->clearLog();

    EXPECT_TRUE(send(*credits, lumo::screen::Screen::EVENT_ID_CLOSE));

    EXPECT_EQ(sounds(*credits), std::vector<std::string>{"click"});
    // Compared with the pointer kept from the start: the same menu must be on top again, not a new
    // one.
    EXPECT_EQ(top<Menu>(), menu);
    EXPECT_EQ(app->count("save"), 0u);
    EXPECT_FALSE(send(*menu, 4));
}

} // namespace
