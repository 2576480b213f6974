/*
 * The tests run a hidden-object scene on a fake host and judge it from outside, by its objects,
 * its sounds and the shared value trees. SetUp puts small scene, task, episode and game files into
 * a source and has HOI1 read them; a case that replaces a stats file has it read again before
 * openScene. Input is posted or sent directly, and time moves in frames of 100 ms. The trees and
 * the storage outlive a scene, so looped cases clear the manager and separate their stored values.
 * Derived fixtures add set-ups for hints, the bag, triggers and location rules.
 */
#include "game/marl/screens/HOPlay.h"

#include "game/screen/ShellStage.h"

#include "game/effects/MyEffect.h"
#include "game/effects/VOSpeech.h"
#include "game/ho/game/CaseObject.h"
#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/EnvironmentSound.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IVHOI.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/PlayCrap.h"
#include "game/marl/Game.h"

#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include "RecordedScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::marl::screens::HOPlay;
using game::marl::screens::test::Recorded;
using game::marl::screens::test::RecordedMap;
using game::marl::screens::test::RecordedMenu;
using lumo::game::stats::Stats;
using Names = std::vector<std::string>;

// Three keys, a cup and a pen in that order, a desk of two slots, the panels the scene slides, a talk bubble
// that shrinks out, a person for episode 1 and an object "x" for the visibility values. Items are 40 × 40 at
// y 100: keys at x 100, 200, 300, the cup at 400, the pen at 500.
//
// Then what scene play uses: the hint button, counter and recharge display, the hint text panel and the map
// arrow; a bag bar of three slots at y 560 (x 600, 680, 760), each an 80 × 40 frame, whose buttons send 50 and whose "key" and
// "coin" pictures are 30 × 20; a chest at (100, 300) that takes the key and gives a coin, with a lid it shows;
// and two switches at y 400 that re-arm each other. The interactive objects stay inactive unless the task
// makes them new.
const char* const SCENE = R"(<list>
  <param hintsCount="2" sound.foundItem="found" sound.btnClick="click" sound.btnHover="hover"
         sound.btnMission="mission" sound.noClick="noclick" sound.btnHint="hint" sound.questItem="quest"/>
  <ref.spark class="rect" aw="2" ah="2"/>
  <ref.hint_prt class="particles" item="spark" capacity="10" ttl="500" time="1000" emmitter.spread="1"
                 autokill="false"/>
  <ref.click_prt class="particles" item="spark" ttl="300" autokill="false"/>
  <ref.listbtn class="casevo" eventid="50"/>
  <ref.gamecursor class="list"/>
  <ref.cursor_Ikey class="rect" aw="7" ah="3"/>
  <ref.key class="rect" aw="30" ah="20"/>
  <ref.coin class="rect" aw="30" ah="20"/>
  <rectbutton id="hint" eventid="5" ax="20" ay="500" aw="40" ah="40"/>
  <string id="hint_item" font="text" ax="30" ay="560"/>
  <rect id="hint.progress" ax="70" ay="560" aw="10" ah="10"/>
  <progressrect id="hint.progress.bar" ax="70" ay="580" aw="50" ah="5"/>
  <shifting id="shift" count="1" p1="0:0:100"><localestring id="hint.task"/></shifting>
  <commoneffect id="tut-map" started="false" objects="panel" times="100" shifts="0:0:0"/>
  <list id="case">
    <list id="item1" ax="600" ay="560"><rect aw="80" ah="40"/></list>
    <list id="item2" ax="680" ay="560"><rect aw="80" ah="40"/></list>
    <list id="item3" ax="760" ay="560"><rect aw="80" ah="40"/></list>
  </list>
  <rect id="lid" ax="100" ay="280" aw="60" ah="10"/>
  <interactive id="chest" eventid="1000" cursorname="key" hintName="chest.hint" speech="chest.talk" active.object="coin"
               object="lid" ax="100" ay="300"><rect aw="60" ah="40"/></interactive>
  <interactive id="sw1" eventid="1000" trigger="true" trigger.with="sw2" todo="2" ax="300" ay="400"><rect aw="40" ah="40"/></interactive>
  <interactive id="sw2" eventid="1000" trigger="true" trigger.with="sw1" todo="2" ax="400" ay="400"><rect aw="40" ah="40"/></interactive>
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

// The plain name holds how many copies are still asked for, and "new." makes that name active in
// the task. With "show.task.done" at 1 the mission panel counts as shown already, so it neither
// slides in nor adds its sound to those a case compares.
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

// One "new.apple" serves all three copies because they share the sid "apple"; the 3 is what finds
// count down and what the desk shows.
const char* const APPLE_TASK = R"(<init storage="task"/><values apple="3" new.apple="1" show.task.done="1"/>)";

// One slot for three names of one copy each.
const char* const ONE_SLOT = R"(<list>
  <param hintsCount="1"/>
  <ref.hoi-hint class="localestring"/>
  <ref.h1 ax="600" ay="540"/>
  <list id="hints"/>
  <hoi id="apple" z="1" eventid="1" ax="100" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="cup" z="2" eventid="1" ax="200" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="pen" z="3" eventid="1" ax="300" ay="100"><stateimage src="item.png"/></hoi>
</list>)";

// All three names are active from the start but share one slot, so they have to come up in the
// order of the items: apple, cup, pen.
const char* const ONE_SLOT_TASK = R"(<init storage="task"/><values apple="1" cup="1" pen="1" new.apple="1" new.cup="1"
    new.pen="1" show.task.done="1"/>)";

// Names met in turn, each with its own counts: an apple and a kiwi asked twice, a plum once, all three new; a pear
// asked once but not new; a fig new with nothing asked. The desk has one slot.
const char* const MIXED = R"(<list>
  <param hintsCount="1"/>
  <ref.hoi-hint class="localestring"/>
  <ref.h1 ax="600" ay="540"/>
  <list id="hints"/>
  <hoi id="apple1" z="1" sid="apple" eventid="1" ax="100" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="pear1" z="2" sid="pear" eventid="1" ax="150" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="kiwi1" z="3" sid="kiwi" eventid="1" ax="200" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="fig1" z="4" sid="fig" eventid="1" ax="250" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="plum1" z="5" sid="plum" eventid="1" ax="300" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="apple2" z="6" sid="apple" eventid="1" ax="350" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="kiwi2" z="7" sid="kiwi" eventid="1" ax="400" ay="100"><stateimage src="item.png"/></hoi>
  <hoi id="pear2" z="8" sid="pear" eventid="1" ax="450" ay="100"><stateimage src="item.png"/></hoi>
</list>)";

// The single slot goes to the apple, which is met first. Kiwi and plum are active too and have to
// wait, while the pear has a count but no "new." value.
const char* const MIXED_TASK = R"(<init storage="task"/><values apple="2" kiwi="2" plum="1" pear="1" fig="0"
    new.apple="1" new.kiwi="1" new.plum="1" new.fig="1" show.task.done="1"/>)";

// Two apples with an object between them (z 2) that writes the task.
std::string applesAround(const std::string& writer)
{
    // The writer stands second both in the text and by its z, so the set-up has dealt with apple1
    // and not yet with apple2 when the writer changes the task.
    return R"(<list><param hintsCount="2"/><ref.hoi-hint class="localestring"/><ref.h1 ax="600" ay="540"/>)"
           R"(<ref.h2 ax="700" ay="540"/><list id="hints"/>)"
           R"(<hoi id="apple1" z="1" sid="apple" eventid="1" ax="100" ay="100"><stateimage src="item.png"/></hoi>)" +
           writer +
           R"(<hoi id="apple2" z="3" sid="apple" eventid="1" ax="200" ay="100"><stateimage src="item.png"/></hoi>)"
           R"(</list>)";
}

// A countable of another kind that changes the task when the set-up asks it something: its update, or its count
// (when "on" is "count", which also makes it new and a hidden item). It sets task["set"] to "to".
class TaskWriter : public lumo::vo::VOList, public game::ho::game::IVHOI {
public:
    bool checkComplete() override { return false; }
    std::int32_t getCnt() override
    {
        // The write happens inside the question, so the set-up already holds what it worked out
        // for the first apple when the value changes under it.
        if (onCount)
            write();
        return 1;
    }
    void incCnt(std::int32_t /*n*/) override {}
    bool isNew() override { return onCount; }
    bool isVHOI() override { return onCount; }
    std::string name() const override { return "writer"; }
    void setNew(bool /*isNew*/) override {}
    void setUniqueNumber(std::int32_t /*number*/) override {}
    using lumo::vo::VOList::update;
    void update() override
    {
        // The same value is written at each update, so it makes no difference how often the scene
        // asks for one.
        if (!onCount)
            write();
    }

    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override
    {
        // The base reads its own attributes first. An "on" that is missing or is anything but
        // "count" gives the update mode, and a missing "to" writes 0.
        VOList::init(attributes, resources);
        onCount = attributes->get("on", "") == "count";
        key = attributes->get("set", "");
        value = attributes->get("to", 0.0f);
    }

private:
    // The task node is asked for at each write and not kept, so the value lands in the task that
    // is current at that moment.
    void write() const { game::ho::game::HOI1::task()->get(key)->set(value); }

    bool onCount = false;
    std::string key;
    float value = 0.0f;
};

// Holds the scene under test, the test's clock and the number of sounds already reported. The
// helpers that look at objects, sounds or the bar go through play, so openScene has to run before
// them. Values read with task, episodeValue, gameValue and bagValue come from HOI1 and can be read
// after the scene is closed.
class HOPlayTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        host = std::make_shared<lumo::test::FakeHostPlayer>();
        lumo::engine::MediaPlayer::Init(host);
        game::marl::Game::Register();
        // Registered after Game::Register, so that the recorders are what the scene gets when it
        // asks for its map or its menu by name. MapThatCannotBeMadeLeavesTheScene relies on the
        // same replacing of a name.
        lumo::engine::ScreenManager::RegisterScreen<RecordedMap>("game::marl::screens::HOMap");
        lumo::engine::ScreenManager::RegisterScreen<RecordedMenu>("game::marl::screens::HOMenu");
        // The counter is shared by the recorded screens and would otherwise carry over from a test
        // that ran before.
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
        // The text of each name is nothing but the parameter "#1", so an entry's string is exactly
        // what the scene passes in: "(3)" for three copies and an empty string for one.
        for (const char* name : {"key", "cup", "pen", "apple"})
            locale += std::string(R"(<string id="loc1.)") + name + R"(" value="#1"/>)";
        source->add("locale/en.xml", locale + "</locale>");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, "en", nullptr);
        // Comes last because the value trees are read from the files added above. A case that
        // changes a stats file afterwards has to have the trees read again, or the scene works
        // with these values.
        game::ho::game::HOI1::reload();
    }

    void TearDown() override
    {
        // Closing a scene stores the value trees, so the scenes go while the stage is still up.
        manager->clear();
        ShellStage::TearDown();
    }

    // The name is relative to the game folder. A second call with the same name replaces the file,
    // which is how a case gives the scene another task or episode than SetUp did.
    void stats(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    // The path is made of location, then episode, in the order of HOPlay's own arguments: scene(3,
    // 2, ...) writes loc3/mission2.xml.
    void scene(std::int32_t loc, std::int32_t episode, const std::string& text)
    {
        source->add("game/ho/locations/loc" + std::to_string(loc) + "/mission" + std::to_string(episode) + ".xml",
                    text);
    }

    // The scene opened as the game opens it, at time 0.
    std::shared_ptr<HOPlay> openScene(std::int32_t loc = 1, std::int32_t episode = 1)
    {
        play = open(std::make_shared<HOPlay>(loc, episode));
        // The clock starts again with each scene, so the times in a case count from its latest
        // opening, also on a second visit.
        now = 0;
        manager->updateTo(now);
        return play;
    }

    // One step of 100 ms, in which posted input is delivered and effects and timers move on.
    // Something due between two steps shows at the later one, which is why many cases look a
    // little before and a little after the moment they test.
    void frame()
    {
        now += 100;
        manager->updateTo(now);
    }

    void runFor(std::int64_t ms)
    {
        // The end is fixed before the first frame, because frame moves the clock. A length that is
        // no multiple of 100 is rounded up: 150 ms from time 0 gives two frames and ends at 200.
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
        // The items are 40 wide and 40 high at y 100, so this is their middle. A click at x 0
        // lands on (20, 120), left of the first item, and so serves as a press on empty space.
        press(x + 20, 120);
        frame();
    }

    // The names of the sounds the scene's player played since the last call.
    Names sounds()
    {
        Names names;
        const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(play->player());
        const auto made = player ? player->sounds() : std::vector<std::shared_ptr<lumo::test::FakeSound>>{};
        // If the player of a new scene has made fewer sounds than were heard before, the loop
        // gives nothing and the line after it sets the index right. Cases therefore call sounds()
        // once after opening and compare what comes after that call.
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
        // The scene file has to have a list "hints"; the desk is used without a check.
        const auto desk = std::dynamic_pointer_cast<lumo::vo::VOList>(object("hints"));
        const auto entry = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(desk->getByName("hint-" + name));
        if (!entry)
            return std::nullopt;
        // The text is brought up to date before it is read. An entry that has no text gives
        // "(none)", which keeps it apart from an entry whose count is left empty.
        entry->checkLocale();
        return entry->getString().value_or("(none)");
    }

    bool started(const std::string& effect)
    {
        // An object that is missing or is no effect gives false as well, so a check that an effect
        // has not started also holds when the effect is not there.
        const auto found = std::dynamic_pointer_cast<game::effects::MyEffect>(object(effect));
        return found && found->isStarted();
    }

    // A value that is missing reads as 0, so 0 can mean counted down to nothing or never set. The
    // same holds for the three readers below.
    static float task(const std::string& name) { return game::ho::game::HOI1::task()->get(name, 0.0f); }
    static float episodeValue(const std::string& name) { return game::ho::game::HOI1::episode()->get(name, 0.0f); }
    static float gameValue(const std::string& name) { return game::ho::game::HOI1::game()->get(name, 0.0f); }
    static float bagValue(const std::string& name) { return game::ho::game::HOI1::bag()->get(name, 0.0f); }

    // The scene file with more objects before its end.
    static std::string with(const std::string& objects, const std::string& text = SCENE)
    {
        // The last closing tag is the root's, so the new objects stand after those of the scene
        // file. That order matters where two objects have one name and the first is found.
        return text.substr(0, text.rfind("</list>")) + objects + "</list>";
    }

    // The names of the bag bar's buttons, slot by slot.
    Names bar()
    {
        Names names;
        for (int i = 1; i <= 3; ++i) {
            const auto slot = std::dynamic_pointer_cast<lumo::vo::VOList>(object("item" + std::to_string(i)));
            // Direct children of the slots are looked at, slot by slot. A slot that is missing or
            // is no list adds no name, and a button nested deeper does not show here.
            for (std::int32_t k = 0; slot && k < slot->size(); ++k) {
                if (const auto button = std::dynamic_pointer_cast<game::ho::game::CaseObject>(slot->get(k)))
                    names.push_back(button->name());
            }
        }
        return names;
    }

    std::shared_ptr<game::ho::game::CaseObject> button(const std::string& name)
    {
        std::vector<std::shared_ptr<game::ho::game::CaseObject>> found;
        // The search goes over the whole tree, so unlike bar() it finds a button at any depth. The
        // first one of that name is returned, or null when the bar has none.
        lumo::vo::VOList::lookUp<game::ho::game::CaseObject>(*play->getRoot(), found);
        for (const auto& each : found) {
            if (each->name() == name)
                return each;
        }
        return nullptr;
    }

    // A press at the middle of an object, handled in one frame.
    void pressOn(const std::string& name)
    {
        // The absolute centre takes in the lists around the object, so this also hits items inside
        // a slot or a box. The object has to exist.
        const lumo::vo::ZPoint centre = object(name)->getAbsCenter();
        press(centre.x, centre.y);
        frame();
    }

    bool debugKey(char16_t c) { return key(*play, lumo::event::KeyEvent::KEY_RELEASED, c); }

    // A profile of its own, so that no value a case stored reaches the next.
    void freshProfile()
    {
        // The number lives as long as the process, so no two cases share a profile. Stored values
        // win over the files when the trees are read, so the profile has to change before HOI1
        // reads its trees again, or a case sees counts left by an earlier close.
        static int profiles = 0;
        storage->setProfile("case" + std::to_string(++profiles));
    }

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
    // The number in each key fits episode × 1000 + location × 30 + order of the copy: 2 × 1000 + 3
    // × 30 + 1 = 2091 for the first key of episode 2, location 3, and 1033 for the third key of
    // episode 1, location 1. These keys are what keeps a found copy gone, so another numbering
    // would bring found copies back.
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

// Two slots serve three names, taken in the order in which their items are met: key, cup, pen. The
// pen has to wait, and its item is disabled although it stands in the scene.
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
    // One find changes three values: the task's count goes from 3 to 2, the copy's own key in the
    // episode is set, and the location's counter goes from 0 to -1 because nothing had set it
    // before.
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

// The location's find counter is the value a lookup from the task node meets, wherever it lives, or one made in the
// task node; one that appears after the set-up is the one counted, never a second beside it.
TEST_F(HOPlayTest, FindsCountOffTheLocationCounterWhereALookupFindsIt)
{
    enum class Where { nowhere, taskFile, gameFile, madeAfterSetUp };
    struct Case {
        const char* what;
        Where where;
        float expected;
        const char* owner; // the node that holds the counter afterwards: "task" or "game"
    };
    // Each case finds two keys, so the counter ends two below its start: 5 gives 3, 4 gives 2, 10
    // gives 8 and a counter that did not exist gives -2.
    const Case cases[] = {
        {"nowhere: made in the task node", Where::nowhere, -2.0f, "task"},
        {"in the task file", Where::taskFile, 3.0f, "task"},
        {"in the game file above", Where::gameFile, 2.0f, "game"},
        {"made in the task node after the set-up", Where::madeAfterSetUp, 8.0f, "task"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing the scene of the case before stored its counter, and that value would win over
        // the one this case puts into its file.
        freshProfile();
        stats("stats/game.xml", std::string(R"(<init storage="game"/><values episode="1" task="0")") +
                                    (c.where == Where::gameFile ? R"( hois.1="4")" : "") + "/>");
        std::string taskFile = TASK;
        // Put in front of the key's count, which is the first place in the text where key="3"
        // stands, so the counter becomes one more attribute of the task's values.
        if (c.where == Where::taskFile)
            taskFile.insert(taskFile.find("key=\"3\""), "hois.1=\"5\" ");
        stats("ho/tasks/task.1.xml", taskFile);
        game::ho::game::HOI1::reload();
        openScene();
        if (c.where == Where::madeAfterSetUp)
            game::ho::game::HOI1::task()->get("hois.1")->set(10.0f);
        click(100);
        click(200);
        const auto counter = game::ho::game::HOI1::task()->lookup("hois.1");
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->get(), c.expected);
        const auto owner = std::string(c.owner) == "task" ? game::ho::game::HOI1::task() : game::ho::game::HOI1::game();
        // The value alone would not show a second counter made beside the first, so the node that
        // owns the one a lookup meets is compared too.
        EXPECT_EQ(counter->getStats(), owner);
        EXPECT_EQ(task("key"), 1.0f);
        manager->clear();
    }
}

// Counted from the press, the copy has grown to 1.2 at 200 ms, lies on its entry's centre with
// alpha 0.3 at 1200 ms and is out of the tree at 1300 ms. The entry's centre is taken before the
// press, while the desk is at rest.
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
    // Both are asked because they are separate facts: the object is marked as deleted, and the
    // root list no longer holds it.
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
    // The pointer is kept because a slot is renamed in place: the object that answers to
    // "hint-key" now has to be the one that answers to "hint-pen" later.
    const auto slot = desk->getByName("hint-key");
    ASSERT_NE(slot, nullptr);
    // With the frame of the last click this is 1200 ms after the last find, the next wait ends at
    // 2300 ms and the third at 3400 ms. The looks thus fall at the start of the fade, just after
    // its end and after the new name has faded in.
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
    // The three keys and the cup are gone, but the pen can be clicked once a freed slot has taken
    // its name. The wait covers the flight and the fade, which end 2200 ms after a find.
    runFor(2300);
    EXPECT_FALSE(started("desk-dn"));
    click(500);
    EXPECT_TRUE(started("desk-dn")) << "nothing left to find";
    runFor(2300);
    const auto slot = desk->getByName("hint-pen");
    ASSERT_NE(slot, nullptr);
    // The slot keeps the name "hint-pen" with alpha 0, since no name was waiting to replace it.
    EXPECT_EQ(slot->getAlpha(), 0.0f) << "no name came";
}

TEST_F(HOPlayTest, PressOnEmptySpaceIsAMissAndLeavesTheItems)
{
    openScene();
    sounds();
    for (int i = 0; i < 5; ++i)
        click(0);
    EXPECT_EQ(task("key"), 3.0f);
    // The sound tells of the lock and not of a miss: five presses give it once. Here they come in
    // successive frames; FiveMissesLockTheSceneUntilTheNextScene spreads them out.
    EXPECT_EQ(sounds(), Names{"noclick"}) << "five misses lock the cursor";
    EXPECT_TRUE(HOPlay::isCursorDemolished());
}

// What was found is remembered outside the scene. The copy's own key keeps key1 out of the new
// tree, where it is missing and not just hidden, and the task's count gives the "(2)" on the desk.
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

    // The press hits a copy that is on the desk. Its state has to stay as it was, since a locked
    // scene must refuse the item before anything is counted.
    click(100);
    EXPECT_EQ(item("key1")->getState(), lumo::ivo::Stateable::State::ACTIVE);
    EXPECT_EQ(task("key"), 3.0f) << "nothing counted while locked";
    mouse(lumo::event::MouseEvent::MOUSE_MOVED, 5, 5);
    frame();
    EXPECT_EQ(play->getCursorRefName(), "cursor-demolished");

    // The lock is asked of the class and not of a scene, so closing this one does not show that it
    // is lifted; the next scene has to do that when it opens.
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
    // The flight is over by now, so the found copy has left the tree and the second set-up meets
    // two apples. Counted again from 1, apple2 would get number 1031, whose key is complete, and
    // would disappear.
    runFor(1300);
    play->updateTask();
    EXPECT_EQ(task("apple"), 2.0f);
    EXPECT_TRUE(findable("apple2"));
    EXPECT_TRUE(findable("apple3"));
    EXPECT_EQ(entryText("apple"), "(2)");
}

// Items of several names in turn: each copy is set up from its own name's counts, and the names off the desk are
// disabled wherever their copies stand.
TEST_F(HOPlayTest, CopiesOfNamesInTurnTakeTheirOwnNamesCounts)
{
    scene(1, 1, MIXED);
    stats("ho/tasks/task.1.xml", MIXED_TASK);
    game::ho::game::HOI1::reload();
    openScene();
    struct Case {
        const char* item;
        bool enabled;
    };
    // Kiwi and plum are active and asked for but have no slot, so their copies are disabled. The
    // pear is not active in the task. The fig is active with nothing asked, so it never waits for
    // a slot and stays enabled. All eight remain visible, since disabling an item does not hide
    // it.
    const Case cases[] = {
        {"apple1", true}, {"pear1", false}, {"kiwi1", false}, {"fig1", true},
        {"plum1", false}, {"apple2", true}, {"kiwi2", false}, {"pear2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(item(c.item)->enabled(), c.enabled);
        EXPECT_TRUE(object(c.item)->visible());
    }
    EXPECT_EQ(entryText("apple"), "(2)");
    for (const char* off : {"kiwi", "plum", "pear", "fig"})
        EXPECT_EQ(entryText(off), std::nullopt) << off;
}

// What another kind of countable does to the task while the set-up goes over the items is seen by the copies
// after it.
TEST_F(HOPlayTest, CopiesAfterAnotherKindSeeWhatItChangedInTheTask)
{
    // The element's class has to be known to the factory before a scene file that uses it is read.
    lumo::xml::VOFactory::add<TaskWriter>("taskwriter");
    struct Case {
        const char* what;
        const char* writer;
        bool secondEnabled;
        std::optional<std::string> entry;
    };
    const Case cases[] = {
        {"its update takes the name off the task", R"(<taskwriter z="2" on="update" set="new.apple" to="0"/>)", false,
         std::nullopt},
        // The first apple was counted with all three asked; the second sees none.
        {"its count takes the copies off", R"(<taskwriter z="2" on="count" set="apple" to="0"/>)", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshProfile();
        scene(1, 1, applesAround(c.writer));
        stats("ho/tasks/task.1.xml", APPLE_TASK);
        game::ho::game::HOI1::reload();
        openScene();
        EXPECT_TRUE(item("apple1")->enabled());
        EXPECT_EQ(item("apple2")->enabled(), c.secondEnabled);
        // In the first case the second apple finds its name inactive, which also takes the entry
        // off the desk. In the second the entry stays, without a count.
        EXPECT_EQ(entryText("apple"), c.entry);
        manager->clear();
    }
}

// A scene without click particles says so at its first find only; a scene built again says so again. The
// finds themselves go on: counted, and the desk's count follows.
TEST_F(HOPlayTest, MissingClickParticlesWarnOncePerScene)
{
    scene(1, 1, APPLES);
    stats("ho/tasks/task.1.xml", APPLE_TASK);
    game::ho::game::HOI1::reload();
    // Counts over the whole log of the test, so the number grows across both scenes: 1 after the
    // first and 2 after the second.
    const auto warned = [this] {
        const std::vector<std::string> lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with("[W]") && line.find("has no particles 'click_prt'") != std::string::npos;
        });
    };
    openScene();
    click(100);
    click(200);
    EXPECT_EQ(task("apple"), 1.0f);
    EXPECT_EQ(entryText("apple"), "");
    EXPECT_EQ(warned(), 1);
    manager->clear();
    // The trees are read again from what closing stored and not from the 3 in the file. One apple
    // is left, and the find at x 300 brings it to 0.
    game::ho::game::HOI1::reload();
    openScene();
    click(300);
    EXPECT_EQ(task("apple"), 0.0f);
    EXPECT_EQ(warned(), 2);
}

// A set-up while a finished name's slot fades out: the set-up's desk goes on with the names in order, and the old
// slot, off the desk, brings none when its fade ends.
TEST_F(HOPlayTest, SetUpDuringASlotsFadeKeepsTheNamesInOrder)
{
    scene(1, 1, ONE_SLOT);
    stats("ho/tasks/task.1.xml", ONE_SLOT_TASK);
    game::ho::game::HOI1::reload();
    openScene();
    click(100);
    // With the frame of the click this is 600 ms after the find, so the old slot still has its
    // change of name ahead of it. The 2300 ms after the set-up go past that moment; an old slot
    // still tied to the desk would bring the pen in then, beside the cup.
    runFor(500);
    play->updateTask();
    EXPECT_EQ(entryText("cup"), "");
    runFor(2300);
    EXPECT_FALSE(findable("pen")) << "its name is not on the desk yet";
    EXPECT_EQ(entryText("pen"), std::nullopt);
    click(200);
    runFor(3500);
    EXPECT_TRUE(findable("pen"));
    EXPECT_EQ(entryText("pen"), "");
}

// A trigger hides a copy as done: the copy's own key keeps it gone at the next set-up.
TEST_F(HOPlayTest, CopyHiddenByATriggerStaysGone)
{
    scene(1, 1, APPLES);
    stats("ho/tasks/task.1.xml",
          std::string(APPLE_TASK) + R"(<trigger name="hide" condition="apple=3" hide.onComplete="apple2"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    // The condition holds from the start, since three apples are asked for, so a few frames are
    // enough for the trigger to act.
    runFor(300);
    EXPECT_EQ(episodeValue("apple.complete"), 1.0f);
    // The second copy has number 1 × 1000 + 1 × 30 + 2 = 1032. Without this key the plain name's
    // key would stand for all three apples alike and could not tell which one was hidden.
    EXPECT_EQ(episodeValue("apple1032.complete"), 1.0f);
    EXPECT_FALSE(object("apple2")->visible());
    // Until the next set-up the hidden copy stays in the tree; the set-up then leaves it out and
    // keeps the other two.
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
    // Where the episode has a value it wins over the task's, in both directions. The task's value
    // counts when the episode has none.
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
    // This task leaves out "show.task.done", which is what lets the panel come up.
    stats("ho/tasks/task.1.xml", R"(<init storage="task"/><values key="3" new.key="1"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    frame();
    EXPECT_TRUE(started("miss-up"));
    EXPECT_EQ(sounds(), Names{"mission"});
    EXPECT_TRUE(std::dynamic_pointer_cast<lumo::vo::VCheckBox>(object("miss-up-down"))->getValue());
    // The value is set as soon as the panel is shown, so that the same task does not show it again
    // on the next visit.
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
    // The storage section is named after episode and location, here e1l1. It is written before
    // opening because the scene's set-up reads it.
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
    // A pointer of the test's own keeps the sound alive when the scene lets go of it, so its
    // player can still be asked for after the close.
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
    // This scene file has no definition "persone1", so the person of episode 1 cannot be made. The
    // failure goes to the log, and the start-up still reaches the items.
    scene(1, 1, std::string(APPLES));
    stats("ho/tasks/task.1.xml", APPLE_TASK);
    game::ho::game::HOI1::reload();
    openScene();
    EXPECT_TRUE(manager->contains(play));
    bool reported = false;
    for (const std::string& line : complaints())
        reported =
            reported || (line.starts_with("[E]") &&
                         line.find("NullPointerException : no reference definition persone1") != std::string::npos);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(findable("apple1"));
}

// The objects the start-up asks for by name are asked of the tree as it is once the scene is open, whether the
// person was made (episode 1) or its definition is missing (episode 2): an object that leaves the tree is no longer
// found.
TEST_F(HOPlayTest, OpenSceneLooksObjectsUpInItsTreeAsItIsNow)
{
    scene(1, 2, SCENE);
    for (const std::int32_t episode : {1, 2}) {
        SCOPED_TRACE(episode);
        openScene(1, episode);
        EXPECT_EQ(play->getByName("face") != nullptr, episode == 1);
        for (const char* name : {"hint.progress", "hint.progress.bar", "hint_item", "hint", "hints", "person"}) {
            SCOPED_TRACE(name);
            const std::shared_ptr<lumo::vo::VObject> object = play->getByName(name);
            ASSERT_NE(object, nullptr);
            lumo::vo::VObject* parent = object->getVisualParent();
            ASSERT_NE(parent, nullptr);
            ASSERT_NE(parent->asList(), nullptr);
            // The object is taken out through its parent, without the scene being told. A table of
            // names kept from the start-up would still hand it out.
            parent->asList()->remove(object);
            EXPECT_EQ(play->getByName(name), nullptr);
        }
        manager->clear();
    }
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
        // Lets the flights end first, so the close meets a scene at rest.
        runFor(1300);
        play->close();
        // Can be read after the close, because the task node belongs to HOI1 and not to the scene.
        // The number in the name is the location.
        EXPECT_EQ(task("mis.1.completed"), c.completed);
        EXPECT_TRUE(lumo::engine::Storage::get("game", "task").has_value()) << "the game tree was stored";
        manager->clear();
    }
}

// The bubble stays where it is when it ends ("autokill" off): only the scene takes a bubble it sends away out.
TEST_F(HOPlayTest, TalkSentAwayLeavesOneBubbleThatCloses)
{
    openScene();
    // Two counts are needed, one by name and one by type. A bubble that is sent away loses its
    // name at once, so that a lookup gives the new one, but it stays in the tree while it shrinks
    // for 150 ms.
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
        // A second talk and a press take different ways to the same end: the first bubble goes.
        // They differ in whether another one stands in its place.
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
            // A talk without a text opens nothing and just sends the current bubble away.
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
    // The scene closes once the map exists and not before. The other order would leave the player
    // without any screen when the map cannot be made.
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
    // The panel is put up first, so the box is checked before the frames run. Unchecked after 200
    // ms, it shows that the event arrived.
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
        // The state is set directly, without moving the mouse, so the hover event below meets
        // exactly the state of the case.
        button->getHandler().set(c.state, button.get());
        ASSERT_EQ(button->getState(), c.state);
        sounds();
        // Read anew in each case, since the same button is used throughout and stays where the
        // last shift left it.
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
    // An id the scene does not know is given back with false, so others can take it. The event -1
    // finishes the manager without closing the scene, which is why 0 can still be tried after it.
    EXPECT_FALSE(send(*play, 4));
    EXPECT_FALSE(play->closed());
    EXPECT_TRUE(send(*play, -1));
    EXPECT_TRUE(manager->finished());
    EXPECT_TRUE(send(*play, 0));
    EXPECT_TRUE(play->closed());
}

// --- hints ------------------------------------------------------------------------------------------------------

class HOPlayHintsTest : public HOPlayTest {
protected:
    // The game tree with this hint count and saved recharge progress, in episode e.
    void hints(std::int32_t count, const char* rate = "0", std::int32_t e = 1)
    {
        stats("stats/game.xml", R"(<init storage="game"/><values episode=")" + std::to_string(e) +
                                    R"(" task="0" hint.count=")" + std::to_string(count) + R"(" hints.inc.rate=")" +
                                    rate + R"("/>)");
        // Comes before the reload, so that the count and the rate of the file hold and not those
        // an earlier scene stored when it closed.
        freshProfile();
        game::ho::game::HOI1::reload();
    }
    std::int32_t count() { return static_cast<std::int32_t>(gameValue("hint.count")); }
    bool recharging()
    {
        // A timer that has run out still counts as started, so both questions are needed to know
        // that one is under way.
        const auto& timer = play->getHintTimer();
        return timer->started() && !timer->finished();
    }
};

TEST_F(HOPlayHintsTest, SavedProgressContinuesInTheNextScene)
{
    scene(1, 2, SCENE);
    hints(0, "0.5", 2);
    openScene(1, 2);
    // The time fits 60 s plus one second for each episode, so 62 s here and 61 s in episode 1. The
    // saved rate of 0.5 becomes 31000 ms already run. After 30900 ms more the timer stands at
    // 61900, just short of the end, and the next 300 ms take it over.
    EXPECT_EQ(play->getHintTimer()->getLoopTime(), 62000);
    EXPECT_EQ(play->getHintTimer()->getTime(), 31000);
    EXPECT_EQ(gameValue("hints.inc.rate"), 0.0f) << "taken by the running timer";
    runFor(30900);
    EXPECT_EQ(count(), 0);
    runFor(300);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(recharging()) << "below 3 the next recharge starts";
}

// Three hints are the most a player can hold, so nothing recharges until one is spent. The timer
// then starts from 0. The two waits look at 60900 and 61200 ms, on either side of the 61000 it
// needs.
TEST_F(HOPlayHintsTest, FullCountRunsNoRechargeUntilAHintIsSpent)
{
    hints(3);
    openScene();
    EXPECT_FALSE(recharging());
    sounds();
    EXPECT_TRUE(send(*play, HOPlay::EVENT_HINT));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(sounds(), Names{"hint"});
    EXPECT_TRUE(recharging());
    EXPECT_EQ(play->getHintTimer()->getTime(), 0);
    runFor(60900);
    EXPECT_EQ(count(), 2);
    runFor(300);
    EXPECT_EQ(count(), 3) << "61 s in episode 1";
    EXPECT_FALSE(recharging());
}

TEST_F(HOPlayHintsTest, CountChanges)
{
    struct Case {
        const char* what;
        std::int32_t start;
        std::int32_t delta;
        bool result;
        std::int32_t count;
        bool recharging;
    };
    // A change that would leave the range from 0 to 3 is refused with false and the count stays.
    // The recharge is not touched by a change: it runs in each case that opened below 3, also when
    // the change reaches 3.
    const Case cases[] = {
        {"+1 at 3", 3, 1, false, 3, false},
        {"-1 at 0", 0, -1, false, 0, true},
        {"+1 at 1", 1, 1, true, 2, true},
        {"+1 at 2 reaches the top", 2, 1, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hints(c.start, "0.4");
        openScene();
        // Opening below 3 hands the saved rate to the timer and clears it, so it is put back here.
        // A refused change then has to wipe it, which could not be seen from a value that was 0
        // already.
        game::ho::game::HOI1::game()->get("hints.inc.rate")->set(0.4f);
        EXPECT_EQ(play->updateHintsCounter(c.delta), c.result);
        EXPECT_EQ(count(), c.count);
        EXPECT_EQ(recharging(), c.recharging) << "a running timer is left running";
        if (!c.result) {
            EXPECT_EQ(gameValue("hints.inc.rate"), 0.0f);
        }
        // The hint button follows the count and can be used while at least one hint is left.
        EXPECT_EQ(item("hint")->enabled(), c.count > 0);
        manager->clear();
    }
}

TEST_F(HOPlayHintsTest, CompletionBelowTheTopRestartsTheTimer)
{
    hints(1);
    openScene();
    runFor(1000);
    // Ends the timer at once and runs what its completion does, so the case need not wait out the
    // 61 s. The count goes from 1 to 2, still below 3, and the next round begins at 0.
    play->getHintTimer()->finish();
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(recharging());
    EXPECT_EQ(play->getHintTimer()->getTime(), 0);
}

TEST_F(HOPlayHintsTest, PressWhileTheParticlesFlySpendsNothing)
{
    hints(3);
    openScene();
    sounds();
    send(*play, HOPlay::EVENT_HINT);
    // After 300 ms the particles are still being sent out. The second press has to change neither
    // the count nor the sounds, although two hints are left.
    runFor(300);
    send(*play, HOPlay::EVENT_HINT);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(sounds(), Names{"hint"});
    runFor(2000); // emission ends at 1000 ms, the last particles live 500 ms more
    send(*play, HOPlay::EVENT_HINT);
    EXPECT_EQ(count(), 1) << "the flight is over";
}

TEST_F(HOPlayHintsTest, ClosingStoresTheRechargeUnderWay)
{
    struct Case {
        const char* what;
        std::int32_t count;
        std::int64_t run;
        float rate;
    };
    // The rate is the part of 61000 ms that has run: 30500 / 61000 = 0.5. The tolerance of 0.005
    // is 305 ms, about three frames.
    const Case cases[] = {
        {"half-way", 2, 30500, 0.5f},
        // A completed timer has rate 1; kept, the next scene would hand its hint back at once.
        {"completed to 3", 2, 61200, 0.0f},
        {"never started", 3, 1000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hints(c.count);
        openScene();
        runFor(c.run);
        play->close();
        EXPECT_NEAR(gameValue("hints.inc.rate"), c.rate, 0.005f);
        manager->clear();
    }
}

TEST_F(HOPlayHintsTest, HintSpentAfterACompletedRechargeComesBackAfterTheWholeTime)
{
    hints(2);
    openScene();
    runFor(61200);
    ASSERT_EQ(count(), 3);
    // Closing stores the rate and clearing drops the scene, so the second half of the case starts
    // as a player's next visit would.
    play->close();
    manager->clear();

    openScene();
    send(*play, HOPlay::EVENT_HINT);
    EXPECT_EQ(count(), 2);
    runFor(1000);
    EXPECT_EQ(count(), 2) << "not back at the next update";
    // Together with the second before, this makes 61200 ms, just past the 61 s of a full recharge
    // in episode 1.
    runFor(60200);
    EXPECT_EQ(count(), 3);
}

TEST_F(HOPlayHintsTest, DebugKeyHEndsTheRecharge)
{
    struct Case {
        const char* what;
        std::optional<std::string> debug;
        std::int32_t count;
    };
    // The parameter is compared without regard to letter case. In the other two cases the key does
    // nothing and the count stays at 1.
    const Case cases[] = {
        {"debug TRUE", "TRUE", 2},
        {"no debug", std::nullopt, 1},
        {"debug false", "false", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.debug)
            app->params["debug"] = *c.debug;
        else
            app->params.erase("debug");
        hints(1);
        openScene();
        EXPECT_FALSE(debugKey(u'h')) << "the key is left to others";
        EXPECT_EQ(count(), c.count);
        manager->clear();
    }
}

TEST_F(HOPlayHintsTest, EmitterLoopsFromTheCounterToTheTarget)
{
    struct Case {
        float rate;
        std::int32_t x;
        std::int32_t y;
    };
    // At 0.4, l = 0.5 and a = π: a quarter of the way on either axis.
    const Case cases[] = {{0.0f, 100, 500}, {0.4f, 200, 400}, {0.8f, 500, 100}, {1.0f, 500, 100}};
    openScene();
    // The way is 400 on either axis, so a quarter of it is 100 and leads from (100, 500) to (200,
    // 400). The loop ends at rate 0.8; from there on the emitter rests on the target, and the last
    // fifth of the emission bursts from that point.
    HOPlay::HintFlight flight(100, 500, 500, 100, *play);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        lumo::vo::VOParticles particles;
        flight.update(particles, c.rate);
        EXPECT_EQ(particles.getEmmiter().x, c.x);
        EXPECT_EQ(particles.getEmmiter().y, c.y);
    }
}

TEST_F(HOPlayHintsTest, TargetBelowTheScreenScrollsATallBackground)
{
    struct Case {
        const char* what;
        bool background;
        std::int32_t aim;
    };
    // The target is 20 high at y 790, so its centre is (300, 800). With a background the scene
    // scrolls by -400 and the emitter aims at 800 - 400 = 400, where the target then stands.
    // Without one nothing moves and the aim stays at 800.
    const Case cases[] = {
        {"a background 1000 high", true, 400},
        {"no background", false, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene(1, 1,
              with(std::string(R"(<rect id="far" ax="290" ay="790" aw="20" ah="20"/>)") +
                   (c.background ? R"(<rect id="move" ax="0" ay="0" aw="800" ah="1000"/>)" : "")));
        openScene();
        play->startParticles(object("far"), HOPlay::PARTICLES_HINT);
        runFor(900); // past 0.8 of the emission the emitter stands on the target
        EXPECT_EQ(play->getHintParticles()->getEmmiter().x, 300);
        EXPECT_EQ(play->getHintParticles()->getEmmiter().y, c.aim);
        if (c.background) {
            EXPECT_EQ(object("move")->getY(), -400);
            EXPECT_FALSE(play->getCrap().isUp());
        }
        manager->clear();
    }
}

// A gem in a list and a chest that takes the key, beside a door nobody may be pointed at and a statue that
// counts as a hidden item; nothing of the scene's own keys, cup and pen is new.
TEST_F(HOPlayHintsTest, NextTarget)
{
    scene(1, 1,
          with(R"(<list id="box"><hoi id="gem" eventid="1" ax="100" ay="200"><stateimage src="item.png"/></hoi></list>
                        <interactive id="door" eventid="1000" no.search="true" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>
                        <interactive id="statue" eventid="1000" vhoi="true" ax="600" ay="300"><rect aw="40" ah="40"/></interactive>)"));
    stats("ho/tasks/task.1.xml", R"(<init storage="task"/><values show.task.done="1" gem="1" new.gem="1" chest="1"
        new.chest="1" door="1" new.door="1" statue="1" new.statue="1"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    const auto named = [&](const std::shared_ptr<lumo::vo::VObject>& found) {
        return found ? found->toString() : std::string("none");
    };
    EXPECT_EQ(play->findNextHOI(false), object("gem"));
    // The loose search still gives the gem, so that the player can be led to the list that hides
    // it. The strict search wants a target that can be seen as things are and goes on to the
    // statue.
    object("box")->hide();
    EXPECT_EQ(play->findNextHOI(false), object("gem")) << "a hidden list still hides a target";
    EXPECT_EQ(play->findNextHOI(true), object("statue")) << named(play->findNextHOI(true));
    // With the gem disabled and the statue hidden, the chest and the door are left. Both searches
    // now have to come back empty, each for its own reason.
    item("gem")->disable();
    object("statue")->hide();
    EXPECT_EQ(play->findNextHOI(true), nullptr) << "strict: the chest needs an item, the door is never a target";
    EXPECT_EQ(play->findNextHOI(false), nullptr) << "no key in the bag";

    struct Case {
        const char* carried;
        bool target;
    };
    // The name in the bag is matched letter by letter here: "Key" does not count as the "key" the
    // chest asks for. Using a held item is different and ignores letter case.
    const Case cases[] = {{"Key", false}, {"key", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried);
        stats("stats/bag.xml",
              std::string(R"(<init storage="bag"/><values )") + c.carried + R"(="1" new.)" + c.carried + R"(="1"/>)");
        game::ho::game::HOI1::reload();
        // The scene is running already, so the bar is built again by hand after the bag has been
        // read anew.
        play->createCase();
        EXPECT_EQ(play->findNextHOI(false) == object("chest"), c.target) << named(play->findNextHOI(false));
        // Taken out of the storage again, so the first case's item cannot turn up in the bag of
        // the second.
        storage->deleteValue("bag", c.carried);
        storage->deleteValue("bag", std::string("new.") + c.carried);
    }
}

TEST_F(HOPlayHintsTest, ClickBurstGrowsWithTheItem)
{
    struct Case {
        const char* name;
        std::int32_t particles;
    };
    // Both numbers fit the area divided by 400 with the remainder dropped: 40 × 30 = 1200 gives 3,
    // and 19 × 20 = 380 gives 0. A small object therefore gets no burst, though the emitter is
    // still given its width.
    const Case cases[] = {{"wide", 3}, {"small", 0}};
    scene(
        1, 1,
        with(R"(<rect id="wide" ax="10" ay="10" aw="40" ah="30"/><rect id="small" ax="10" ay="10" aw="19" ah="20"/>)"));
    openScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play->startParticles(object(c.name), HOPlay::PARTICLES_CLICK);
        EXPECT_EQ(play->getClickParticles()->getCapacity(), c.particles);
        EXPECT_EQ(play->getClickParticles()->getEmmiter().width, object(c.name)->getWidth());
    }
}

TEST_F(HOPlayHintsTest, NothingToPointAtShowsTheMissTextAndTheMapArrowOnce)
{
    struct Case {
        const char* what;
        const char* values;
        const char* text;
    };
    // The text is chosen from the nearest value: the location's number, then the task's, then a
    // text of its own. A number becomes part of the name, so 2 gives "hint.2".
    const Case cases[] = {
        {"the location's text", R"(loc.1.miss.hint="2" miss.hint="3")", "hint.2"},
        {"the task's text", R"(miss.hint="3")", "hint.3"},
        {"neither", "", "hint.lookfor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stats("ho/tasks/task.1.xml",
              std::string(R"(<init storage="task"/><values show.task.done="1" )") + c.values + "/>");
        game::ho::game::HOI1::reload();
        // Read before the scene opens, since the hint below sets it. The value stays in the game
        // tree from case to case, so the arrow starts in the first and in none after it.
        const bool arrowShown = gameValue("tut.map") >= 1.0f;
        openScene();
        sounds();
        EXPECT_TRUE(send(*play, HOPlay::EVENT_HINT));
        frame();
        const auto text = std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(object("hint.task"));
        EXPECT_EQ(text->getName(), c.text);
        EXPECT_EQ(sounds(), Names{}) << "no hint spent";
        EXPECT_EQ(started("tut-map"), !arrowShown);
        EXPECT_EQ(gameValue("tut.map"), 1.0f);
        play->close();
        manager->clear();
        // Closing stored the texts' numbers. The next case leaves some of them out of its file and
        // would otherwise find the old ones.
        for (const char* name : {"loc.1.miss.hint", "miss.hint"})
            storage->deleteValue("task", name);
    }
}

TEST_F(HOPlayHintsTest, PressOnEmptySpaceWithNothingLeftShowsTheMissText)
{
    // With nothing left to find, a press on empty space is answered like a press on the hint
    // button: the player is told where to look.
    stats("ho/tasks/task.1.xml", R"(<init storage="task"/><values show.task.done="1" miss.hint="4"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    press(760, 200);
    frame();
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(object("hint.task"))->getName(), "hint.4");
}

// The host's reload in debug mode: stop, clear, init, start on the same scene.
TEST_F(HOPlayHintsTest, ReloadMakesTheHintPartsAndTheBagAnew)
{
    hints(2);
    stats("stats/bag.xml", R"(<init storage="bag"/><values key="1" new.key="1"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    send(*play, HOPlay::EVENT_HINT);
    play->startParticles(object("cup"), HOPlay::PARTICLES_CLICK);
    // Held here so that the old timer stays alive. Once it was freed, a new one could get the same
    // address and the comparison below would prove nothing.
    const auto timer = play->getHintTimer();
    play->stop();
    play->clear();
    play->init();
    play->start();
    EXPECT_NE(play->getHintTimer(), timer);
    // One of the two hints was spent before the reload, so the count is 1 and the new timer has to
    // start. The hint below takes the count to 0.
    EXPECT_TRUE(recharging());
    // The old particles belonged to the tree that was cleared. A pointer kept to them would send
    // the next hint into objects that are no longer drawn, so they are dropped and made again on
    // demand.
    EXPECT_EQ(play->getHintParticles(), nullptr);
    EXPECT_EQ(play->getClickParticles(), nullptr);
    EXPECT_EQ(bar(), Names{"key"});
    send(*play, HOPlay::EVENT_HINT);
    EXPECT_EQ(count(), 0);
    ASSERT_NE(play->getHintParticles(), nullptr);
    EXPECT_GE(play->getRoot()->getIndex(play->getHintParticles()), 0) << "in the new scene";
}

// With the lock on every item refuses and stays usable: opening all must still end.
TEST_F(HOPlayHintsTest, DebugOpenAllStopsAtAnObjectItAlreadyUsed)
{
    app->params["debug"] = "true";
    openScene();
    game::ho::game::ClicksCollector::setLocked(true);
    EXPECT_TRUE(debugKey(u'X'));
    EXPECT_EQ(task("key"), 3.0f);
    game::ho::game::ClicksCollector::setLocked(false);
    EXPECT_TRUE(debugKey(u'Z'));
    EXPECT_EQ(task("key"), 2.0f) << "one opened";
    // The first key opened one item, this one opens what can still be used. No frame runs in
    // between, so the freed slot has had no time to take the pen's name.
    EXPECT_TRUE(debugKey(u'X'));
    EXPECT_EQ(task("key"), 0.0f);
    EXPECT_EQ(task("cup"), 0.0f);
    EXPECT_EQ(task("pen"), 1.0f) << "not on the desk yet, so disabled";
}

// --- the bag and interactive objects ------------------------------------------------------------------------------

// Nothing of the scene's own items is new: a press that misses them reaches the interactive objects.
const char* const CHEST_TASK = R"(<init storage="task"/><values show.task.done="1" chest="1" new.chest="1"/>)";

// Adds the bag's file to the set-up and offers the presses a player makes on the bar. The held
// item is asked of the class, like the lock, so it does not depend on which scene is open.
class HOPlayBagTest : public HOPlayTest {
protected:
    // The bag file with these values, the chest task, the trees read again.
    void carry(const std::string& values, const std::string& taskValues = CHEST_TASK)
    {
        stats("stats/bag.xml", R"(<init storage="bag"/><values )" + values + "/>");
        stats("ho/tasks/task.1.xml", taskValues);
        freshProfile();
        game::ho::game::HOI1::reload();
    }
    // The button goes along as the object the event comes from, so the item has to be in the bar
    // when this is called.
    bool take(const std::string& name) { return send(*play, HOPlay::EVENT_BAG_ITEM, button(name)); }
    std::optional<std::string> held() { return HOPlay::getGameCursor(); }

    // Five wrong clicks lock the scene: the misses recorded so far show as the presses still needed.
    std::int32_t missesToLock()
    {
        // Sounds made so far are taken first, so that the next one heard is the lock's. The result
        // n means that 5 - n misses were recorded before, and 0 means that the scene did not lock.
        // A result above 0 leaves the scene locked, which the next opening undoes.
        sounds();
        for (std::int32_t n = 1; n <= 5; ++n) {
            press(790, 10);
            frame();
            // The lock is announced by an event scheduled on the scene, so its sound can come one
            // frame after the press.
            frame();
            if (!sounds().empty())
                return n;
        }
        return 0;
    }
};

TEST_F(HOPlayBagTest, BagButtonsTakeAndDropTheItem)
{
    carry(R"(key="1" new.key="1" coin="1" new.coin="1")");
    openScene();
    EXPECT_EQ(bar(), (Names{"key", "coin"}));
    ASSERT_TRUE(take("key"));
    EXPECT_EQ(held(), "key");
    EXPECT_EQ(play->getCursorRefName(), "cursor_key");
    // No scene file has this definition. It is made when the item is taken, as a copy of
    // "gamecursor" that gets a child of its own.
    const auto cursor = play->getDataRes()->getRefData("cursor_key");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->get("class"), "list") << "made from gamecursor";
    ASSERT_TRUE(cursor->hasChilds());
    // The button stays in the bar while its item is in hand, faded to 0.3, so that a press on it
    // can put the item back.
    EXPECT_FLOAT_EQ(button("key")->getAlpha(), 0.3f);

    take("coin");
    EXPECT_EQ(held(), "key") << "another button while one is held";
    EXPECT_FLOAT_EQ(button("coin")->getAlpha(), 1.0f);

    mouse(lumo::event::MouseEvent::MOUSE_MOVED, 790, 10);
    frame();
    EXPECT_EQ(play->getCursorRefName(), "cursor_key") << "the pointer over empty space keeps it";

    take("key");
    EXPECT_EQ(held(), std::nullopt);
    EXPECT_EQ(play->getCursorRefName(), "defcursor");
    EXPECT_FLOAT_EQ(button("key")->getAlpha(), 1.0f);

    game::ho::game::ClicksCollector::setLocked(true);
    take("key");
    EXPECT_EQ(held(), std::nullopt) << "locked";
    EXPECT_EQ(play->getCursorRefName(), "defcursor");
}

TEST_F(HOPlayBagTest, ItemsEnterTheBarWithoutFlying)
{
    // An item needs both a count and a "new." value to get a button: "old" has none left, and
    // "seen" was never marked.
    carry(R"(key="1" new.key="1" old="0" new.old="1" seen="1")");
    openScene();
    EXPECT_EQ(bar(), Names{"key"}) << "none left, or never in the bar";
    const auto slot = object("item1");
    // The button is hidden at first and comes up with its slot, so the opening of a scene does not
    // show it at full strength at once.
    EXPECT_FALSE(button("key")->visible());
    runFor(500);
    EXPECT_TRUE(slot->visible());
    EXPECT_TRUE(button("key")->visible());
    EXPECT_FLOAT_EQ(slot->getAlpha(), 1.0f);
}

// The location's rules find their objects in the tree as the bar's rebuild leaves it: in a button it put in, and
// no longer in one it took out. Here the coin's picture is named as the object the rules hide once the pay desk is
// done, which the scene also has, after the bar.
TEST_F(HOPlayBagTest, LocationRulesSeeTheBarAsRebuilt)
{
    std::string text = with(R"(<rect id="products" ax="10" ay="10" aw="5" ah="5"/>)");
    const std::string coin = R"(<ref.coin class="rect" aw="30" ah="20"/>)";
    // The definition of the coin's picture gets the name "products", so each button made from it
    // brings an object of that name into the tree.
    text.replace(text.find(coin), coin.size(), R"(<ref.coin class="rect" id="products" aw="30" ah="20"/>)");
    scene(1, 1, text);
    carry(R"(coin="1" new.coin="1")");
    // Set after carry, which reads the trees anew, and before openScene, whose set-up applies the
    // rules.
    game::ho::game::HOI1::episode()->get("paydesk.complete")->set(1.0f);
    openScene();
    ASSERT_EQ(bar(), Names{"coin"});
    const auto picture = object("products");
    EXPECT_EQ(picture->getParent(), button("coin").get()) << "the bar comes first";
    EXPECT_FALSE(picture->visible());

    // With no coin left the update rebuilds the bar without its button. The name now leads to the
    // scene's own rectangle, which the rule had not reached before because the picture stood in
    // front of it.
    game::ho::game::HOI1::bag()->get("coin")->set(0.0f);
    play->updateTask();
    ASSERT_EQ(bar(), Names{});
    const auto own = object("products");
    EXPECT_NE(own, picture);
    EXPECT_FALSE(own->visible()) << "the scene's own";
}

// The bar's slots are found by number wherever the file puts them inside the bar: in any order, or one inside a
// row of its own, each item goes where it goes in the file with its slots in order; a slot name on an object that
// holds nothing takes no button, and the items after it none either.
TEST_F(HOPlayBagTest, ItemsGoToTheSlotOfTheirNumber)
{
    // Has to match the bar in SCENE to the character, spaces included. The assertion below guards
    // this, because replacing at a position that was not found would throw.
    const std::string slots = R"(<list id="case">
    <list id="item1" ax="600" ay="560"><rect aw="80" ah="40"/></list>
    <list id="item2" ax="680" ay="560"><rect aw="80" ah="40"/></list>
    <list id="item3" ax="760" ay="560"><rect aw="80" ah="40"/></list>
  </list>)";
    ASSERT_NE(std::string(SCENE).find(slots), std::string::npos);
    // Inside this function bar is the text of the bar and hides the method of that name; outside
    // it the method is meant.
    const auto openWith = [&](const std::string& bar) {
        std::string text = SCENE;
        text.replace(text.find(slots), slots.size(), bar);
        scene(1, 1, with(R"(<ref.gem class="rect" aw="30" ah="20"/>)", text));
        carry(R"(key="1" new.key="1" coin="1" new.coin="1" gem="1" new.gem="1")");
        openScene();
    };
    openWith(slots);
    // The order of the items is taken from a scene with its slots in order and not written down,
    // so the cases test the places and leave open which item comes first.
    const Names inOrder = bar();
    ASSERT_EQ(inOrder.size(), 3U);
    manager->clear();

    struct Case {
        const char* bar;
        std::size_t buttons;
    };
    // The first bar lists its slots backwards, the second puts slot 2 into a row, and in the third
    // slot 2 is a rectangle that can hold no button. Filling stops there, so one item is left in
    // the bar although slot 3 is a list.
    const Case cases[] = {
        {R"(<list id="case"><list id="item3" ax="760" ay="560"/><list id="item2" ax="680" ay="560"/>
              <list id="item1" ax="600" ay="560"/></list>)",
         3},
        {R"(<list id="case"><list id="item1" ax="600" ay="560"/>
              <list id="row" ax="680"><list id="item2" ay="560"/></list><list id="item3" ax="760" ay="560"/></list>)",
         3},
        {R"(<list id="case"><list id="item1" ax="600" ay="560"/><rect id="item2" ax="680" ay="560" aw="80" ah="40"/>
              <list id="item3" ax="760" ay="560"/></list>)",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        openWith(c.bar);
        // The first items of the regular order, as many as the case has places for.
        const Names expected(inOrder.begin(), inOrder.begin() + static_cast<std::ptrdiff_t>(c.buttons));
        EXPECT_EQ(bar(), expected);
        runFor(500);
        for (const std::string& name : expected) {
            ASSERT_NE(button(name), nullptr) << name;
            EXPECT_TRUE(button(name)->visible()) << name;
            // A button inside a hidden slot would still call itself visible, so the list around it
            // is asked as well.
            EXPECT_TRUE(button(name)->getVisualParent()->visible()) << name;
        }
        manager->clear();
    }
}

TEST_F(HOPlayBagTest, FoundItemFliesIntoItsSlot)
{
    source->addImage("gem.png", lumo::test::MemoryImage::filled(40, 30, -1));
    scene(1, 1, with(R"(<ref.gem class="rect" aw="30" ah="20"/>
                        <hoi id="gem" eventid="10" ax="100" ay="200"><stateimage src="gem.png"/></hoi>)"));
    carry("", R"(<init storage="task"/><values show.task.done="1" gem="1" new.gem="1"/>)");
    openScene();
    pressOn("gem");
    const auto gem = object("gem");
    const auto slot = object("item1");
    EXPECT_EQ(bar(), Names{"gem"});
    // The item is in the bag as soon as it is pressed. The flight that follows is for the eye, and
    // leaving the scene in the middle of it loses nothing.
    EXPECT_EQ(bagValue("new.gem"), 1.0f);
    EXPECT_EQ(task("gem"), 0.0f);
    runFor(300);
    EXPECT_TRUE(gem->visible());
    // The button stays hidden while the item flies, so the gem is not seen twice.
    EXPECT_FALSE(button("gem")->visible());
    EXPECT_LT(slot->getX(), 600) << "opening";
    runFor(100);
    EXPECT_FALSE(gem->visible()) << "gone where the slot stood at 500 ms";
    // The picture is 40 × 30, so its centre is at 540 + 20 = 560 and 545 + 15 = 560. That is the
    // slot's own position at this moment, moved left from 600 by half of its width of 80.
    EXPECT_EQ(gem->getX(), 540);
    EXPECT_EQ(gem->getY(), 545);
    EXPECT_EQ(slot->getX(), 560) << "opened half its width";
    EXPECT_TRUE(button("gem")->visible());
    runFor(200);
    EXPECT_EQ(slot->getX(), 600) << "back at 700 ms";
}

TEST_F(HOPlayBagTest, UsingTheHeldItem)
{
    struct Case {
        const char* what;
        const char* bag;
        const char* cursorName;
        float left;
        Names bar;
        std::int32_t misses; // wrong clicks recorded by the use
    };
    // With "key.once" a single use puts the item away and records a miss although one is left in
    // the bag. Without it the second key stays in hand. The first case uses up its only key, and
    // the chest's coin is then alone in the bar.
    const Case cases[] = {
        {"letter case ignored", R"(key="1" new.key="1")", "Key", 0.0f, {"coin"}, 0},
        {"one of two, once", R"(key="2" new.key="1" key.once="1")", "key", 1.0f, {"key", "coin"}, 1},
        {"one of two", R"(key="2" new.key="1")", "key", 1.0f, {"key", "coin"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The length 16 is that of cursorname="key", so the whole attribute is replaced by the one
        // of the case.
        scene(1, 1,
              std::string(SCENE).replace(std::string(SCENE).find(R"(cursorname="key")"), 16,
                                         std::string(R"(cursorname=")") + c.cursorName + "\""));
        carry(c.bag);
        openScene();
        take("key");
        sounds();
        pressOn("chest");
        EXPECT_EQ(bagValue("key"), c.left);
        EXPECT_EQ(task("chest"), 0.0f) << "accepted";
        // The name in hand is compared exactly. In the last case "key" is still held and the
        // answer for "Key" is false.
        EXPECT_FALSE(play->isGameCursor("Key"));
        EXPECT_EQ(bar(), c.bar);
        EXPECT_EQ(held(), c.misses == 0 && c.left > 0 ? std::optional<std::string>("key") : std::nullopt);
        EXPECT_EQ(missesToLock(), 5 - c.misses);
        manager->clear();
    }
}

TEST_F(HOPlayBagTest, ItemMarkedToHandIsHeldAtOnce)
{
    // The mark goes on the definition of the coin, so it belongs to the item and not to the chest
    // that gives it. The length 10 is that of the opening text up to and with its space.
    scene(1, 1,
          std::string(SCENE).replace(std::string(SCENE).find(R"(<ref.coin )"), 10, R"(<ref.coin to.hand="true" )"));
    carry(R"(key="1" new.key="1")");
    openScene();
    take("key");
    pressOn("chest");
    EXPECT_EQ(held(), "coin");
    EXPECT_EQ(play->getCursorRefName(), "cursor_coin");
}

TEST_F(HOPlayBagTest, RefusedUses)
{
    carry(R"(key="1" new.key="1")", R"(<init storage="task"/><values show.task.done="1" chest="1" new.chest="1"
        sw1="1" new.sw1="1"/>)");
    openScene();
    pressOn("chest");
    // A refused use leaves the chest's count at 1 and answers in several ways: the object's own
    // miss is noted, its hint text and its speech appear, and one wrong click is recorded, so four
    // more lock the scene.
    EXPECT_EQ(task("chest.miss"), 1.0f) << "nothing held";
    EXPECT_EQ(task("chest"), 1.0f);
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(object("hint.task"))->getName(), "chest.hint");
    const auto bubble = std::dynamic_pointer_cast<game::effects::VOSpeech>(object("sp-frame"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getName(), "chest.talk");
    EXPECT_EQ(missesToLock(), 4);
    manager->clear();

    // Counting the misses has locked the scene, and a new one starts unlocked.
    openScene();
    take("key");
    pressOn("sw1");
    EXPECT_EQ(task("sw1.miss"), 1.0f) << "no cursor list, an item held";
    EXPECT_EQ(held(), std::nullopt) << "dropped";
    EXPECT_EQ(task("sw1"), 1.0f);

    // The key is taken before the lock, since a locked scene would not hand it out. The press then
    // reaches a chest that could be used and has to leave both of its values as they were.
    take("key");
    game::ho::game::ClicksCollector::setLocked(true);
    pressOn("chest");
    EXPECT_EQ(task("chest.miss"), 1.0f) << "locked: the chest does nothing";
    EXPECT_EQ(task("chest"), 1.0f);
}

TEST_F(HOPlayBagTest, WhatAUsedObjectBecomes)
{
    struct Case {
        const char* todo;
        bool visible;
        std::optional<bool> enabled; // hidden, it may stay enabled
    };
    // After its use an object is hidden with 1, stays in view but disabled with 2 and can be used
    // further with 0, although its count is then 0 in all three cases.
    const Case cases[] = {{"1", false, std::nullopt}, {"2", true, false}, {"0", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todo);
        scene(1, 1,
              with(std::string(R"(<interactive id="lamp" eventid="1000" todo=")") + c.todo +
                   R"(" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>)"));
        carry("", R"(<init storage="task"/><values show.task.done="1" lamp="1" new.lamp="1"/>)");
        openScene();
        pressOn("lamp");
        EXPECT_EQ(task("lamp"), 0.0f);
        EXPECT_EQ(object("lamp")->visible(), c.visible);
        if (c.enabled) {
            EXPECT_EQ(item("lamp")->enabled(), *c.enabled);
        }
        manager->clear();
    }
}

TEST_F(HOPlayBagTest, ObjectGivesItsItemsAndShowsItsObjects)
{
    carry(R"(key="1" new.key="1")");
    openScene();
    EXPECT_FALSE(object("lid")->visible()) << "hidden until the chest is used";
    take("key");
    sounds();
    pressOn("chest");
    EXPECT_EQ(bar(), Names{"coin"}) << "the key is used up";
    // Using an object counts off the location in the same way as finding an item does.
    EXPECT_EQ(task("hois.1"), -1.0f);
    EXPECT_EQ(sounds(), Names{"quest"});
    EXPECT_TRUE(object("lid")->visible());
    EXPECT_EQ(episodeValue("chest1031.complete"), 1.0f);
    manager->clear();

    // The second visit restores the outcome from the stored key: the chest is hidden, and the lid
    // it uncovered is there from the start without another use.
    openScene();
    EXPECT_FALSE(object("chest")->visible()) << "done: todo 1 hides it on every visit";
    EXPECT_TRUE(object("lid")->visible());
}

TEST_F(HOPlayBagTest, StartedObjectsRunAndAreAtTheirEndOnReEntry)
{
    scene(1, 1, with(R"(<commoneffect id="spin" started="false" objects="panel" times="100" shifts="0:10:0"/>
                        <interactive id="lamp" eventid="1000" obj.start="spin" active.object="coin" ax="500" ay="300">
                            <rect aw="40" ah="40"/></interactive>)"));
    carry("", R"(<init storage="task"/><values show.task.done="1" lamp="1" new.lamp="1"/>)");
    openScene();
    sounds();
    pressOn("lamp");
    EXPECT_TRUE(started("spin"));
    EXPECT_EQ(sounds(), Names{}) << "no quest sound where something starts";
    EXPECT_EQ(bar(), Names{"coin"});
    manager->clear();

    openScene();
    // The effect is not played a second time. It is put to its end, so the scene looks as the
    // player left it.
    const auto spin = std::dynamic_pointer_cast<game::effects::MyEffect>(object("spin"));
    EXPECT_TRUE(spin->isFinished());
}

TEST_F(HOPlayBagTest, SwitchesReArmEachOther)
{
    carry("", R"(<init storage="task"/><values show.task.done="1" sw1="1" new.sw1="1" sw2="1" new.sw2="1"/>)");
    openScene();
    pressOn("sw1");
    EXPECT_FALSE(item("sw1")->enabled()) << "todo 2: shown, disabled";
    // The key is the object's name followed by its number, so "sw1" and 1031 run together.
    EXPECT_EQ(episodeValue("sw11031.complete"), 1.0f);
    pressOn("sw2");
    EXPECT_EQ(episodeValue("sw11031.complete"), 0.0f);
    EXPECT_TRUE(item("sw1")->visible());
    EXPECT_TRUE(item("sw1")->enabled()) << "usable again";
    EXPECT_FALSE(item("sw2")->enabled());
    pressOn("sw1");
    EXPECT_EQ(episodeValue("sw11031.complete"), 1.0f);
    EXPECT_TRUE(item("sw2")->enabled());
}

TEST_F(HOPlayBagTest, ObjectMakesAnotherUsable)
{
    scene(
        1, 1,
        with(
            R"(<interactive id="lamp" eventid="1000" interactive.object="drawer" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>
                        <interactive id="drawer" eventid="1000" ax="600" ay="300"><rect aw="40" ah="40"/></interactive>)"));
    carry("", R"(<init storage="task"/><values show.task.done="1" lamp="1" new.lamp="1"/>)");
    openScene();
    // The task has no values for the drawer, so it starts inactive. Using the lamp writes both its
    // count and its "new." value and enables it in the running scene, without a new visit.
    EXPECT_FALSE(item("drawer")->enabled());
    pressOn("lamp");
    EXPECT_EQ(task("new.drawer"), 1.0f);
    EXPECT_EQ(task("drawer"), 1.0f);
    EXPECT_TRUE(item("drawer")->enabled());
    EXPECT_TRUE(item("drawer")->visible());
}

TEST_F(HOPlayBagTest, ObjectThatCountsAsAHiddenItemFliesToTheDesk)
{
    scene(
        1, 1,
        with(
            R"(<interactive id="statue" eventid="1000" vhoi="true" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>)"));
    carry("", R"(<init storage="task"/><values show.task.done="1" statue="1" new.statue="1"/>)");
    game::ho::game::HOI1::reload();
    openScene();
    ASSERT_NE(object("hints")->asList()->getByName("hint-statue"), nullptr);
    const auto statue = object("statue");
    // Taken before the press, while the entry still has this name and stands still.
    const lumo::vo::ZPoint centre = object("hints")->asList()->getByName("hint-statue")->getAbsCenter();
    sounds();
    pressOn("statue");
    EXPECT_EQ(sounds(), Names{"found"});
    // With the frame of the press this is 1400 ms, and the statue still lies on the entry's
    // centre. The frame after it takes the statue out of the tree.
    runFor(1300);
    EXPECT_EQ(statue->getX(), centre.x);
    EXPECT_EQ(statue->getY(), centre.y);
    frame();
    EXPECT_TRUE(statue->deleted());
}

TEST_F(HOPlayBagTest, ObjectOpensItsStoryAboveTheScene)
{
    std::vector<std::string> opened;
    // The factory is shared by the process. It takes the place of the real story screen, so the
    // case can see which file and name were asked for.
    game::ho::game::HOI1::setStoryFactory(
        [&](const std::string& file, const std::string& name, const game::ho::game::HOI1::Params& params) {
            EXPECT_NE(params, nullptr) << "a copy of the story parameters";
            opened.push_back(file + " " + name);
            return std::make_shared<RecordedMenu>();
        });
    scene(
        1, 1,
        with(
            R"(<interactive id="lamp" eventid="1000" onactivate.speech="s1" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>)"));
    carry("", R"(<init storage="task"/><values show.task.done="1" lamp="1" new.lamp="1"/>)");
    openScene();
    pressOn("lamp");
    // The function holds references to local variables of this test, so it has to be taken back
    // before they go out of scope.
    game::ho::game::HOI1::setStoryFactory(nullptr);
    EXPECT_EQ(opened, Names{"game/speech/s1.xml s1"});
    // The story is built on a worker and put on the stack by the next frame, so both steps are
    // needed before the top is asked for.
    manager->joinWorkers();
    frame();
    EXPECT_TRUE(std::dynamic_pointer_cast<RecordedMenu>(manager->top()) != nullptr) << "above the scene";
    EXPECT_FALSE(play->closed());
}

TEST_F(HOPlayBagTest, ClosingCountsALocationWhoseObjectsAreUsed)
{
    struct Case {
        const char* what;
        const char* lamp;
        float completed;
    };
    // No apple is active in this task, so the lamp alone decides. An object with a count of 0 and
    // no "new." value does not keep the location open.
    const Case cases[] = {
        {"a usable object left", R"(lamp="1" new.lamp="1")", 0.0f},
        {"no usable object", R"(lamp="0")", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene(1, 1,
              with(R"(<interactive id="lamp" eventid="1000" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>)",
                   APPLES));
        carry("", std::string(R"(<init storage="task"/><values show.task.done="1" )") + c.lamp + "/>");
        openScene();
        play->close();
        EXPECT_EQ(task("mis.1.completed"), c.completed);
        manager->clear();
    }
}

// --- trigger commands ---------------------------------------------------------------------------------------------

class HOPlayTriggerTest : public HOPlayTest {
protected:
    // The scene's task with a trigger that fires once task["go"] is 1, carrying these commands.
    void trigger(const std::string& commands, const std::string& values = R"(key="3" new.key="1" cup="1")")
    {
        // The trigger waits for a value the file does not set, so opening the scene does not fire
        // it and a case can look at the state before.
        stats("ho/tasks/task.1.xml", R"(<init storage="task"/><values show.task.done="1" )" + values +
                                         R"(/><trigger name="cmd" condition="go=1" )" + commands + "/>");
        game::ho::game::HOI1::reload();
    }
    void fire()
    {
        game::ho::game::HOI1::task()->get("go")->set(1.0f);
        // The trigger is met while the scene is updated, and some commands act a frame later
        // still; three frames cover both.
        runFor(300);
    }
    std::shared_ptr<lumo::test::FakeSound> track()
    {
        return std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(play->player())->currentTrack();
    }
};

TEST_F(HOPlayTriggerTest, ShownItemOfAnotherTaskBecomesClickable)
{
    // The cup has a count but no "new." value, so it is disabled to begin with. Showing it alone
    // would leave an item that is seen and cannot be clicked.
    trigger(R"(task.update="true" obj.show="cup")");
    openScene();
    object("cup")->hide();
    EXPECT_FALSE(findable("cup"));
    fire();
    EXPECT_TRUE(findable("cup")) << "visible, new in the task and enabled";
    EXPECT_EQ(task("new.cup"), 1.0f);
}

TEST_F(HOPlayTriggerTest, TrackChangesNowAndOnTheNextVisit)
{
    trigger(R"(sound.track="t2.ogg")");
    openScene();
    fire();
    ASSERT_NE(track(), nullptr);
    EXPECT_EQ(track()->getSrc(), "t2.ogg");
    EXPECT_EQ(lumo::engine::Storage::get("e1l1", "track"), "t2.ogg");
    manager->clear();
    // The plain task has no trigger, so on this visit the track can come from the storage and from
    // nothing else.
    stats("ho/tasks/task.1.xml", TASK);
    game::ho::game::HOI1::reload();
    openScene();
    ASSERT_NE(track(), nullptr);
    EXPECT_EQ(track()->getSrc(), "t2.ogg");
}

TEST_F(HOPlayTriggerTest, SoundStopSilencesUntilTheNextSetUp)
{
    lumo::engine::Storage::set("e1l1", "track", std::string("theme.ogg"));
    trigger(R"(sound.stop="true")");
    openScene();
    frame();
    // Kept, because the set-up below starts a new sound for the same file: the two can be told
    // apart by the object and not by the name.
    const auto playing = track();
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->isPlaying());
    fire();
    EXPECT_FALSE(playing->isPlaying());
    // The stop silences the track and leaves the ambient sound's object in place.
    EXPECT_TRUE(play->getEnvSound() != nullptr);
    play->updateTask();
    ASSERT_NE(track(), nullptr);
    EXPECT_NE(track(), playing) << "the set-up plays the stored track again";
    EXPECT_EQ(track()->getSrc(), "theme.ogg");
}

TEST_F(HOPlayTriggerTest, StoppedAnimationIsShownAtItsEnd)
{
    // The effect is hidden and has never run, and it has "autokill" off so that it is still in the
    // tree to be looked at after it has ended.
    scene(
        1, 1,
        with(
            R"(<commoneffect id="spin" started="false" visible="false" autokill="false" objects="panel" times="100" shifts="0:10:0"/>)"));
    trigger(R"(obj.stop="spin")");
    openScene();
    EXPECT_FALSE(object("spin")->visible());
    fire();
    EXPECT_TRUE(object("spin")->visible());
    EXPECT_TRUE(std::dynamic_pointer_cast<game::effects::MyEffect>(object("spin"))->isFinished());
}

TEST_F(HOPlayTriggerTest, NewItemsRebuildTheBarAndGivenOnesComeWithoutFlight)
{
    // The key is carried but not marked as new, so the bar starts empty. The command marks it, and
    // the coin is given by the trigger itself.
    stats("stats/bag.xml", R"(<init storage="bag"/><values key="1"/>)");
    trigger(R"(new.active="key" active.object="coin")");
    openScene();
    EXPECT_EQ(bar(), Names{});
    fire();
    EXPECT_EQ(bar(), (Names{"key", "coin"}));
    EXPECT_EQ(object("coin"), nullptr) << "no scene object flew";
}

// Every command in one trigger: the commands never take it, so the progress state still acts on its id (6: the
// next task).
TEST_F(HOPlayTriggerTest, AllCommandsTogether)
{
    scene(1, 1, with(R"(<commoneffect id="spin" started="false" objects="panel" times="100" shifts="0:10:0"/>
                        <commoneffect id="halt" started="false" autokill="false" objects="panel" times="100" shifts="0:10:0"/>
                        <rect id="gone" aw="5" ah="5"/><rect id="killed" aw="5" ah="5"/>)"));
    trigger(R"(eventid="6" sound.stop="true" sound.pause="true" sound.resume="true" talk="t.talk" hint="t.hint"
               task.update="true" obj.show="cup" obj.hide="gone" obj.kill="killed" obj.start="spin" obj.stop="halt"
               obj.activate="key1" sound.start="bell.ogg" sound.track="t3.ogg")");
    openScene();
    sounds();
    fire();
    // Tasks are counted from 0, so 1 is the second task of the episode.
    EXPECT_EQ(game::ho::game::HOI1::getTask(), 1) << "the progress state moved the task on";
    EXPECT_TRUE(findable("cup")) << "shown after the set-up";
    EXPECT_FALSE(object("gone")->visible());
    EXPECT_EQ(object("killed"), nullptr);
    EXPECT_TRUE(started("spin"));
    EXPECT_TRUE(std::dynamic_pointer_cast<game::effects::MyEffect>(object("halt"))->isFinished());
    EXPECT_EQ(task("key"), 2.0f) << "activated as if clicked";
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::vo::VOLocaleString>(object("hint.task"))->getName(), "t.hint");
    EXPECT_NE(object("sp-frame"), nullptr);
    // Each call takes the new sounds away, so they are read once and kept for the search below.
    const Names heard = sounds();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "bell.ogg"), heard.end());
    ASSERT_NE(track(), nullptr);
    EXPECT_EQ(track()->getSrc(), "t3.ogg") << "the track comes last, after the stop";
    EXPECT_TRUE(track()->isPlaying());
}

// --- location rules -----------------------------------------------------------------------------------------------

// The sportsman's disks, the paper, the tall background and the gift of a delayed item.
const char* const RULES = R"(
  <hoi id="disk_sportsman" eventid="1051" ax="100" ay="200"><stateimage src="item.png"/></hoi>
  <rect id="disk_sportsman_obj.0" visible="false" aw="5" ah="5"/>
  <rect id="disk_sportsman_obj.1" visible="false" aw="5" ah="5"/>
  <rect id="disk_sportsman_obj.2" visible="false" aw="5" ah="5"/>
  <rect id="disk_sportsman_obj.3" visible="false" aw="5" ah="5"/>
  <rect id="disk_sportsman_obj.4" visible="false" aw="5" ah="5"/>
  <rect id="paper2_sportsman_obj" visible="false" aw="5" ah="5"/>
  <rect id="move" aw="800" ah="1000"/>
  <rect id="loupe3" aw="5" ah="5"/><rect id="candle" aw="5" ah="5"/>
  <interactive id="box" eventid="1038" active.object="coin" ax="500" ay="300"><rect aw="40" ah="40"/></interactive>)";

// Sets a scene at a chosen task of the episode, since these rules depend on the task, on the
// episode's values and on objects with fixed names. The objects of RULES are added to the usual
// scene, so the bag and the desk work as elsewhere.
class PlayCrapTest : public HOPlayTest {
protected:
    // Task index t of an episode of 70 tasks, with these task and episode values.
    void at(std::int32_t t, const std::string& taskValues, const std::string& episodeValues = "")
    {
        scene(1, 1, with(RULES));
        stats("stats/game.xml", R"(<init storage="game"/><values episode="1" task=")" + std::to_string(t) + R"("/>)");
        stats("ho/episodes/ep1.xml",
              R"(<init storage="ep1"/><values task.first="1" task.last="70" )" + episodeValues + "/>");
        // The file's number is the index plus the episode's first task: index 49 reads
        // task.50.xml.
        stats("ho/tasks/task." + std::to_string(t + 1) + ".xml",
              R"(<init storage="task"/><values show.task.done="1" )" + taskValues + "/>");
        freshProfile();
        game::ho::game::HOI1::reload();
    }
    std::vector<bool> disks()
    {
        std::vector<bool> shown;
        for (int i = 0; i < 5; ++i)
            shown.push_back(object("disk_sportsman_obj." + std::to_string(i))->visible());
        return shown;
    }
};

TEST_F(PlayCrapTest, DisksCollectedComeBack)
{
    struct Case {
        const char* left;
        std::vector<bool> disks;
    };
    // The disks shown fit 5 less the number still asked for: 5 - 2 = 3, which are the disks 0 to
    // 2. In the second case "n_disk" is 3 as well and none is shown, so the task's count decides
    // here.
    const Case cases[] = {
        {"2", {true, true, true, false, false}},
        {"5", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        at(49, std::string("disk_sportsman=\"") + c.left + "\"", R"(n_disk="3")");
        openScene();
        EXPECT_EQ(disks(), c.disks);
        manager->clear();
    }
}

TEST_F(PlayCrapTest, FifthDiskShowsThePaper)
{
    struct Case {
        const char* what;
        bool holding;
        float left; // the task's disks still asked for
    };
    // In the second case the event reaches the rules without the item being found. The fifth disk
    // and the paper appear and "n_disk" goes to 5 either way, but the task still asks for one disk
    // and no find is heard.
    const Case cases[] = {{"found", false, 0.0f}, {"while holding an item", true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stats("stats/bag.xml", R"(<init storage="bag"/><values key="1" new.key="1"/>)");
        at(49, R"(disk_sportsman="1" new.disk_sportsman="1")", R"(n_disk="4")");
        openScene();
        sounds();
        if (c.holding) {
            // A held item makes the item refuse a click: the event comes some other way.
            send(*play, HOPlay::EVENT_BAG_ITEM, button("key"));
            send(*play, 1051, item("disk_sportsman"));
        } else {
            pressOn("disk_sportsman");
        }
        EXPECT_TRUE(object("disk_sportsman_obj.4")->visible());
        EXPECT_TRUE(object("paper2_sportsman_obj")->visible());
        EXPECT_EQ(episodeValue("n_disk"), 5.0f);
        EXPECT_EQ(task("disk_sportsman"), c.left);
        EXPECT_EQ(sounds(), c.holding ? Names{} : Names{"found"});
        EXPECT_EQ(HOPlay::getGameCursor(), std::nullopt) << "a miss drops the held item";
        manager->clear();
        // The stored 5 is taken out so that the next case starts from the 4 in its file.
        storage->deleteValue("ep1", "n_disk");
    }
}

TEST_F(PlayCrapTest, BackgroundScrollsUpAndBack)
{
    at(0, "");
    openScene();
    // The scroll starts although the answer is false: the event is used and still left to others.
    EXPECT_FALSE(play->getCrap().process(std::make_shared<lumo::event::LUMOEvent>(play, 11)));
    runFor(600);
    EXPECT_EQ(object("move")->getY(), -400);
    // The same call leads back: from -400 the background returns to 0, and isUp tells which of the
    // two places it is in.
    play->getCrap().moveBG();
    runFor(600);
    EXPECT_EQ(object("move")->getY(), 0);
    EXPECT_TRUE(play->getCrap().isUp());
}

TEST_F(PlayCrapTest, DelayedGiftEntersTheBagAfterASecond)
{
    at(0, R"(box="1" new.box="1")");
    openScene();
    sounds();
    pressOn("box");
    // The object is used at once, but its gift is held back for a second, so neither the bar nor
    // the quest sound may show it yet.
    EXPECT_EQ(bar(), Names{});
    EXPECT_EQ(sounds(), Names{}) << "nothing given at once";
    runFor(1200);
    EXPECT_EQ(bar(), Names{"coin"});
    // The location's counter goes down by one for the whole use, and the gift that comes later
    // does not count a second time.
    EXPECT_EQ(task("hois.1"), -1.0f);
    EXPECT_FALSE(object("loupe3")->visible());
    EXPECT_FALSE(object("candle")->visible());
    EXPECT_EQ(object("item1")->getX(), 600) << "no flight: the slot never opens sideways";
}

TEST_F(PlayCrapTest, OtherIdsAreNotTaken)
{
    at(0, "");
    openScene();
    for (const std::int32_t id : {1037, 1049, 1058, 1011, 1033}) {
        SCOPED_TRACE(id);
        // The answer false leaves these events to the rest of the scene. A rule that claimed one
        // of them would keep the object behind it from being used.
        EXPECT_FALSE(play->getCrap().process(std::make_shared<lumo::event::LUMOEvent>(play, id)));
    }
}

} // namespace
