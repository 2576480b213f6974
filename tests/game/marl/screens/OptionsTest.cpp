/*
 * Checks what closing the options screen leaves behind: media settings written to the profile, a
 * save after them, and a menu to return to. The options are opened once through the menu's command
 * and twice alone, because closing goes back to the menu below when there is one and otherwise
 * opens a new one. The last test covers the hover sound.
 */
#include "game/marl/screens/Options.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/Menu.h"

#include "lumo/ivo/IVObject.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

namespace {

using game::marl::screens::Menu;
using game::marl::screens::Options;

class OptionsTest : public game::marl::screens::test::MenuStage {
protected:
    // The base comes first because storing a player reloads the progress trees from files the base
    // has added. With a player present the menu does not ask for a new one.
    void SetUp() override
    {
        MenuStage::SetUp();
        storePlayers({"Ann"});
    }
};

TEST_F(OptionsTest, ClosingStoresTheMediaSettingsThenSavesAndReturnsToTheMenu)
{
    auto menu = open(std::make_shared<Menu>());
    manager->updateTo(now);
    send(*menu, Menu::EVENT_OPTIONS);
    settle();
    const auto options = top<Options>();
    ASSERT_TRUE(options);
    // Hidden by hand, so that finding the buttons visible at the end proves that the menu got the
    // focus back and faded them in.
    menu->getByName("menu-graphics")->setVisible(false);
    lumo::engine::MediaPlayer::setVolume(0.5f);
    // From here on the log holds the effects of the close alone, which makes the single "save" and
    // its place at the end meaningful.
    app->clearLog();

    EXPECT_TRUE(send(*options, lumo::screen::Screen::EVENT_ID_CLOSE));

    EXPECT_EQ(profiles->read("Media", "volume"), "0.5");
    // The test sets none of these four, so it asks just that they were written and leaves their
    // values open.
    for (const char* key : {"volume.sounds", "volume.tracks", "sounds.mute", "tracks.mute"})
        EXPECT_TRUE(profiles->read("Media", key).has_value()) << key;
    EXPECT_EQ(app->count("save"), 1u);
    // Being the last call logged, the save comes after the settings have been put into the
    // profile; the other way round they would miss it.
    EXPECT_EQ(app->log().back(), "save");
    EXPECT_TRUE(options->closed());
    // The very menu from the start is on top again, and the size of 1 rules out a second one under
    // it.
    EXPECT_EQ(top<Menu>(), menu);
    EXPECT_EQ(manager->size(), 1);
    for (int i = 0; i < 12; ++i)
        advance(50); // the buttons fade back in
    EXPECT_TRUE(menu->getByName("menu-graphics")->visible());
}

TEST_F(OptionsTest, WithoutAMenuANewOneOpens)
{
    // Opened as the start screen, so no menu lies below to return to.
    auto options = open(std::make_shared<Options>());
    manager->updateTo(now);
    EXPECT_TRUE(send(*options, lumo::screen::Screen::EVENT_ID_CLOSE));
    EXPECT_TRUE(top<Menu>());
}

TEST_F(OptionsTest, HoverOnAHighlightedWidget)
{
    auto options = open(std::make_shared<Options>());
    manager->updateTo(now);
    const auto slider = std::dynamic_pointer_cast<lumo::ivo::IVObject>(options->getByName("volume"));
    ASSERT_TRUE(slider);
    sounds(*options);
    slider->getHandler().set(lumo::ivo::Stateable::State::HIGLIGHTED, slider.get());
    EXPECT_TRUE(send(*options, Options::EVENT_HOVER, slider));
    EXPECT_EQ(sounds(*options), std::vector<std::string>{"hover"});
}

} // namespace
