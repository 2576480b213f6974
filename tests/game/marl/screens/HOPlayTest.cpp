#include "game/marl/screens/HOPlay.h"

#include "game/screen/ShellStage.h"

#include "game/effects/MyEffect.h"
#include "game/effects/VOSpeech.h"
#include "game/ho/game/EnvironmentSound.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IVHOI.h"
#include "game/marl/Game.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::marl::screens::HOPlay;
using lumo::game::stats::Stats;
using Names = std::vector<std::string>;

// A screen that stands in for the map or the in-game menu: it only records that it was built.
class Recorded : public lumo::screen::XMLScreen {
public:
    using XMLScreen::init;
    void init() override { ++built(); }
    static int& built()
    {
        static int count = 0;
        return count;
    }
};
class RecordedMap : public Recorded {};
class RecordedMenu : public Recorded {};

// Three keys, a cup and a pen in that order, a desk of two slots, the panels the scene slides, a talk bubble
// that shrinks out, a person for episode 1 and an object "x" for the visibility values. Items are 40 × 40 at
// y 100: keys at x 100, 200, 300, the cup at 400, the pen at 500.
const char* const SCENE = R"(<list>
  <param hintsCount="2" sound.foundItem="found" sound.btnClick="click" sound.btnHover="hover"
         sound.btnMission="mission" sound.noClick="noclick"/>
  <ref.hoi-hint class="localestring"/>
  <ref.h1 ax="600" ay="540"/>
  <ref.h2 ax="700" ay="540"/>
  <ref.persone1 class="rect" id="face" aw="5" ah="5"/>
  <ref.sp-p-dialog class="speech" out.time="150" autokill="false"/>
  <rect id="panel" aw="10" ah="10"/>
  <commoneffect id="desk-up" started="false" objects="panel" times="100" shifts="0:-10:0"/>
  <commoneffect id="desk-dn" started="false" objects="panel" times="100" shifts="0:10:0"/>
  <commoneffect id="miss-up" started="false" objects="panel" times="100" shifts="-10:0:0"/>
  <commoneffect id="miss-dn" started="false" objects="panel" times="100" shifts="10:0:0"/>
  <checkbox id="miss-up-down" eventid="7"/>
  <localetext id="mission.task"/>
  <list id="person"/>
  <list id="hints"/>
  <rect id="x" ax="700" ay="300" aw="5" ah="5"/>
  <button id="btn" ax="100" ay="400" aw="50" ah="10"/>
  <hoi id="key1" z="1" sid="key" eventid="1" ax="100" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="key2" z="2" sid="key" eventid="1" ax="200" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="key3" z="3" sid="key" eventid="1" ax="300" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="cup" z="4" eventid="1" ax="400" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="pen" z="5" eventid="1" ax="500" ay="100"><stateimage src="item.png"/></hoi>
</list>)";

const char* const TASK = R"(<init storage="task"/><values key="3" cup="1" pen="1" new.key="1" new.cup="1"
    new.pen="1" show.task.done="1"/>)";

// Three apples of one name.
const char* const APPLES = R"(<list>
  <param hintsCount="2"/>
  <ref.hoi-hint class="localestring"/>
  <ref.h1 ax="600" ay="540"/>
  <list id="hints"/>
  <hoi id="apple1" z="1" sid="apple" eventid="1" ax="100" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="apple2" z="2" sid="apple" eventid="1" ax="200" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="apple3" z="3" sid="apple" eventid="1" ax="300" ay="100"><stateimage src="item.png"/></hoi>
</list>)";

const char* const APPLE_TASK = R"(<init storage="task"/><values apple="3" new.apple="1" show.task.done="1"/>)";

class HOPlayTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        host = std::make_shared<lumo::test::FakeHostPlayer>();
        lumo::engine::MediaPlayer::Init(host);
        game::marl::Game::Register();
        lumo::engine::ScreenManager::RegisterScreen<RecordedMap>("game::marl::screens::HOMap");
        lumo::engine::ScreenManager::RegisterScreen<RecordedMenu>("game::marl::screens::HOMenu");
        Recorded::built() = 0;

        stats("stats/game.xml", R"(<init storage="game"/><values episode="1" task="0"/>)");
        stats("stats/bag.xml", R"(<init storage="bag"/>)");
        stats("ho/episodes/ep1.xml", R"(<init storage="ep1"/><values task.first="1" task.last="10"/>)");
        stats("ho/episodes/ep2.xml", R"(<init storage="ep2"/><values task.first="1" task.last="10"/>)");
        stats("ho/tasks/task.1.xml", TASK);
        source->add("screen/map.xml", "<list/>");
        source->add("game/menu/menu.xml", "<list/>");
        source->addImage("item.png", lumo::test::MemoryImage::filled(40, 40, -1));
        scene(1, 1, SCENE);
        std::string locale = R"(<locale id="en" name="English" font="text">)";
        for (const char* name : {"key", "cup", "pen", "apple"})
            locale += std::string(R"(<string id="loc1.)") + name + R"(" value="#1"/>)";
        source->add("locale/en.xml", locale + "</locale>");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, "en", nullptr);
        game::ho::game::HOI1::reload();
    }

    void TearDown() override
    {
        manager->clear();
        ShellStage::TearDown();
    }

    void stats(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    void scene(std::int32_t loc, std::int32_t episode, const std::string& text)
    {
        source->add("game/ho/locations/loc" + std::to_string(loc) + "/mission" + std::to_string(episode) + ".xml",
                    text);
    }

    // The scene opened as the game opens it, at time 0.
    std::shared_ptr<HOPlay> openScene(std::int32_t loc = 1, std::int32_t episode = 1)
    {
        play = open(std::make_shared<HOPlay>(loc, episode));
        now = 0;
        manager->updateTo(now);
        return play;
    }

    void frame()
    {
        now += 100;
        manager->updateTo(now);
    }

    void runFor(std::int64_t ms)
    {
        for (const std::int64_t end = now + ms; now < end;)
            frame();
    }

    // A mouse event as the host posts it; it arrives in the next frame.
    void mouse(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t button = 1)
    {
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(manager, id, now, 0, x, y, 1, button),
                                  manager);
    }
    void press(std::int32_t x, std::int32_t y, std::int32_t button = 1)
    {
        mouse(lumo::event::MouseEvent::MOUSE_PRESSED, x, y, button);
    }
    void release(std::int32_t x, std::int32_t y) { mouse(lumo::event::MouseEvent::MOUSE_RELEASED, x, y); }
    // A press at the middle of the item at x (y 100), handled in one frame.
    void click(std::int32_t x)
    {
        press(x + 20, 120);
        frame();
    }

    // The names of the sounds the scene's player played since the last call.
    Names sounds()
    {
        Names names;
        const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(play->player());
        const auto made = player ? player->sounds() : std::vector<std::shared_ptr<lumo::test::FakeSound>>{};
        for (std::size_t i = heard; i < made.size(); ++i)
            names.push_back(made[i]->getSrc());
        heard = made.size();
        return names;
    }

    std::shared_ptr<lumo::vo::VObject> object(const std::string& name) { return play->getByName(name); }

    std::shared_ptr<lumo::ivo::IVObject> item(const std::string& name)
    {
        return std::dynamic_pointer_cast<lumo::ivo::IVObject>(object(name));
    }

    // Whether the item can be clicked: in the scene, shown and enabled.
    bool findable(const std::string& name)
    {
        const auto found = item(name);
        return found && !found->deleted() && found->visible() && found->enabled();
    }

    // The text of the desk entry of that item, none when the desk has no such entry.
    std::optional<std::string> entryText(const std::string& name)
    {
        const auto desk = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
        const auto entry = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(desk->getByName("hint-" + name));
        if (!entry)
            return std::nullopt;
        entry->checkLocale();
        return entry->getString().value_or("(none)");
    }

    bool started(const std::string& effect)
    {
        const auto found = std::dynamic_pointer_cast<game::effects::MyEffect>(object(effect));
        return found && found->isStarted();
    }

    static float task(const std::string& name) { return game::ho::game::HOI1::task()->get(name, 0.0f); }
    static float episodeValue(const std::string& name) { return game::ho::game::HOI1::episode()->get(name, 0.0f); }

    std::shared_ptr<lumo::test::FakeHostPlayer> host;
    std::shared_ptr<HOPlay> play;
    std::size_t heard = 0;
    std::int64_t now = 0;
};

// --- numbering and the desk -----------------------------------------------------------------------------------

TEST_F(HOPlayTest, CopiesAreNumberedByEpisodeLocationAndOrder)
{
    struct Case {
        const char* what;
        std::int32_t loc;
        std::int32_t episode;
        std::int32_t x;
        const char* key;
    };
    const Case cases[] = {
        {"E1 L1, first key", 1, 1, 100, "key1031.complete"},
        {"E1 L1, third key", 1, 1, 300, "key1033.complete"},
        {"E2 L3, first key", 3, 2, 100, "key2091.complete"},
    };
    scene(3, 2, SCENE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::ho::game::HOI1::load(c.episode, 0, false);
        stats("ho/tasks/task.1.xml", TASK);
        game::ho::game::HOI1::loadTask(0, false);
        openScene(c.loc, c.episode);
        // The first key is on the desk: every copy of it can be clicked.
        click(c.x);
        EXPECT_EQ(episodeValue(c.key), 1.0f);
        manager->clear();
        heard = 0;
    }
}

TEST_F(HOPlayTest, DeskShowsTheFirstNamesWithTheirCounts)
{
    openScene();
    frame();
    EXPECT_EQ(entryText("key"), "(3)");
    EXPECT_EQ(entryText("cup"), "") << "one copy shows no count";
    EXPECT_EQ(entryText("pen"), std::nullopt) << "two slots";
    EXPECT_TRUE(findable("key2"));
    EXPECT_TRUE(findable("cup"));
    EXPECT_FALSE(findable("pen")) << "not on the desk yet";
    EXPECT_TRUE(started("desk-up"));
}

TEST_F(HOPlayTest, PressFindsAtOnceAndTheReleaseDoesNothing)
{
    openScene();
    sounds();
    click(100);
    const auto picture = std::dynamic_pointer_cast<lumo::ivo::VStateImage>(
        std::dynamic_pointer_cast<lumo::vo::VOList>(object("key1"))->get(0));
    EXPECT_EQ(picture->getState(), 2);
    EXPECT_EQ(task("key"), 2.0f);
    EXPECT_EQ(episodeValue("key1031.complete"), 1.0f);
    EXPECT_EQ(task("hois.1"), -1.0f);
    EXPECT_EQ(sounds(), Names{"found"});
    EXPECT_EQ(entryText("key"), "(2)");

    release(120, 120);
    frame();
    EXPECT_EQ(task("key"), 2.0f);
    EXPECT_EQ(sounds(), Names{});
}

TEST_F(HOPlayTest, FoundItemGrowsThenFliesOntoItsEntryAndIsRemoved)
{
    openScene();
    const auto key = object("key1");
    const auto desk = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
    const lumo::vo::ZPoint centre = desk->getByName("hint-key")->getAbsCenter();
    press(120, 120);
    frame(); // the press and the first 100 ms of the flight
    frame();
    EXPECT_FLOAT_EQ(key->getScale().x, 1.2f);
    runFor(1000);
    EXPECT_FLOAT_EQ(key->getAlpha(), 0.3f);
    EXPECT_EQ(key->getX(), centre.x);
    EXPECT_EQ(key->getY(), centre.y);
    frame();
    EXPECT_TRUE(key->deleted());
    EXPECT_EQ(play->getRoot()->getIndex(key), -1);
}

TEST_F(HOPlayTest, LastCopyOfANameBringsTheNextNameIntoItsSlot)
{
    openScene();
    const auto desk = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
    click(100);
    click(200);
    click(300);
    const auto slot = desk->getByName("hint-key");
    ASSERT_NE(slot, nullptr);
    runFor(1100);
    EXPECT_GT(slot->getAlpha(), 0.0f) << "fading out from 1200 ms on";
    runFor(1100);
    EXPECT_EQ(slot->getAlpha(), 0.0f);
    EXPECT_EQ(desk->getByName("hint-pen"), slot) << "event 3 gave it the next name";
    EXPECT_TRUE(findable("pen"));
    EXPECT_EQ(entryText("pen"), "");
    const auto text = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(slot);
    EXPECT_EQ(text->getName(), "loc1.pen");
    runFor(1100);
    EXPECT_EQ(slot->getAlpha(), 1.0f) << "faded in after 1000 + 100 ms";
}

TEST_F(HOPlayTest, LastNameLeavesItsSlotEmptyAndTheDeskSlidesAway)
{
    openScene();
    const auto desk = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
    for (const std::int32_t x : {100, 200, 300, 400})
        click(x);
    runFor(2300);
    EXPECT_FALSE(started("desk-dn"));
    click(500);
    EXPECT_TRUE(started("desk-dn")) << "nothing left to find";
    runFor(2300);
    const auto slot = desk->getByName("hint-pen");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getAlpha(), 0.0f) << "no name came";
}

TEST_F(HOPlayTest, PressOnEmptySpaceIsAMissAndLeavesTheItems)
{
    openScene();
    sounds();
    for (int i = 0; i < 5; ++i)
        click(0);
    EXPECT_EQ(task("key"), 3.0f);
    EXPECT_EQ(sounds(), Names{"noclick"}) << "five misses lock the cursor";
    EXPECT_TRUE(HOPlay::isCursorDemolished());
}

TEST_F(HOPlayTest, ReEntryKeepsFoundCopiesGoneAndCountsTheRest)
{
    openScene();
    click(100);
    manager->clear();
    openScene();
    EXPECT_EQ(object("key1"), nullptr);
    EXPECT_TRUE(findable("key2"));
    EXPECT_EQ(entryText("key"), "(2)");
}

// Presses that nothing takes, every 2 s, through the scene's own input path.
TEST_F(HOPlayTest, FiveMissesLockTheSceneUntilTheNextScene)
{
    openScene();
    sounds();
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            runFor(1900);
        press(760, 200); // empty space
        frame();
    }
    frame(); // the lock's event, scheduled on the scene
    EXPECT_EQ(play->getCursorRefName(), "cursor-demolished");
    EXPECT_EQ(sounds(), Names{"noclick"});
    EXPECT_TRUE(HOPlay::isCursorDemolished());

    click(100);
    EXPECT_EQ(item("key1")->getState(), lumo::ivo::Stateable::State::ACTIVE);
    EXPECT_EQ(task("key"), 3.0f) << "nothing counted while locked";
    mouse(lumo::event::MouseEvent::MOUSE_MOVED, 5, 5);
    frame();
    EXPECT_EQ(play->getCursorRefName(), "cursor-demolished");

    manager->clear();
    openScene();
    EXPECT_FALSE(HOPlay::isCursorDemolished()) << "the next scene starts unlocked";
    click(100);
    EXPECT_EQ(task("key"), 2.0f);
}

// After a find, a second set-up must not hand the found copy's number to a remaining one.
TEST_F(HOPlayTest, UpdateTaskKeepsTheNumbersOfTheFirstSetUp)
{
    scene(1, 1, APPLES);
    stats("ho/tasks/task.1.xml", APPLE_TASK);
    game::ho::game::HOI1::reload();
    openScene();
    click(100);
    runFor(1300);
    play->updateTask();
    EXPECT_EQ(task("apple"), 2.0f);
    EXPECT_TRUE(findable("apple2"));
    EXPECT_TRUE(findable("apple3"));
    EXPECT_EQ(entryText("apple"), "(2)");
}

// A trigger hides a copy as done: the copy's own key keeps it gone at the next set-up.
TEST_F(HOPlayTest, CopyHiddenByATriggerStaysGone)
{
    scene(1, 1, APPLES);
    stats("ho/tasks/task.1.xml",
          std::string(APPLE_TASK) + R"(<trigger name="hide" condition="apple=3" hide.onComplete="apple2"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    runFor(300);
    EXPECT_EQ(episodeValue("apple.complete"), 1.0f);
    EXPECT_EQ(episodeValue("apple1032.complete"), 1.0f);
    EXPECT_FALSE(object("apple2")->visible());
    play->updateTask();
    EXPECT_EQ(object("apple2"), nullptr);
    EXPECT_TRUE(findable("apple1"));
    EXPECT_TRUE(findable("apple3"));
}

TEST_F(HOPlayTest, VisibilityValuesShowAndHideObjects)
{
    struct Case {
        const char* what;
        const char* taskValue;
        const char* episodeValue;
        bool shown;
    };
    const Case cases[] = {
        {"task 0, episode 1: the episode decides", "0", "1", true},
        {"task 1, episode 0", "1", "0", false},
        {"task 0 alone", "0", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stats("ho/tasks/task.1.xml",
              std::string(R"(<init storage="task"/><values show.task.done="1" vo.show.x=")") + c.taskValue + "\"/>");
        stats("ho/episodes/ep1.xml",
              std::string(R"(<init storage="ep1"/><values task.first="1" task.last="10")") +
                  (c.episodeValue ? std::string(" vo.show.x=\"") + c.episodeValue + "\"" : std::string()) + "/>");
        game::ho::game::HOI1::reload();
        openScene();
        EXPECT_EQ(object("x")->visible(), c.shown);
        manager->clear();
        // Closing stored the trees; the next case reads its own files.
        storage->deleteValue("task", "vo.show.x");
        storage->deleteValue("ep1", "vo.show.x");
    }
}

TEST_F(HOPlayTest, NewTaskShowsTheMissionPanelForFourSeconds)
{
    stats("ho/tasks/task.1.xml", R"(<init storage="task"/><values key="3" new.key="1"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    frame();
    EXPECT_TRUE(started("miss-up"));
    EXPECT_EQ(sounds(), Names{"mission"});
    EXPECT_TRUE(std::dynamic_pointer_cast<lumo::vo::VCheckBox>(object("miss-up-down"))->getValue());
    EXPECT_EQ(task("show.task.done"), 1.0f);
    runFor(3800);
    EXPECT_FALSE(started("miss-dn"));
    // Sent at 4000 ms, taken in the next frame's drain, the effect begins with the frame after.
    runFor(300);
    EXPECT_TRUE(started("miss-dn"));
    EXPECT_FALSE(std::dynamic_pointer_cast<lumo::vo::VCheckBox>(object("miss-up-down"))->getValue());
}

TEST_F(HOPlayTest, StoredTrackOfTheLocationPlays)
{
    lumo::engine::Storage::set("e1l1", "track", std::string("theme.ogg"));
    openScene();
    const auto track = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(play->player())->currentTrack();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getSrc(), "theme.ogg");
}

TEST_F(HOPlayTest, AmbientSoundRunsUntilTheSceneCloses)
{
    source->add("sound/env/L1/playlist.xml", R"(<playlist><track src="wind.ogg"/></playlist>)");
    openScene();
    const std::shared_ptr<game::ho::game::EnvironmentSound> ambient = play->getEnvSound();
    ASSERT_NE(ambient, nullptr);
    EXPECT_NE(ambient->player(), nullptr);
    frame();
    play->close();
    EXPECT_EQ(ambient->player(), nullptr) << "destroyed";
    EXPECT_EQ(play->getEnvSound(), nullptr);
}

TEST_F(HOPlayTest, MissingPersonIsAnErrorAndTheSceneOpens)
{
    scene(1, 1, std::string(APPLES));
    stats("ho/tasks/task.1.xml", APPLE_TASK);
    game::ho::game::HOI1::reload();
    openScene();
    EXPECT_TRUE(manager->contains(play));
    bool reported = false;
    for (const std::string& line : complaints())
        reported = reported || (line.starts_with("[E]") && line.find("persone1") != std::string::npos);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(findable("apple1"));
}

TEST_F(HOPlayTest, ClosingCountsALocationWithNothingLeftAndStoresTheGame)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> clicks;
        float completed;
    };
    const Case cases[] = {
        {"items left", {100}, 0.0f},
        {"nothing left", {100, 200, 300}, 1.0f},
    };
    scene(1, 1, APPLES);
    stats("ho/tasks/task.1.xml", APPLE_TASK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::ho::game::HOI1::reload();
        openScene();
        for (const std::int32_t x : c.clicks)
            click(x);
        runFor(1300);
        play->close();
        EXPECT_EQ(task("mis.1.completed"), c.completed);
        EXPECT_TRUE(lumo::engine::Storage::get("game", "task").has_value()) << "the game tree was stored";
        manager->clear();
    }
}

// The bubble stays where it is when it ends ("autokill" off): only the scene takes a bubble it sends away out.
TEST_F(HOPlayTest, TalkSentAwayLeavesOneBubbleThatCloses)
{
    openScene();
    const auto named = [&] {
        std::vector<std::shared_ptr<lumo::vo::VObject>> found;
        lumo::vo::VOList::lookUp(*play->getRoot(), "sp-frame", found);
        return found.size();
    };
    const auto bubbles = [&] {
        std::vector<std::shared_ptr<game::effects::VOSpeech>> found;
        lumo::vo::VOList::lookUp<game::effects::VOSpeech>(*play->getRoot(), found);
        return found.size();
    };
    struct Case {
        const char* what;
        bool secondTalk; // else a press on empty space sends the bubble away
        std::size_t left;
    };
    const Case cases[] = {
        {"talk, then talk", true, 1},
        {"talk, then a press", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play->showTalk("first");
        frame();
        const auto first = std::dynamic_pointer_cast<game::effects::VOSpeech>(object("sp-frame"));
        ASSERT_NE(first, nullptr);
        if (c.secondTalk) {
            play->showTalk("second");
        } else {
            press(760, 200); // empty space
            frame();
        }
        EXPECT_EQ(named(), c.left) << "the bubble sent away has no name";
        runFor(300);
        EXPECT_EQ(bubbles(), c.left) << "gone after its shrink";
        EXPECT_EQ(named(), c.left);
        if (c.secondTalk) {
            play->showTalk(std::nullopt);
            runFor(300);
            EXPECT_EQ(bubbles(), 0U) << "the visible one closes";
        }
    }
}

// --- commands -------------------------------------------------------------------------------------------------

TEST_F(HOPlayTest, MapButtonClosesTheSceneForTheMap)
{
    openScene();
    sounds();
    EXPECT_TRUE(send(*play, HOPlay::EVENT_MAP));
    EXPECT_EQ(sounds(), Names{"click"});
    EXPECT_TRUE(play->closed());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordedMap>(manager->top()) != nullptr);
    EXPECT_EQ(Recorded::built(), 1) << "built at once, with the loader";
}

TEST_F(HOPlayTest, MapThatCannotBeMadeLeavesTheScene)
{
    // A name whose class makes no screen: Create refuses it.
    lumo::engine::ScreenManager::RegisterScreen("game::marl::screens::HOMap", typeid(lumo::xml::Attributes),
                                                [] { return std::make_shared<lumo::xml::Attributes>(); });
    openScene();
    EXPECT_TRUE(send(*play, HOPlay::EVENT_MAP));
    EXPECT_FALSE(play->closed());
    EXPECT_EQ(manager->top(), play);
}

TEST_F(HOPlayTest, MenuOpensAboveTheRunningScene)
{
    openScene();
    sounds();
    EXPECT_TRUE(send(*play, HOPlay::EVENT_MENU));
    EXPECT_EQ(sounds(), Names{"click"});
    // Built on a worker, without the loader, and put on the stack by a frame.
    manager->joinWorkers();
    frame();
    EXPECT_FALSE(play->closed());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordedMenu>(manager->top()) != nullptr);
    // The scene's timers run on beneath the menu.
    play->schedule(100, std::make_shared<lumo::event::LUMOEvent>(play, HOPlay::EVENT_MISSION_DOWN));
    const auto toggle = std::dynamic_pointer_cast<lumo::vo::VCheckBox>(object("miss-up-down"));
    play->showMission(true);
    runFor(200);
    EXPECT_FALSE(toggle->getValue());
}

TEST_F(HOPlayTest, HoverShiftsAButtonByItsState)
{
    struct Case {
        const char* what;
        std::int32_t state;
        std::int32_t dx;
        Names sounds;
    };
    const Case cases[] = {
        {"highlighted", lumo::ivo::Stateable::State::HIGLIGHTED, -12, {"hover"}},
        {"active", lumo::ivo::Stateable::State::ACTIVE, 12, {"hover"}},
        {"selected", lumo::ivo::Stateable::State::SELECTED, 0, {}},
    };
    openScene();
    const auto button = item("btn");
    ASSERT_NE(button, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->getHandler().set(c.state, button.get());
        ASSERT_EQ(button->getState(), c.state);
        sounds();
        const std::int32_t x = button->getX();
        EXPECT_TRUE(send(*play, HOPlay::EVENT_HOVER, button));
        runFor(100);
        if (c.dx != 0) {
            EXPECT_NE(button->getX(), x + c.dx) << "over 200 ms";
        }
        runFor(200);
        EXPECT_EQ(button->getX(), x + c.dx);
        EXPECT_EQ(sounds(), c.sounds);
    }
}

TEST_F(HOPlayTest, CloseQuitAndUnknownIds)
{
    openScene();
    EXPECT_FALSE(send(*play, 4));
    EXPECT_FALSE(play->closed());
    EXPECT_TRUE(send(*play, -1));
    EXPECT_TRUE(manager->finished());
    EXPECT_TRUE(send(*play, 0));
    EXPECT_TRUE(play->closed());
}

} // namespace
