/*
 * Drives the main menu from outside, by commands, mouse moves, focus events and frames, and checks
 * what it leaves behind: the screen on top, layer positions, alpha, started sounds and calls
 * logged by the application. Tests that are not about the choice of a player store one first,
 * since a menu that finds no player asks for a new one. openMenu() opens the screen and runs its
 * first frame; after that advance, runFor or settle must move the clock before anything timed can
 * be read. Table tests clear the manager between cases, but the profile storage and the progress
 * trees carry over, so a case sets the values it depends on.
 */
#include "game/marl/screens/Menu.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Credits.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Help.h"
#include "game/marl/screens/Options.h"
#include "game/marl/screens/Profile.h"

#include "lumo/event/FocusEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/test/RecordingCursors.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using game::marl::screens::Menu;
using game::marl::screens::test::StoryStub;

// Adds to the stage what the menu alone needs: opening it, longer runs of time, pointer moves and
// a record of the cursor calls.
class MenuTest : public game::marl::screens::test::MenuStage {
protected:
    // The menu opened as the start screen, its first (recording) frame run.
    std::shared_ptr<Menu> openMenu()
    {
        // The menu goes through the stage's open() like any start screen; callers keep the
        // returned pointer so that they can still question the menu after it has closed.
        auto menu = open(std::make_shared<Menu>());
        // The clock is not moved here. This frame gives the menu its starting time, so the next
        // advance(30) is a real step of 30 ms and a single one is enough to shift the layers.
        manager->updateTo(now);
        return menu;
    }

    // Frames of 50 ms for ms.
    void runFor(std::int64_t ms)
    {
        // Time passes in whole frames, so a length that is not a multiple of 50 is rounded up: 120
        // would run three frames, 150 ms. Small steps let a fade be caught halfway.
        for (std::int64_t done = 0; done < ms; done += 50)
            advance(50);
    }

    // Posts a pointer move to the manager, stamped with the stage's present time. It runs no frame
    // itself, so the caller has to advance before looking at the layers.
    void move(std::int32_t x, std::int32_t y)
    {
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(
                                      manager, lumo::event::MouseEvent::MOUSE_MOVED, now, 0, x, y, 0, 0),
                                  manager);
    }

    std::shared_ptr<lumo::vo::VObject> object(Menu& menu, const char* name) { return menu.getByName(name); }

    // A member, so it is constructed before SetUp runs and the recorder is in place before a menu
    // can touch the cursors.
    lumo::test::cursors::InstalledCursors cursors;
};

// --- play -------------------------------------------------------------------------------------------------------

TEST_F(MenuTest, PlayClosesEverythingThenFollowsTheEpisode)
{
    // Marks the row in which "loc" is removed from the episode. Infinity equals itself and can be
    // tested with ==; NaN could not serve, as it compares unequal even to itself and is a row of
    // its own here.
    constexpr float absent = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float startMovie;
        float finalDone;
        float loc;
        const char* story; // the story file, or null
        const char* name;
        std::int32_t scene; // the scene's location, or 0 for the map
    };
    // The rows fix the precedence: start.movie wins over final/movie.done, and both win over loc,
    // which stays at the valid 3 in the story rows to prove it. Without a story a positive loc
    // opens that scene, while 0, a negative number, a missing value and NaN all lead to the map.
    const Case cases[] = {
        {"intro", 1, 0, 3, "game/speech/intro/movie.xml", "start.movie", 0},
        {"intro before the final", 1, 1, 3, "game/speech/intro/movie.xml", "start.movie", 0},
        {"final", 0, 1, 3, "game/speech/final/movie.xml", "final/movie", 0},
        {"a location", 0, 0, 3, nullptr, nullptr, 3},
        {"loc 0", 0, 0, 0, nullptr, nullptr, 0},
        {"loc -1", 0, 0, -1, nullptr, nullptr, 0},
        {"loc absent", 0, 0, absent, nullptr, nullptr, 0},
        {"loc not a number", 0, 0, std::nanf(""), nullptr, nullptr, 0},
    };
    storePlayers({"Ann"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        setEpisodeValue("start.movie", c.startMovie);
        setEpisodeValue("final/movie.done", c.finalDone);
        // The episode's tree outlives the case, so the value left by the row before has to be
        // taken out; skipping the set would test -1 a second time.
        if (c.loc == absent)
            game::ho::game::HOI1::episode()->remove("loc");
        else
            setEpisodeValue("loc", c.loc);
        auto menu = openMenu();
        // A second screen above the menu shows that Play closes what else is open and not just the
        // menu that took the command.
        auto help = open(std::make_shared<game::marl::screens::Help>());
        app->clearLog();
        // The result is dropped on purpose: the call marks what has started so far as heard, so
        // that the check after Play sees the click alone.
        sounds(*menu);

        EXPECT_TRUE(send(*menu, Menu::EVENT_PLAY));

        EXPECT_TRUE(menu->closed());
        EXPECT_TRUE(help->closed());
        EXPECT_EQ(sounds(*menu), std::vector<std::string>{"click"});
        // Both old screens are gone and one new screen stands in their place, which the branches
        // below then identify by its type.
        ASSERT_EQ(manager->size(), 1);
        EXPECT_EQ(app->count("startLoader"), 1u);
        if (c.story != nullptr) {
            const auto story = top<StoryStub>();
            ASSERT_TRUE(story);
            EXPECT_EQ(story->file, c.story);
            EXPECT_EQ(story->name, c.name);
            // Playing the intro uses its flag up, 1 becoming 0, so the next Play goes on to the
            // final or the location. In the final's row the flag was 0 from the start.
            EXPECT_EQ(episodeValue("start.movie"), 0.0f);
            EXPECT_EQ(episodeValue("final/movie.done"), c.finalDone); // shown again at every Play
        } else if (c.scene > 0) {
            const auto scene = top<game::marl::screens::HOPlay>();
            ASSERT_TRUE(scene);
            EXPECT_EQ(scene->getLoc(), c.scene);
            EXPECT_EQ(scene->getEpisode(), 1);
        } else {
            EXPECT_TRUE(top<game::marl::screens::HOMap>());
        }
    }
}

// --- the background ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, LayersShiftAgainstThePointerByDepth)
{
    struct Case {
        const char* what;
        std::int32_t x, y; // the pointer, or -1 when it never moved
        std::int32_t frames;
        const char* layer;
        std::int32_t expectedX, expectedY;
    };
    // With a still pointer im0 goes from 100 to 107 and im1 from -15 to -8, both 7 further. With
    // the pointer low right, im0 at depth 5 and im2 at depth 1 lie on either side of the base
    // depth 2, so they move opposite ways: 100 to 95 and 100 to 102. clip0 lies on its own base,
    // 3, and stays.
    const Case cases[] = {
        {"still pointer, deep layer", -1, -1, 1, "im0", 107, 107},
        // Rounded halves up on both sides of 0: -7.3 is -8, where truncation would give -7.
        {"still pointer, negative start", -1, -1, 1, "im1", -8, -8},
        {"still pointer, clip at its base", -1, -1, 1, "clip0", -15, -15},
        {"pointer nearly centred", 400, 300, 9, "im1", -15, -15},
        {"pointer settled low right, deep", 700, 500, 20, "im0", 95, 96},
        {"pointer settled low right, shallow", 700, 500, 20, "im2", 102, 101},
    };
    storePlayers({"Ann"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh menu per case, because the shift builds up over frames and would otherwise start
        // from where the previous pointer had left it.
        manager->clear();
        auto menu = openMenu();
        // Testing x is enough, since a row gives either both coordinates or -1 for both.
        if (c.x >= 0)
            move(c.x, c.y);
        // The layers follow the pointer over several frames rather than at once, which is why the
        // settled rows run 20 frames, 600 ms, before the position is read.
        for (std::int32_t i = 0; i < c.frames; ++i)
            advance(30);
        const auto layer = object(*menu, c.layer);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->x, c.expectedX);
        EXPECT_EQ(layer->y, c.expectedY);
    }
}

TEST_F(MenuTest, AMissingLayerIsNamedAndTheOthersKeepTheirBase)
{
    storePlayers({"Ann"});
    std::string file = MENU;
    // The 8 characters of id="im4" give way to as many, so the rectangle stays in the file under a
    // name the menu does not look for.
    file.replace(file.find(R"(id="im4")"), 8, R"(id="xx4")");
    // Adding a file under a name already in use replaces the stage's version. It has to happen
    // before the menu opens, because that is when the file is read.
    source->add("screen/menu.xml", file);
    auto menu = openMenu();
    advance(30);

    // Exactly one complaint: the gap is reported once, and the nine layers that were found raise
    // none.
    ASSERT_EQ(complaints().size(), 1u);
    EXPECT_NE(complaints().front().find("im4"), std::string::npos);
    EXPECT_EQ(object(*menu, "clip0")->x, -15); // still a clip layer: base 3
    EXPECT_EQ(object(*menu, "im0")->x, 107);
}

TEST_F(MenuTest, ReloadingKeepsTheTenLayersInPlace)
{
    storePlayers({"Ann"});
    auto menu = openMenu();
    advance(30);
    // The screen object stays and its contents are built again, so the layers have to be looked up
    // anew afterwards. The shift must count from the file's 100: had it started from the shifted
    // place, im0 would end at 114 instead of 107.
    menu->stop();
    menu->clear();
    menu->init();
    menu->start();
    advance(30); // the file's reading reset the clock: this frame only takes the time
    advance(30);

    EXPECT_TRUE(complaints().empty());
    EXPECT_EQ(object(*menu, "im0")->x, 107);
    EXPECT_EQ(object(*menu, "clip0")->x, -15);
}

// --- focus, keys and sounds -------------------------------------------------------------------------------------

TEST_F(MenuTest, ButtonsFadeWithTheFocusAndARunningFadeEndsFirst)
{
    storePlayers({"Ann"});
    auto menu = openMenu();
    // The buttons fade in over 500 ms when the menu opens; 600 ms brings them to full alpha before
    // the focus is played with.
    runFor(600);
    const auto buttons = std::dynamic_pointer_cast<lumo::ivo::IVObject>(object(*menu, "menu-graphics"));
    ASSERT_TRUE(buttons);
    EXPECT_FLOAT_EQ(buttons->getAlpha(), 1.0f);

    menu->dispatch(std::make_shared<lumo::event::FocusEvent>(menu, lumo::event::FocusEvent::LOST));
    // Stops partway through the fade-out, so that the returning focus meets an effect that is
    // still running.
    runFor(200);
    menu->dispatch(std::make_shared<lumo::event::FocusEvent>(menu, lumo::event::FocusEvent::GET));
    EXPECT_FLOAT_EQ(buttons->getAlpha(), 0.0f) << "the fade-out ended at once";
    // Half of the 500 ms fade gives alpha 0.5. The buttons must stay disabled until the fade is
    // over, or they could be pressed while half visible.
    runFor(250);
    EXPECT_NEAR(buttons->getAlpha(), 0.5f, 1e-4);
    EXPECT_FALSE(buttons->enabled());
    runFor(250);
    EXPECT_FLOAT_EQ(buttons->getAlpha(), 1.0f);
    EXPECT_TRUE(buttons->enabled());

    // A focus event of another screen changes nothing.
    auto other = std::make_shared<StoryStub>("x", "y");
    // The menu receives the event, but the event names another screen as its subject; the menu has
    // to compare the two before it fades anything.
    menu->dispatch(std::make_shared<lumo::event::FocusEvent>(other, lumo::event::FocusEvent::LOST));
    runFor(500);
    EXPECT_FLOAT_EQ(buttons->getAlpha(), 1.0f);
}

TEST_F(MenuTest, ThePlayersNameShowsWithTheFocus)
{
    struct Case {
        const char* what;
        std::optional<std::string> player;
        bool shown;
    };
    const Case cases[] = {
        {"a player", "Ann", true},
        {"an empty name", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        // An empty name is still a stored, current player, which differs from having none: the
        // menu opens as usual and just hides the name.
        profiles->setProfile(*c.player);
        profiles->save();
        auto menu = openMenu();
        advance(30);
        const auto name = std::dynamic_pointer_cast<lumo::vo::VOString>(object(*menu, "profile-name"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->visible(), c.shown);
        if (c.shown) {
            // The file holds the template "#1", so the drawn text is compared, in which the name
            // has taken the mark's place.
            EXPECT_EQ(name->getDrawStr().value_or(""), *c.player);
        }
    }
}

TEST_F(MenuTest, KeysAreTakenAndDoNothing)
{
    storePlayers({"Ann"});
    auto menu = openMenu();
    for (const std::int32_t code : {lumo::event::VK_ESCAPE, lumo::event::VK_BACK_SPACE}) {
        for (const std::int32_t id : {lumo::event::KeyEvent::KEY_PRESSED, lumo::event::KeyEvent::KEY_RELEASED})
            EXPECT_TRUE(key(*menu, id, code));
    }
    // One more frame gives a close that was merely queued by a key the chance to take effect
    // before the menu is asked whether it is still open.
    advance(30);
    EXPECT_FALSE(menu->closed());
    EXPECT_EQ(top<Menu>(), menu);
}

TEST_F(MenuTest, CursorsMusicHoverAndQuit)
{
    storePlayers({"Ann"});
    auto menu = openMenu();
    const auto calls = cursors->take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setCursors on"), calls.end());
    const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(menu->player());
    ASSERT_TRUE(player && player->currentTrack());
    EXPECT_EQ(player->currentTrack()->getSrc(), "menu.ogg");

    const auto button = std::dynamic_pointer_cast<lumo::ivo::IVObject>(object(*menu, "play"));
    ASSERT_TRUE(button);
    sounds(*menu);
    // A hover command from a button that is not highlighted is accepted but stays silent; the
    // state is set by hand because no pointer moves in this test.
    button->getHandler().set(lumo::ivo::Stateable::State::ACTIVE, button.get());
    EXPECT_TRUE(send(*menu, Menu::EVENT_HOVER, button));
    EXPECT_TRUE(sounds(*menu).empty());
    button->getHandler().set(lumo::ivo::Stateable::State::HIGLIGHTED, button.get());
    EXPECT_TRUE(send(*menu, Menu::EVENT_HOVER, button));
    EXPECT_EQ(sounds(*menu), std::vector<std::string>{"hover"});
    // Moving onto a button again plays the hover sound again from its beginning: a sound that has played once
    // must be rewound before it starts.
    EXPECT_TRUE(send(*menu, Menu::EVENT_HOVER, button));
    EXPECT_EQ(sounds(*menu), std::vector<std::string>{"hover"});
    // Kept in a variable because the iterator found below points into this list and must stay
    // valid for the last check.
    const auto made = player->sounds();
    const auto hover = std::find_if(made.begin(), made.end(), [](const auto& s) { return s->getSrc() == "hover"; });
    ASSERT_NE(hover, made.end());
    // Two starts, two rewinds: the sound is rewound before its first start as well, so the menu
    // need not know whether it has played before.
    EXPECT_EQ((*hover)->rewinds.load(), 2);

    EXPECT_TRUE(send(*menu, lumo::screen::Screen::EVENT_ID_EXIT));
    EXPECT_EQ(app->count("quit true"), 1u);
    // An id the menu has no command for is refused, so that the caller can tell it was not
    // handled.
    EXPECT_FALSE(send(*menu, 4));
}

// --- the player at start ----------------------------------------------------------------------------------------

TEST_F(MenuTest, WithoutAnyPlayerANewOneIsAskedFor)
{
    // No player is stored first: the stage's storage starts empty, and that is the condition under
    // test.
    auto menu = openMenu();
    settle();
    const auto add = top<game::marl::screens::AddProfile>();
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->getProfiles().empty());
    EXPECT_EQ(add->getParent(), menu);
}

TEST_F(MenuTest, WithPlayersButNoneCurrentTheFirstBecomesCurrentWithItsProgress)
{
    // The first name becomes the current one, so removing Zed leaves Ann and Bob stored with
    // nobody current. Ann is then the first that remains.
    storePlayers({"Zed", "Ann", "Bob"});
    profiles->removeProfile("Zed");
    const auto before = game::ho::game::HOI1::game();
    auto menu = openMenu();
    settle();

    EXPECT_EQ(profiles->getProfile(), "Ann");
    EXPECT_NE(game::ho::game::HOI1::game(), before) << "the progress state is rebuilt for Ann";
    EXPECT_EQ(top<Menu>(), menu);
}

// --- the other screens ------------------------------------------------------------------------------------------

TEST_F(MenuTest, CommandsOpenTheirScreensAboveTheMenu)
{
    struct Case {
        const char* what;
        std::int32_t id;
        // A plain function pointer is enough, since the lambdas below capture nothing; it lets one
        // loop check four unrelated screen types.
        bool (*is)(const lumo::screen::Screen&);
    };
    const Case cases[] = {
        {"profiles", Menu::EVENT_PROFILES,
         [](const lumo::screen::Screen& s) {
             return dynamic_cast<const game::marl::screens::Profile*>(&s) != nullptr;
         }},
        {"options", Menu::EVENT_OPTIONS,
         [](const lumo::screen::Screen& s) {
             return dynamic_cast<const game::marl::screens::Options*>(&s) != nullptr;
         }},
        {"credits", Menu::EVENT_CREDITS,
         [](const lumo::screen::Screen& s) {
             return dynamic_cast<const game::marl::screens::Credits*>(&s) != nullptr;
         }},
        {"help", Menu::EVENT_HELP,
         [](const lumo::screen::Screen& s) { return dynamic_cast<const game::marl::screens::Help*>(&s) != nullptr; }},
    };
    storePlayers({"Ann"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        auto menu = openMenu();
        sounds(*menu);
        EXPECT_TRUE(send(*menu, c.id));
        // These screens are built on workers, so they are on top only after the workers have been
        // joined and frames have run.
        settle();
        const auto above = manager->top();
        ASSERT_TRUE(above);
        EXPECT_TRUE(c.is(*above));
        EXPECT_EQ(above->getParent(), menu);
        // The screen above blocks input to the menu but not its updates, so the menu is covered
        // without being frozen.
        EXPECT_TRUE(above->isModalInput());
        EXPECT_FALSE(above->isModalUpdate());
        EXPECT_EQ(sounds(*menu), std::vector<std::string>{"click"});
    }
}

} // namespace
