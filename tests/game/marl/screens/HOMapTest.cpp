/*
 * Tests the map from which the player picks a location: which buttons it shows, what opening it
 * saves, and where its events lead. Stored episode and task values have to be set before the map
 * opens, since it settles its buttons and its save point then. Most tests hand events straight to
 * the map and look at what the manager has on top afterwards; the mouse test goes through the
 * manager instead. Debug keys are covered too, with the episode and task they move to.
 */
#include "game/marl/screens/HOMap.h"

#include "game/marl/screens/MenuStage.h"

#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Menu.h"

#include "lumo/event/KeyCodes.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::ho::game::HOI1;
using game::marl::screens::HOMap;
using game::marl::screens::test::StoryStub;

class HOMapTest : public game::marl::screens::test::MenuStage {
protected:
    // The map works on the current player's values, so one is stored before any test opens it.
    void SetUp() override
    {
        MenuStage::SetUp();
        storePlayers({"Ann"});
    }

    std::shared_ptr<HOMap> openMap()
    {
        auto map = open(std::make_shared<HOMap>());
        manager->updateTo(now);
        return map;
    }

    // A key of that character as the host posts it, handed to the map.
    bool typed(HOMap& map, std::int32_t id, char16_t c)
    {
        // The key code is 0, so the character alone tells the map which key it was.
        auto event = std::make_shared<lumo::event::KeyEvent>(map.shared_from_this(), id, 0);
        event->setKeyChar(c);
        return map.dispatch(event);
    }

    // Looks for the text anywhere in a line, so the rest of the log line does not matter.
    bool contains(const std::string& text) const
    {
        for (const std::string& line : log.lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(HOMapTest, OnlyOpenedLocationsStayAndCompletedOnesAreDisabled)
{
    struct Case {
        const char* what;
        std::int32_t mission;
        std::optional<float> isNew;
        float completed;
        bool onMap;
        bool enabled;
    };
    // Only a flag of exactly 1 keeps a button: 0.5 and 2 both take it off the map, the same as no
    // flag at all. Being completed does not remove a button, it only disables it.
    const Case cases[] = {
        {"opened", 1, 1.0f, 0.0f, true, true},
        {"opened and completed", 2, 1.0f, 1.0f, true, false},
        {"half a flag", 3, 0.5f, 0.0f, false, false},
        {"a flag of 2", 4, 2.0f, 0.0f, false, false},
        {"never opened", 5, std::nullopt, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        const std::string mission = "mis." + std::to_string(c.mission);
        // The "new" flag belongs to the episode's values while "completed" belongs to the task's,
        // and both must be in place before the map opens.
        if (c.isNew)
            setEpisodeValue(mission + ".new", *c.isNew);
        HOI1::task()->get(mission + ".completed")->set(c.completed);
    }
    auto map = openMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto button = map->getByName("mission." + std::to_string(c.mission));
        EXPECT_EQ(button != nullptr, c.onMap);
        if (button) {
            EXPECT_EQ(dynamic_cast<lumo::ivo::Interactive&>(*button).enabled(), c.enabled);
        }
    }
}

TEST_F(HOMapTest, WithoutLevelsNoButtonIsTouched)
{
    // Neither a count of 0 nor a page without the parameter may touch the button. Location 1 was
    // never opened for this player, so with levels counted its button would be gone.
    for (const char* param : {R"(<param levels="0"/>)", ""}) {
        SCOPED_TRACE(param);
        manager->clear();
        source->add("screen/map.xml", std::string("<list>") + param + R"(<listbutton id="mission.1"/></list>)");
        auto map = openMap();
        const auto button = map->getByName("mission.1");
        ASSERT_TRUE(button);
        EXPECT_TRUE(dynamic_cast<lumo::ivo::Interactive&>(*button).enabled());
    }
}

TEST_F(HOMapTest, OpeningIsASavePointOutsideDebugMode)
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
        manager->clear();
        // Removes what an earlier case stored, so a value found afterwards was written by this
        // case's opening.
        profiles->deleteValue("game", "hint.count");
        profiles->deleteValue("ep1", "loc");
        // Any value other than -1 will do here: opening the map has to reset it to -1.
        setEpisodeValue("loc", 3);
        // Set in the running game only, so it reaches the stored profile just when the map makes
        // its save point.
        HOI1::set("hint.count", 2);
        app->debug = c.debug;
        app->clearLog();
        openMap();

        EXPECT_EQ(episodeValue("loc"), -1.0f);
        EXPECT_TRUE(profiles->read("ep1", "loc").has_value()) << "the episode is stored even in debug mode";
        EXPECT_EQ(profiles->read("game", "hint.count").has_value(), c.saved);
        EXPECT_EQ(app->count("save"), c.saved ? 1u : 0u);
    }
}

TEST_F(HOMapTest, MusicAndHover)
{
    auto map = openMap();
    const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(map->player());
    ASSERT_TRUE(player && player->currentTrack());
    EXPECT_EQ(player->currentTrack()->getSrc(), "map.ogg");

    const auto button = std::dynamic_pointer_cast<lumo::ivo::IVObject>(map->getByName("back"));
    ASSERT_TRUE(button);
    // Takes the sounds made by opening the map, leaving only the hover to be seen below.
    sounds(*map);
    button->getHandler().set(lumo::ivo::Stateable::State::HIGLIGHTED, button.get());
    EXPECT_TRUE(send(*map, HOMap::EVENT_HOVER, button));
    EXPECT_EQ(sounds(*map), std::vector<std::string>{"hover"});
}

TEST_F(HOMapTest, LeavingForTheMenuOrALocation)
{
    struct Case {
        const char* what;
        std::function<bool(HOMap&)> act;
        bool handled;
        std::int32_t scene; // the scene's location, 0 for a new menu, -1 for the map still there
    };
    // IDs from the page are location numbers themselves: 3 opens location 3. Keys act on the
    // press, so the release of Escape is left unhandled and the map stays.
    const Case cases[] = {
        {"Escape pressed", [](HOMap& m) { return key(m, lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_ESCAPE); },
         true, 0},
        {"Backspace pressed",
         [](HOMap& m) { return key(m, lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_BACK_SPACE); }, true, 0},
        {"Escape released",
         [](HOMap& m) { return key(m, lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE); }, false, -1},
        {"the menu button", [](HOMap& m) { return send(m, HOMap::EVENT_TO_MENU); }, true, 0},
        {"location 3", [](HOMap& m) { return send(m, 3); }, true, 3},
        {"below -1", [](HOMap& m) { return send(m, -2); }, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        auto map = openMap();
        // A second screen lies over the map, to show that leaving closes everything and not just
        // the map: one screen is left in the manager, the new one.
        auto above = open(std::make_shared<StoryStub>("x", "y"));
        app->clearLog();
        sounds(*map);

        EXPECT_EQ(c.act(*map), c.handled);

        if (c.scene < 0) {
            EXPECT_FALSE(map->closed());
            continue;
        }
        EXPECT_TRUE(above->closed());
        ASSERT_EQ(manager->size(), 1);
        EXPECT_EQ(app->count("startLoader"), 1u);
        if (c.scene == 0) {
            EXPECT_TRUE(top<game::marl::screens::Menu>());
        } else {
            const auto scene = top<game::marl::screens::HOPlay>();
            ASSERT_TRUE(scene);
            EXPECT_EQ(scene->getLoc(), c.scene);
            // The map is closed by now, but the pointer held here keeps it alive, so its sounds
            // can still be read.
            EXPECT_EQ(sounds(*map), std::vector<std::string>{"click"});
        }
    }
}

TEST_F(HOMapTest, OnlyAClickOnTheMapActivatesItsButtons)
{
    // The scene's map button acts on the press: the release of that click comes to the new map, over its menu
    // button here.
    using lumo::event::MouseEvent;
    struct Case {
        const char* what;
        std::vector<std::int32_t> ids;
        bool toMenu;
    };
    const Case cases[] = {
        {"the release of the click that opened the map", {MouseEvent::MOUSE_RELEASED}, false},
        {"a click on the map", {MouseEvent::MOUSE_PRESSED, MouseEvent::MOUSE_RELEASED}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        auto map = openMap();
        // Sent through the manager at (5, 5), as a real click would be, because the point is which
        // screen's button takes it. A release without a press on this map must do nothing.
        for (const std::int32_t id : c.ids)
            manager->dispatch(std::make_shared<MouseEvent>(manager, id, now, 0, 5, 5, 1, 1));

        if (c.toMenu) {
            EXPECT_TRUE(map->closed());
            EXPECT_TRUE(top<game::marl::screens::Menu>());
        } else {
            EXPECT_FALSE(map->closed());
            EXPECT_EQ(top<HOMap>(), map);
        }
    }
}

TEST_F(HOMapTest, DebugKeysMoveTheGameOnRelease)
{
    struct Case {
        const char* what;
        char16_t key;
        float episode, task;
        std::int32_t expectedEpisode, expectedTask;
        const char* logged;
        bool newMap;
    };
    // Small letters go forward and capitals back, except that 's' saves and 'S' reloads. At either
    // end the number stays, as with episode 15 after 'e', yet a new map is opened all the same.
    const Case cases[] = {
        {"next episode at the last", u'e', 15, 0, 15, 0, nullptr, true},
        {"previous episode at the first", u'E', 1, 0, 1, 0, nullptr, true},
        {"previous task at the first", u'T', 1, 0, 1, 0, nullptr, true},
        {"next task", u't', 1, 3, 1, 4, nullptr, true},
        {"reload", u'S', 2, 3, 2, 3, "RELOAD HOI", true},
        {"save", u's', 1, 2, 1, 2, "SAVE HOI", false},
        {"another key", u'q', 1, 2, 1, 2, nullptr, false},
    };
    // Written in capitals, the setting still turns the debug keys on.
    app->params["debug"] = "TRUE";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        HOI1::loadEpisode(static_cast<std::int32_t>(c.episode), false);
        HOI1::loadTask(static_cast<std::int32_t>(c.task), false);
        // Stores the episode and task just loaded, so that 'S' has episode 2 and task 3 to read
        // back.
        HOI1::game()->save(true);
        auto map = openMap();
        // Counted after the map is open, because opening it stores the episode by itself and would
        // hide whether 's' saved anything.
        const int saves = profiles->saves();

        EXPECT_FALSE(typed(*map, lumo::event::KeyEvent::KEY_PRESSED, c.key));
        EXPECT_EQ(top<HOMap>(), map) << "nothing on press";
        // The release does the work but is still reported as unhandled, so the result tells
        // nothing about whether the key acted; the episode, the task and the top screen do.
        EXPECT_FALSE(typed(*map, lumo::event::KeyEvent::KEY_RELEASED, c.key)) << "never consumed";

        EXPECT_EQ(HOI1::getEpisode(), c.expectedEpisode);
        EXPECT_EQ(HOI1::getTask(), c.expectedTask);
        EXPECT_EQ(top<HOMap>() != map, c.newMap);
        if (c.logged != nullptr) {
            EXPECT_TRUE(contains(c.logged));
        }
        if (c.key == u's') {
            EXPECT_GT(profiles->saves(), saves);
        }
    }
}

TEST_F(HOMapTest, DebugKeysNeedTheDebugSetting)
{
    for (const char* setting : {"false", ""}) {
        SCOPED_TRACE(setting);
        if (*setting != 0)
            app->params["debug"] = setting;
        manager->clear();
        auto map = openMap();
        EXPECT_FALSE(typed(*map, lumo::event::KeyEvent::KEY_RELEASED, u'e'));
        // The player is at episode 1, well before the last, so an 'e' that acted would show as
        // episode 2.
        EXPECT_EQ(HOI1::getEpisode(), 1);
        EXPECT_EQ(top<HOMap>(), map);
    }
}

TEST_F(HOMapTest, ReloadingRedoesTheSavePointAndTheButtons)
{
    setEpisodeValue("mis.1.new", 1);
    auto map = openMap();
    // Set after the opening, which has already made it -1; only a second save point can reset it
    // again.
    setEpisodeValue("loc", 2);
    app->clearLog();
    // Reloads the same map object in place: stopped and emptied, then built and started again.
    // Building brings back the page's buttons, so the one for location 2, which was never opened,
    // has to be removed a second time.
    map->stop();
    map->clear();
    map->init();
    map->start();

    EXPECT_EQ(episodeValue("loc"), -1.0f);
    EXPECT_EQ(app->count("save"), 1u);
    EXPECT_TRUE(map->getByName("mission.1"));
    EXPECT_FALSE(map->getByName("mission.2"));
}

} // namespace
