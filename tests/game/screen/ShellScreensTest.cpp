/*
 * The test registers the shell's screen classes and then opens each one through the screen manager
 * by its name, optionally followed by # and a file. It checks the exact class created, the file it
 * was given and that it ended on top of the stack.
 */
#include "game/screen/ShellScreens.h"

#include "game/screen/EnableSounds.h"
#include "game/screen/HOFScreen.h"
#include "game/screen/LanguageSelect.h"
#include "game/screen/MenuScreen.h"
#include "game/screen/OptionsScreen.h"
#include "game/screen/PlayScreen.h"
#include "game/screen/XMLScreen.h"

#include "ShellStage.h"

#include "lumo/test/MemoryImage.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace {

// Adds nothing to the stage; it only gives the tests their suite name.
class ShellScreensTest : public game::screen::test::ShellStage {};

TEST_F(ShellScreensTest, ScreenNamesOpenTheShellClasses)
{
    struct Case {
        const char* name;
        // A type_index, because type_info itself cannot be copied into a table.
        std::type_index type;
        std::optional<std::string> file;
    };
    // Without a # part, EnableSounds and LanguageSelect fall back to a file of their own, while
    // PlayScreen and OptionsScreen have none. A file after # replaces the default, as the two
    // LanguageSelect rows show.
    const Case cases[] = {
        {"game::screen::MenuScreen#m.xml", typeid(game::screen::MenuScreen), "m.xml"},
        {"game::screen::PlayScreen", typeid(game::screen::PlayScreen), std::nullopt},
        {"game::screen::XMLScreen#m.xml", typeid(game::screen::XMLScreen), "m.xml"},
        {"game::screen::EnableSounds", typeid(game::screen::EnableSounds), "screens/sounds.select.xml"},
        {"game::screen::LanguageSelect", typeid(game::screen::LanguageSelect), "screens/lang.select.xml"},
        {"game::screen::LanguageSelect#m.xml", typeid(game::screen::LanguageSelect), "m.xml"},
        {"game::screen::HOFScreen#m.xml", typeid(game::screen::HOFScreen), "m.xml"},
        {"game::screen::OptionsScreen", typeid(game::screen::OptionsScreen), std::nullopt},
        {"game::screen::OptionsScreen#screens/options.xml", typeid(game::screen::OptionsScreen), "screens/options.xml"},
    };
    // Must come before the first switchTo, which finds the classes by these names.
    game::screen::ShellScreens::Register();
    for (const char* file : {"m.xml", "screens/sounds.select.xml", "screens/lang.select.xml", "screens/options.xml"})
        source->add(file, R"(<list id="page"/>)");
    source->addImage("sysbtn.png", lumo::test::MemoryImage::filled(72, 80, -1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto screen = manager->switchTo(c.name, false, false, true);
        ASSERT_NE(screen, nullptr);
        // typeid on a reference gives the class of the object itself, so a screen of a derived
        // class would fail where a dynamic cast would accept it.
        const lumo::screen::Screen& made = *screen;
        EXPECT_EQ(std::type_index(typeid(made)), c.type);
        // This is the engine's XMLScreen, the common base that holds the file name, not the shell
        // class of the same name in the table.
        EXPECT_EQ(std::dynamic_pointer_cast<lumo::screen::XMLScreen>(screen)->getInitXML(), c.file);
        EXPECT_EQ(manager->top(), screen);
    }
    // Checked once at the end, so a warning or error from any of the openings fails the test.
    EXPECT_EQ(complaints(), std::vector<std::string>{});
}

} // namespace
