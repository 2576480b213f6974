/*
 * Plays one hidden-object scene, written out as text, through real frames and checks finds, item
 * uses, the list of wanted names, hint recharging, commands and leaving. openScene() builds the
 * screen and sets the clock back to 0; after that the tests act by mouse presses, which go through
 * the manager, or by commands sent straight to the screen. Results are read from the object tree
 * and from the task, episode, game and bag trees of HOI1. Those trees outlive the screen, so
 * opening the scene again within a test continues the same progress, and several tests rely on
 * that.
 */
#include "game/marl/screens/Play.h"

#include "game/screen/ShellStage.h"

#include "game/effects/MyEffect.h"
#include "game/effects/VOSpeech.h"
#include "game/ho/game/CaseObject.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/VHO.h"
#include "game/ho/game/VHOI.h"
#include "game/marl/Game.h"

#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VRect.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include "RecordedScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using game::ho::game::HOI1;
using game::ho::game::VHO;
using game::marl::screens::Play;
using game::marl::screens::test::Recorded;
using game::marl::screens::test::RecordedMap;
using game::marl::screens::test::RecordedMenu;
using Names = std::vector<std::string>;

// Two cups, a pen and a ring to find (40 × 40 at y 100: x 100, 200, 300, 400), a desk of two places, and a chest
// at (100, 300) that only the key opens: it shows the lid, shows and enables the drawer, hides the dust and gives
// a coin. A bag bar of three slots at y 560 (x 600, 680, 760), whose buttons send 50.
const char* const SCENE = R"(<list>
  <param hintsCount="2" hints.inc.time="2" hints.inc.max="3" sound.foundItem="found" sound.btnClick="click"
         sound.noClick="noclick" sound.btnHint="hint" sound.questItem="quest" sound.btnMission="mission"/>
  <ref.spark class="rect" aw="2" ah="2"/>
  <ref.hint_prt class="particles" item="spark" capacity="10" ttl="500" time="1000" emmitter.spread="1"
                 autokill="false"/>
  <ref.click_prt class="particles" item="spark" ttl="300" autokill="false"/>
  <ref.listbtn class="casevo" eventid="50"/>
  <ref.gamecursor class="list"/>
  <ref.key class="rect" aw="30" ah="20"/>
  <ref.coin class="rect" aw="30" ah="20"/>
  <ref.hoi-hint class="localestring"/>
  <ref.h1 ax="600" ay="540"/>
  <ref.h2 ax="700" ay="540"/>
  <ref.persone1 class="rect" id="face" aw="5" ah="5"/>
  <ref.sp-p-dialog class="speech" out.time="150" autokill="false"/>
  <rectbutton id="hint" eventid="5" ax="20" ay="500" aw="40" ah="40"/>
  <string id="hint_item" font="text" ax="30" ay="560"/>
  <rect id="hint.progress" ax="70" ay="560" aw="10" ah="10"/>
  <progressrect id="hint.progress.bar" ax="70" ay="580" aw="50" ah="5"/>
  <shifting id="shift" count="1" p1="0:0:100"><localestring id="hint.task"/></shifting>
  <list id="case">
    <list id="item1" ax="600" ay="560"><rect aw="80" ah="40"/></list>
    <list id="item2" ax="680" ay="560"><rect aw="80" ah="40"/></list>
    <list id="item3" ax="760" ay="560"><rect aw="80" ah="40"/></list>
  </list>
  <rect id="panel" aw="10" ah="10"/>
  <commoneffect id="desk-up" started="false" objects="panel" times="100" shifts="0:-10:0"/>
  <commoneffect id="desk-dn" started="false" objects="panel" times="100" shifts="0:10:0"/>
  <commoneffect id="miss-up" started="false" objects="panel" times="100" shifts="-10:0:0"/>
  <commoneffect id="miss-dn" started="false" objects="panel" times="100" shifts="10:0:0"/>
  <scaler id="grow" started="false"><rect aw="5" ah="5"/></scaler>
  <checkbox id="miss-up-down" eventid="7"/>
  <localetext id="mission.task"/>
  <list id="person"/>
  <list id="hints"/>
  <rect id="lid" ax="100" ay="280" aw="60" ah="10"/>
  <button id="drawer" ax="200" ay="300" aw="40" ah="10"/>
  <rect id="dust" ax="100" ay="350" aw="60" ah="10"/>
  <hoi id="chest" eventid="1000" case.activator="key" miss.talk="chest.talk" obj.show="lid" obj.enable="drawer"
       obj.hide="dust" obj.case="coin" ax="100" ay="300"><rect aw="60" ah="40"/></hoi>
  <hoi id="cup1" sid="cup" searchable="true" eventid="1" action="0" ax="100" ay="100"><rect aw="40" ah="40"/></hoi>
  <hoi id="cup2" sid="cup" searchable="true" eventid="1" action="0" ax="200" ay="100"><rect aw="40" ah="40"/></hoi>
  <hoi id="pen" searchable="true" eventid="1" action="0" ax="300" ay="100"><rect aw="40" ah="40"/></hoi>
  <interactive id="ring" vhoi="true" eventid="1" action="0" ax="400" ay="100"><rect aw="40" ah="40"/></interactive>
</list>)";

// cup is 2 because cup1 and cup2 share that sid; a find lowers the number by one. Tests that add
// an object of their own set both its count and its "new." value in the same way.
const char* const TASK = R"(<init storage="task"/><values chest="1" new.chest="1" cup="2" new.cup="1" pen="1"
    new.pen="1" ring="1" new.ring="1" show.task.done="1"/>)";

// Keeps the screen, its clock and its sound position between helper calls. The screen stays held
// after close(), so that a test can still ask it what leaving did.
class PlayTest : public game::screen::test::ShellStage {
protected:
    // The order matters: the fakes and registrations come first, then the files, and the reload
    // that reads those files comes last.
    void SetUp() override
    {
        ShellStage::SetUp();
        host = std::make_shared<lumo::test::FakeHostPlayer>();
        lumo::engine::MediaPlayer::Init(host);
        game::marl::Game::Register();
        // Registered after the game's own screens, so that the recording ones answer to these two
        // names and a test can recognise them on top without building the real map or menu.
        lumo::engine::ScreenManager::RegisterScreen<RecordedMap>("game::marl::screens::HOMap");
        lumo::engine::ScreenManager::RegisterScreen<RecordedMenu>("game::marl::screens::HOMenu");
        // The counter is static and would otherwise carry over from the test before.
        Recorded::built() = 0;

        stats("stats/game.xml", R"(<init storage="game"/><values episode="1" task="0"/>)");
        stats("stats/bag.xml", R"(<init storage="bag"/>)");
        stats("ho/episodes/ep1.xml", R"(<init storage="ep1"/><values task.first="1" task.last="10"/>)");
        stats("ho/tasks/task.1.xml", TASK);
        source->add("screen/map.xml", "<list/>");
        source->add("game/menu/menu.xml", "<list/>");
        scene(SCENE);
        std::string locale = R"(<locale id="en" name="English" font="text">)";
        // The names to find are looked up per location, hence the "loc1." in front: the text for
        // cup is stored as loc1.cup.
        for (const char* name : {"cup", "pen", "ring"})
            locale += std::string(R"(<string id="loc1.)") + name + R"(" value="#1"/>)";
        source->add("locale/en.xml", locale + "</locale>");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, "en", nullptr);
        // The progress trees are built from the files added above, so a file changed later needs
        // another reload to count.
        HOI1::reload();
    }

    // Screens go first, while the names they were built with are still registered; the names are
    // then given back, so that a later test reading "hoi" outside this scene gets the game's own
    // type.
    void TearDown() override
    {
        manager->clear();
        // What the game registers for the names a Play takes over.
        lumo::xml::VOFactory::add<game::ho::game::VHOI>("hoi");
        lumo::xml::VOFactory::add<game::ho::game::InteractiveObject>("interactive");
        lumo::xml::VOFactory::add<game::ho::game::CaseObject>("casevo");
        ShellStage::TearDown();
    }

    // Wraps the body in its root element and stores it under the game folder. Calling it again
    // with the same name replaces the file, but the trees already built keep their old values
    // until a reload.
    void stats(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    // Replaces the scene's file; a scene already open is not affected, the next openScene() is.
    void scene(const std::string& text) { source->add("game/ho/locations/loc1/mission1.xml", text); }

    // Puts the objects at the end of the root list, which is why the last closing tag is searched
    // for and not the first, as that would end a nested list.
    static std::string with(const std::string& objects, const std::string& param = "")
    {
        std::string text = SCENE;
        text = text.substr(0, text.rfind("</list>")) + objects + "</list>";
        // Seven is the length of the searched text, so the new attribute lands directly behind it,
        // before those already there.
        if (!param.empty())
            text.replace(text.find("<param ") + 7, 0, param + " ");
        return text;
    }

    // A new screen has a new player and starts at time 0, so the sound position and the clock are
    // reset together. The frame at 0 completes the opening without letting time pass.
    std::shared_ptr<Play> openScene()
    {
        play = open(std::make_shared<Play>(1, 1));
        heard = 0;
        now = 0;
        manager->updateTo(now);
        return play;
    }

    // The scene left and a new one of the same place opened.
    void reopen()
    {
        // Closing comes before clearing because it is the step that stores what leaving keeps,
        // such as the rate of a running recharge.
        play->close();
        manager->clear();
        openScene();
    }

    // Adds a step of 100 ms, the unit in which time passes in these tests.
    void frame()
    {
        now += 100;
        manager->updateTo(now);
    }

    // The end is fixed before the first frame, and a length between two frames is rounded up: 250
    // would run three frames, 300 ms.
    void runFor(std::int64_t ms)
    {
        for (const std::int64_t end = now + ms; now < end;)
            frame();
    }

    // The event is posted and the frame after it lets it take effect, so a press also costs 100
    // ms. That has to be counted where a test measures a timer.
    void press(std::int32_t x, std::int32_t y, std::int32_t id = lumo::event::MouseEvent::MOUSE_PRESSED)
    {
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(manager, id, now, 0, x, y, 1, 1), manager);
        frame();
    }

    // Presses the middle of the object, which must exist in the scene. Nothing checks that it is
    // visible or enabled, so a press can also land on an object that is not to be found yet.
    void pressOn(const std::string& name)
    {
        const lumo::vo::ZPoint centre = object(name)->getAbsCenter();
        press(centre.x, centre.y);
    }

    // Returns the sounds made since the last call, using the player's list and a position in it:
    // with three made and two already heard, just the third is named. It goes by when a sound was
    // made, so starting an existing one again adds nothing.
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
    std::shared_ptr<lumo::ivo::IVObject> interactive(const std::string& name)
    {
        // Null when the object is missing or takes no part in interaction, so enabled() may be
        // called just for objects that do.
        return std::dynamic_pointer_cast<lumo::ivo::IVObject>(object(name));
    }
    bool shown(const std::string& name) { return object(name)->visible(); }
    bool enabled(const std::string& name) { return interactive(name)->enabled(); }

    // The name of the text in the speech bubble, or nothing when no bubble is up, which lets a
    // test compare with the name of the expected talk.
    std::optional<std::string> talk()
    {
        const auto bubble = std::dynamic_pointer_cast<game::effects::VOSpeech>(object("sp-frame"));
        return bubble ? bubble->getName() : std::nullopt;
    }
    std::optional<std::string> hintText()
    {
        const auto text = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(object("hint.task"));
        return text ? text->getName() : std::nullopt;
    }

    // Bag buttons are built in code from one template, so they are told apart by the item's name
    // and not by an id in the file. Null means that the bag bar holds no such item.
    std::shared_ptr<game::ho::game::CaseObject> button(const std::string& name)
    {
        std::vector<std::shared_ptr<game::ho::game::CaseObject>> found;
        lumo::vo::VOList::lookUp<game::ho::game::CaseObject>(*play->getRoot(), found);
        for (const auto& each : found) {
            if (each->name() == name)
                return each;
        }
        return nullptr;
    }

    // The key on the cursor, taken from the bag bar as a press on its button takes it.
    void holdKey(float keys)
    {
        // The bar is built from the bag's values, so both must be set before createCase();
        // otherwise there would be no button for the command to carry.
        HOI1::bag()->get("key")->set(keys);
        HOI1::bag()->get("new.key")->set(1.0f);
        play->createCase();
        ShellStage::send(*play, Play::EVENT_BAG_ITEM, button("key"));
        // A failed assertion leaves this helper but not the test that called it, so the test goes
        // on and its own checks will fail too.
        ASSERT_EQ(play->getGameCursor(), "key");
    }

    // The answer is in the fixed order cup, pen, ring and not in the order of the places, so a
    // test compares which names are on the desk without depending on where they sit.
    std::vector<std::string> desk()
    {
        std::vector<std::string> names;
        const auto list = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
        for (const char* name : {"cup", "pen", "ring"}) {
            if (list->getByName(std::string("hint-") + name))
                names.emplace_back(name);
        }
        return names;
    }

    // A missing value reads as 0, the same as one that has been counted down; use this where the
    // difference does not matter.
    static float task(const std::string& name) { return HOI1::task()->get(name, 0.0f); }
    static float episodeValue(const std::string& name) { return HOI1::episode()->get(name, 0.0f); }
    static float gameValue(const std::string& name) { return HOI1::game()->get(name, 0.0f); }
    static void setGame(const std::string& name, float value) { HOI1::game()->get(name)->set(value); }

    std::shared_ptr<VHO> vho(const std::string& name) { return std::dynamic_pointer_cast<VHO>(object(name)); }

    std::shared_ptr<lumo::test::FakeHostPlayer> host;
    std::shared_ptr<Play> play;
    // How many of the player's sounds the test has already been told about.
    std::size_t heard = 0;
    std::int64_t now = 0;
};

TEST_F(PlayTest, WrongOrNoItemIsRefusedAndTheKeyOpens)
{
    struct Case {
        const char* what;
        std::optional<std::string> held;
    };
    // Both cases must end the same way: the chest speaks its refusal, nothing stays on the cursor
    // and the chest's count is untouched.
    for (const Case& c : {Case{"empty hand", std::nullopt}, Case{"holding a coin", "coin"}}) {
        SCOPED_TRACE(c.what);
        openScene();
        if (c.held) {
            HOI1::bag()->get("coin")->set(1.0f);
            HOI1::bag()->get("new.coin")->set(1.0f);
            play->createCase();
            ShellStage::send(*play, Play::EVENT_BAG_ITEM, button("coin"));
        }
        pressOn("chest");
        EXPECT_EQ(talk(), "chest.talk");
        EXPECT_EQ(play->getGameCursor(), std::nullopt) << "the held item dropped";
        EXPECT_EQ(task("chest"), 1.0f);
        EXPECT_TRUE(shown("chest"));
        manager->clear();
    }

    openScene();
    // Two keys, so that the use can be seen to take exactly one: 2 becomes 1, where a single key
    // would not tell lowering from emptying.
    holdKey(2.0f);
    const std::string used = vho("chest")->completeKey();
    pressOn("chest");
    EXPECT_FALSE(shown("chest")) << "\"action\" 1 hides it";
    // Spells out the name under which the episode remembers the use, the object's name with its
    // UID, while the next check goes through the object's own completeKey().
    EXPECT_EQ(episodeValue("chest." + std::to_string(vho("chest")->getUID()) + ".complete"), 1.0f);
    EXPECT_EQ(episodeValue(used), 1.0f);
    EXPECT_EQ(task("chest"), 0.0f);
    EXPECT_EQ(HOI1::bag()->get("key", 0.0f), 1.0f);
    EXPECT_EQ(HOI1::bag()->get("coin", 0.0f), 1.0f) << "its item given";
    // The results named in the chest's attributes: lid by obj.show, drawer by obj.enable, which
    // shows it as well, and dust by obj.hide.
    EXPECT_TRUE(shown("lid"));
    EXPECT_TRUE(shown("drawer"));
    EXPECT_TRUE(enabled("drawer"));
    EXPECT_FALSE(shown("dust"));
}

TEST_F(PlayTest, SetUpReappliesAUseAndUndoesTheRest)
{
    openScene();
    // Unused: what its use would show is hidden, what it would hide is shown.
    EXPECT_FALSE(shown("lid"));
    EXPECT_FALSE(shown("drawer"));
    EXPECT_FALSE(enabled("drawer"));
    EXPECT_TRUE(shown("dust"));

    holdKey(1.0f);
    pressOn("chest");
    // Cleared between the use and the next visit, so the 1 found afterwards can come just from the
    // set-up applying the use again.
    HOI1::episode()->get("new.drawer")->set(0.0f);
    reopen();
    EXPECT_TRUE(shown("lid"));
    EXPECT_TRUE(shown("drawer"));
    EXPECT_TRUE(enabled("drawer"));
    EXPECT_EQ(episodeValue("new.drawer"), 1.0f);
    EXPECT_FALSE(shown("dust"));
    EXPECT_FALSE(shown("chest"));
    EXPECT_EQ(task("chest"), 0.0f) << "not lowered again";
    // A used object is kept out of the list of those still to be handled, although the scene still
    // holds it.
    EXPECT_EQ(std::ranges::count(play->getHolist(), vho("chest")), 0);
}

// The set-up answers the names in the objects' results as a lookup of the scene would at that moment: after the
// person has joined it ("face" is the person, met before a later object of its name when there is one), the first
// of two objects of one name, and in a scene with a container that is not a list (a tile grid keeps what it holds
// to itself) too. An unused seal undoes showing them, a used one hides them again: either way both end hidden and
// the later twin is left alone.
TEST_F(PlayTest, SetUpFindsTheResultsAsALookupWould)
{
    struct Case {
        const char* what;
        const char* results;
        bool used;
        const char* extra;
    };
    constexpr const char* laterFace = R"(<list id="after" z="3"><rect id="face" aw="5" ah="5"/></list>)";
    // The unused rows show and the used rows hide, so both kinds end with the names hidden and one
    // set of checks serves for them all.
    const Case cases[] = {
        {"unused", "obj.show", false, ""},
        {"used", "obj.hide", true, ""},
        {"unused, beside a tile grid", "obj.show", false, R"(<tiles id="grid" aw="10" ah="10"/>)"},
        {"used, beside a tile grid", "obj.hide", true, R"(<tiles id="grid" aw="10" ah="10"/>)"},
        {"unused, a later object named as the person", "obj.show", false, laterFace},
        {"used, a later object named as the person", "obj.hide", true, laterFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The z values fix the order in the tree: early at 1 comes before late at 2, and the
        // optional later face follows at 3. This order decides which of two equal names counts as
        // the first.
        scene(with(std::string(c.extra) +
                   R"(<list id="early" z="1"><rect id="twin" aw="5" ah="5"/></list>)"
                   R"(<list id="late" z="2"><rect id="twin" aw="5" ah="5"/></list>)"
                   R"(<hoi id="seal" eventid="1000" )" +
                   c.results + R"(="face twin" ax="500" ay="300"><rect aw="20" ah="20"/></hoi>)"));
        // The seal is not in the task file, so its values are set before the scene opens and the
        // set-up can count it among the open objects.
        HOI1::task()->get("seal")->set(1.0f);
        HOI1::task()->get("new.seal")->set(1.0f);
        openScene();
        // The key contains the object's UID, so the scene has to be open once to ask for it. The
        // use is then written straight into the episode, and the reopened scene's set-up has to
        // apply it.
        if (c.used) {
            HOI1::episode()->get(vho("seal")->completeKey())->set(1.0f);
            reopen();
        }
        const auto early = std::dynamic_pointer_cast<lumo::vo::VOList>(object("early"));
        const auto late = std::dynamic_pointer_cast<lumo::vo::VOList>(object("late"));
        ASSERT_TRUE(early && late && object("face"));
        EXPECT_FALSE(shown("face")) << "the person that joined during the set-up";
        // Exists just in the rows that add the later face; there the person is hidden while its
        // namesake stays visible.
        if (const auto after = std::dynamic_pointer_cast<lumo::vo::VOList>(object("after"))) {
            EXPECT_TRUE(after->getByName("face")->visible()) << "the later object of the person's name";
        }
        EXPECT_FALSE(early->getByName("twin")->visible()) << "the first of the name";
        EXPECT_TRUE(late->getByName("twin")->visible());
        EXPECT_EQ(std::ranges::count(play->getHolist(), vho("seal")), c.used ? 0 : 1);
        manager->clear();
    }
}

// The set-up's lookup of the desk's effect, made after the desk's entries joined, answers as a lookup of the
// scene would: with the desk met first in the tree, an entry holding an object of the effect's name is what it
// finds (the effect does not start), and an object of that name taken out of the desk by the set-up is not.
TEST_F(PlayTest, TheDeskEffectIsFoundAsALookupWould)
{
    struct Case {
        const char* what;
        const char* entry;
        const char* desk;
        bool deskRises;
    };
    // The effect named desk-up lies later in the tree than the desk. In the second row the new
    // entries hold a rectangle of that name and are met first, so the effect is not reached; in
    // the third the set-up empties the desk before it looks.
    const Case cases[] = {
        {"plain entries", R"(<ref.hoi-hint class="localestring"/>)", R"(<list id="hints" z="-1"/>)", true},
        {"entries holding an object named as the effect",
         R"(<ref.hoi-hint class="list"><rect id="desk-up" aw="1" ah="1"/></ref.hoi-hint>)",
         R"(<list id="hints" z="-1"/>)", false},
        {"an object named as the effect in the desk", R"(<ref.hoi-hint class="localestring"/>)",
         R"(<list id="hints" z="-1"><rect id="desk-up" aw="1" ah="1"/></list>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = SCENE;
        const std::string_view emptyDesk = R"(<list id="hints"/>)";
        // The usual desk is taken out first, or the scene would contain two lists named hints.
        text.erase(text.find(emptyDesk), emptyDesk.size());
        const std::string_view hint = R"(<ref.hoi-hint class="localestring"/>)";
        text.replace(text.find(hint), hint.size(), c.entry);
        // The desk first in the tree, below the rest.
        text.insert(text.find("<rectbutton "), c.desk);
        scene(text);
        openScene();
        // All rows put the first two names on the desk, so the outcome of the effect cannot come
        // from a difference in the entries listed.
        EXPECT_EQ(desk(), (Names{"cup", "pen"}));
        frame();
        std::vector<std::shared_ptr<game::effects::MyEffect>> effects;
        // Collected by type from the whole tree, because asking by name would return the rectangle
        // in the second row instead of the effect.
        lumo::vo::VOList::lookUp<game::effects::MyEffect>(*play->getRoot(), effects);
        const auto rise = std::ranges::find_if(effects, [](const auto& effect) { return effect->isID("desk-up"); });
        ASSERT_NE(rise, effects.end());
        // The file declares the effect as not started, so finding it started means that the set-up
        // did it.
        EXPECT_EQ((*rise)->isStarted(), c.deskRises);
        manager->clear();
    }
}

TEST_F(PlayTest, AFullDeskKeepsTheNextNameWaitingUntilAPlaceIsFree)
{
    openScene();
    // There are three names but two places, h1 and h2, so ring is left over and its object cannot
    // be found until a name is finished.
    EXPECT_EQ(desk(), (Names{"cup", "pen"}));
    EXPECT_FALSE(enabled("ring")) << "waits for a place";
    EXPECT_TRUE(enabled("cup1"));

    // The pen's count is 1, so this single find finishes the name and frees its place.
    pressOn("pen");
    EXPECT_EQ(play->searchCount("pen"), 0);
    EXPECT_EQ(desk(), (Names{"cup", "ring"})) << "the freed place goes to the waiting name";
    EXPECT_TRUE(enabled("ring"));
    const auto list = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
    const auto entry = list->getByName("hint-ring");
    EXPECT_EQ(entry->getAlpha(), 0.0f);
    runFor(400);
    EXPECT_EQ(entry->getAlpha(), 0.0f) << "fades in after 500 ms";
    // By now 1600 ms have passed since the press, enough for the wait of 500 ms and the fade that
    // follows it.
    runFor(1200);
    EXPECT_EQ(entry->getAlpha(), 1.0f);
    EXPECT_EQ(list->size(), 2) << "the finished entry is gone";

    // One of two cups found: the count goes from 2 to 1, so the name keeps its place.
    pressOn("cup1");
    EXPECT_EQ(play->searchCount("cup"), 1);
    EXPECT_EQ(desk(), (Names{"cup", "ring"}));
}

TEST_F(PlayTest, HintsRechargeUpToTheMaximum)
{
    struct Case {
        const char* what;
        float count;
    };
    // At the maximum nothing runs and a recharge event changes nothing.
    setGame("hint.count", 3.0f);
    // The count is in place before the scene opens, at the maximum of 3 that the scene's
    // parameters set, so there is nothing to recharge from the start.
    openScene();
    EXPECT_FALSE(play->getHintTimer()->started());
    ShellStage::send(*play, Play::ID_HINTS_INC);
    EXPECT_EQ(gameValue("hint.count"), 3.0f);
    manager->clear();

    // One below: + 1 after 2 s; a hint spent restarts it, + 1 again 2 s later.
    setGame("hint.count", 2.0f);
    openScene();
    runFor(1900);
    EXPECT_EQ(gameValue("hint.count"), 2.0f);
    runFor(300);
    EXPECT_EQ(gameValue("hint.count"), 3.0f);
    // Spending a hint takes the count below the maximum again, and that is what sets the timer
    // going for another 2 s.
    ShellStage::send(*play, Play::EVENT_HINT);
    EXPECT_EQ(gameValue("hint.count"), 2.0f);
    EXPECT_EQ(sounds().back(), "hint");
    runFor(2200);
    EXPECT_EQ(gameValue("hint.count"), 3.0f);
}

// The set-up finds the objects it needs in one walk; once it is done the screen answers from the tree as it is: an
// object taken away is gone, one put in under the same name is found.
TEST_F(PlayTest, LookupsAfterTheSetUpFollowTheTree)
{
    openScene();
    const auto counter = play->getByName("hint_item");
    ASSERT_TRUE(counter);
    // The parent is where the object can be taken out and its successor put in; it belongs to the
    // tree and stays valid while the scene is open.
    auto* holder = dynamic_cast<lumo::vo::VOList*>(counter->getParent());
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->remove(counter));
    // The removed object is still alive through the pointer held here, so a lookup that kept the
    // set-up's results would go on returning it.
    EXPECT_EQ(play->getByName("hint_item"), nullptr);

    // Of another type than the text it replaces, which shows that the answer depends on the name
    // and the tree alone.
    auto again = std::make_shared<lumo::vo::VRect>();
    again->setID(std::string_view("hint_item"));
    holder->add(again);
    EXPECT_EQ(play->getByName("hint_item"), again);
}

TEST_F(PlayTest, LeavingKeepsOnlyARunningRecharge)
{
    // A completed timer leaves nothing: the next visit's first spent hint waits the full time.
    setGame("hint.count", 2.0f);
    openScene();
    runFor(2200);
    reopen();
    EXPECT_EQ(gameValue("hints.inc.rate"), 0.0f);
    // The count drops from 3 to 2 and the timer starts from nothing: 1500 ms bring no hint, 2200
    // ms do. A leftover from the completed run would have brought it sooner.
    ShellStage::send(*play, Play::EVENT_HINT);
    EXPECT_EQ(gameValue("hint.count"), 2.0f);
    runFor(1500);
    EXPECT_EQ(gameValue("hint.count"), 2.0f);
    runFor(700);
    EXPECT_EQ(gameValue("hint.count"), 3.0f);

    // Left at 30 %: the next visit goes on from there.
    setGame("hint.count", 2.0f);
    reopen();
    // 600 of the 2000 ms give the rate of 0.3 that closing stores.
    runFor(600);
    play->close();
    EXPECT_NEAR(gameValue("hints.inc.rate"), 0.3f, 0.01f);
    manager->clear();
    openScene();
    EXPECT_NEAR(play->getHintTimer()->getRate(), 0.3f, 0.01f);
    // Together with the 600 ms of the earlier visit this makes 1900 ms, just short of the 2000;
    // the next 200 ms pass the mark.
    runFor(1300);
    EXPECT_EQ(gameValue("hint.count"), 2.0f);
    runFor(200);
    EXPECT_EQ(gameValue("hint.count"), 3.0f);
}

TEST_F(PlayTest, LeavingCountsAFinishedLocation)
{
    openScene();
    // One find out of several, so the location is still open when the scene is left.
    pressOn("pen");
    play->close();
    EXPECT_EQ(task("mis.1.completed"), 0.0f) << "left earlier";
    manager->clear();

    openScene();
    // The pen is missing here because its find was kept from the earlier visit, and its freed
    // place is what allows the ring to be found.
    for (const char* name : {"cup1", "cup2", "ring"})
        pressOn(name);
    holdKey(1.0f);
    pressOn("chest");
    // Checked before leaving, so that a find that failed shows up here and not as a wrong count
    // below.
    ASSERT_TRUE(play->isMissionComplete());
    play->close();
    EXPECT_EQ(task("mis.1.completed"), 1.0f);
    // Asks the storage and not the tree in memory: the chest's use must have been written out when
    // the scene closed.
    EXPECT_TRUE(storage->get("ep1", "chest." + std::to_string(vho("chest")->getUID()) + ".complete").has_value())
        << "the game tree saved";
}

TEST_F(PlayTest, IncTaskRaisesTheGameTaskOnly)
{
    scene(with(R"(<hoi id="bell" eventid="1000" inc.task="true" ax="700" ay="300"><rect aw="20" ah="20"/></hoi>)"));
    // The bell is not in the task file, so it gets its count and its "new." value by hand before
    // the scene opens.
    HOI1::task()->get("bell")->set(1.0f);
    HOI1::task()->get("new.bell")->set(1.0f);
    openScene();
    const auto before = play->getHolist().size();
    pressOn("bell");
    EXPECT_EQ(gameValue("task"), 1.0f);
    // One fewer, the bell itself. A list made anew for a next task would have a size unrelated to
    // the one before.
    EXPECT_EQ(play->getHolist().size(), before - 1) << "not rebuilt";
    EXPECT_TRUE(std::ranges::any_of(log.lines(), [](const std::string& line) {
        return line.find("VHO(bell) inc.task USED!") != std::string::npos;
    }));
}

TEST_F(PlayTest, APressActsAReleaseIsRefusedAndAnEmptyPressMisses)
{
    openScene();
    pressOn("cup1");
    EXPECT_EQ(play->searchCount("cup"), 1) << "the press found it";
    // The centre is taken by hand because pressOn() sends presses only, while this event has to be
    // a release at the same kind of spot.
    const lumo::vo::ZPoint cup = object("cup2")->getAbsCenter();
    press(cup.x, cup.y, lumo::event::MouseEvent::MOUSE_RELEASED);
    EXPECT_EQ(play->searchCount("cup"), 1) << "a release is refused";

    // Nothing left to point at: the empty press says so.
    for (const char* name : {"cup2", "pen", "ring"})
        pressOn(name);
    sounds();
    // A spot where the scene has no object, so the press reaches nothing and the screen answers
    // with its text instead.
    press(700, 200);
    EXPECT_EQ(hintText(), "hint.lookfor");
}

TEST_F(PlayTest, LockAndHeldItemTurnAFindIntoAMiss)
{
    openScene();
    holdKey(1.0f);
    // The press lands on a cup that could be found, yet with the key in hand it counts as a wrong
    // use: the cup stays and the key is put down.
    pressOn("cup1");
    EXPECT_EQ(play->searchCount("cup"), 2) << "a held item misses";
    EXPECT_EQ(play->getGameCursor(), std::nullopt);

    // Locking changes the cursor and plays the refusing sound at once, without waiting for a
    // press.
    ShellStage::send(*play, Play::EVENT_LOCK);
    EXPECT_EQ(play->getCursorRefName(), "cursor-demolished");
    EXPECT_EQ(sounds().back(), "noclick");
    EXPECT_TRUE(play->isCursorDemolished());
    pressOn("cup1");
    EXPECT_EQ(play->searchCount("cup"), 2) << "the lock misses";
    ShellStage::send(*play, Play::EVENT_UNLOCK);
    EXPECT_EQ(play->getCursorRefName(), "defcursor");
    // The same cup is found now, so the two misses before have neither used it up nor disabled it.
    pressOn("cup1");
    EXPECT_EQ(play->searchCount("cup"), 1);
}

TEST_F(PlayTest, MapAndMenuLeaveOrCoverTheScene)
{
    openScene();
    EXPECT_TRUE(ShellStage::send(*play, Play::EVENT_MENU));
    EXPECT_EQ(sounds(), Names{"click"});
    // The menu is built on a worker: it has to be finished, and a frame run, before it can lie
    // above the scene.
    manager->joinWorkers();
    frame();
    EXPECT_FALSE(play->closed()) << "the scene stays below";
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordedMenu>(manager->top()) != nullptr);
    manager->clear();

    openScene();
    EXPECT_TRUE(ShellStage::send(*play, Play::EVENT_MAP));
    EXPECT_EQ(sounds(), Names{"click"});
    // Unlike the menu, the map replaces the scene, so the scene is closed as soon as the command
    // has been handled.
    EXPECT_TRUE(play->closed());
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordedMap>(manager->top()) != nullptr);
}

TEST_F(PlayTest, TriggerCommandsGoOnAndLeaveTheEvent)
{
    // A task of its own with a trigger that waits for go to become 1; its commands name one object
    // to show and two to stop.
    stats("ho/tasks/task.1.xml", R"(<init storage="task"/><values show.task.done="1" pen="1" new.pen="1"/>)"
                                 R"(<trigger name="cmd" condition="go=1" obj.show="pen" obj.stop="grow dust"/>)");
    // SetUp has already built the trees from the usual task file, so the new one needs a reload
    // before the scene opens.
    HOI1::reload();
    openScene();
    // Hidden first, so that its being visible later is the trigger's work.
    object("pen")->hide();
    HOI1::task()->get("go")->set(1.0f);
    // Gives the scene some frames to notice the changed value and carry the commands out.
    runFor(300);
    EXPECT_TRUE(shown("pen"));
    EXPECT_EQ(episodeValue("new.pen"), 1.0f);
    EXPECT_TRUE(std::ranges::any_of(
        log.lines(), [](const std::string& line) { return line.find("SHOW : pen") != std::string::npos; }));
    // The scaler is the first name in the stop command; it raises a complaint without ending the
    // command or the trigger.
    EXPECT_FALSE(complaints().empty()) << "a scaler cannot be stopped";
    EXPECT_TRUE(shown("dust")) << "the next name still handled";
}

TEST_F(PlayTest, DebugKeysOpenSearchableObjects)
{
    openScene();
    const auto releaseKey = [&](char16_t c) { return ShellStage::key(*play, lumo::event::KeyEvent::KEY_RELEASED, c); };
    EXPECT_FALSE(releaseKey(u'Z')) << "only in debug mode";
    // Set while the scene is already open, so the mode is looked up when a key arrives and not
    // stored at opening.
    app->params["debug"] = "TRUE";
    // Z opens a single searchable object, taking the cups from 2 to 1; X below opens those that
    // remain, so cup and pen both reach 0.
    EXPECT_TRUE(releaseKey(u'Z'));
    EXPECT_EQ(play->searchCount("cup"), 1);
    EXPECT_TRUE(releaseKey(u'X'));
    EXPECT_EQ(play->searchCount("cup"), 0);
    EXPECT_EQ(play->searchCount("pen"), 0);
    EXPECT_TRUE(shown("chest")) << "not searchable";
}

TEST_F(PlayTest, TheGameReadsItsOwnObjectsAgainAfterTearDown)
{
    openScene();
    EXPECT_NE(vho("cup1"), nullptr);
    // Run by hand in the middle of the test. SetUp must follow, because the framework will call
    // TearDown once more at the end and needs a stage to take down.
    TearDown();
    SetUp();
    source->add("plain.xml", R"(<list><hoi id="a"/></list>)");
    // A plain XML screen takes over no names, so the type made for "hoi" is the one registered at
    // that moment.
    const auto screen = open(std::make_shared<lumo::screen::XMLScreen>("plain.xml"));
    EXPECT_NE(std::dynamic_pointer_cast<game::ho::game::VHOI>(screen->getByName("a")), nullptr);
}

} // namespace
