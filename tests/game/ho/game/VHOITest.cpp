#include "game/ho/game/VHOI.h"

#include "game/ho/game/HOI1.h"

#include "ItemStage.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/util/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace game::ho::game {
namespace {

using lumo::event::MouseEvent;
using State = lumo::ivo::Stateable::State;

// Two copies of an apple, 20 × 20 each, at (10, 10) and (50, 10), numbered as a scene of episode 1, location 1
// numbers them.
constexpr const char* APPLES = R"(
    <hoi id="apple1" sid="apple" eventid="1" ax="10" ay="10"><rect aw="20" ah="20" fill="0xFF00FF00"/></hoi>
    <hoi id="apple2" sid="apple" eventid="1" ax="50" ay="10"><rect aw="20" ah="20" fill="0xFF00FF00"/></hoi>)";

class VHOITest : public test::ItemStage {
protected:
    std::shared_ptr<VHOI> item(const std::string& name) const
    {
        return std::dynamic_pointer_cast<VHOI>(scene->getByName(name));
    }

    // The scene of the two apples, with three asked for by the task that made them new.
    void openApples()
    {
        task()->get("apple")->set(3.0f);
        task()->get("new.apple")->set(1.0f);
        openScene(APPLES);
        item("apple1")->setUniqueNumber(1031);
        item("apple2")->setUniqueNumber(1032);
    }

    // A press turned into a release, as the scene hands it to its objects.
    bool click(std::int32_t x, std::int32_t y)
    {
        return scene->dispatch(std::make_shared<MouseEvent>(nullptr, MouseEvent::MOUSE_RELEASED, 0, 0, x, y, 1, 1));
    }
};

TEST_F(VHOITest, TaskStateDecidesWhetherItCanBeClickedAndShows)
{
    struct Case {
        const char* what;
        float isNew;
        float count;
        bool shownBefore;
        bool enabled;
        bool shown;
    };
    const Case cases[] = {
        {"new, two asked for", 1.0f, 2.0f, false, true, true},
        {"new, one asked for", 1.0f, 1.0f, false, true, true},
        {"new, none asked for: visibility kept (hidden)", 1.0f, 0.0f, false, true, false},
        {"new, none asked for: visibility kept (shown)", 1.0f, 0.0f, true, true, true},
        {"new, below one counts as none", 1.0f, 0.9f, false, true, false},
        {"not new, one asked for", 0.0f, 1.0f, false, false, true},
        {"not new, none asked for: visibility kept (hidden)", 0.0f, 0.0f, false, false, false},
        {"not new, none asked for: visibility kept (shown)", 0.0f, 0.0f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        task()->get("apple")->set(c.count);
        task()->get("new.apple")->set(c.isNew);
        // Read from a file: the item's initialisation ends with this update.
        openScene(std::string(R"(<hoi id="apple" visible=")") + (c.shownBefore ? "true" : "false") + R"("/>)");
        EXPECT_EQ(item("apple")->enabled(), c.enabled);
        EXPECT_EQ(item("apple")->visible(), c.shown);
        EXPECT_EQ(item("apple")->isNew(), c.isNew > 0.0f);
        scene->close();
    }
}

TEST_F(VHOITest, NameIsTheSidElseTheIdElseNull)
{
    openScene(R"(<hoi id="apple1" sid="apple"/><hoi id="pear"/><hoi eventid="1" ax="100" ay="100">
                 <rect aw="20" ah="20" fill="0xFF00FF00"/></hoi>)");
    EXPECT_EQ(item("apple1")->name(), "apple");
    EXPECT_EQ(item("pear")->name(), "pear");

    std::vector<std::shared_ptr<VHOI>> all;
    lumo::vo::VOList::lookUp(*scene->getRoot(), all);
    ASSERT_EQ(all.size(), 3u);
    const auto nameless = *std::find_if(all.begin(), all.end(),
                                        [](const auto& one) { return !one->isID("apple1") && !one->isID("pear"); });
    EXPECT_EQ(nameless->name(), "null");
    task()->get("null")->set(1.0f);
    task()->get("new.null")->set(1.0f);
    nameless->update();
    EXPECT_TRUE(click(110, 110));
    EXPECT_EQ(task()->get("null", -1.0f), 0.0f);
    EXPECT_EQ(episode()->get("null0.complete", 0.0f), 1.0f);
}

TEST_F(VHOITest, AClickCountsOffTheTaskMarksThisCopyAndTellsTheScene)
{
    openApples();
    EXPECT_TRUE(click(15, 15));
    EXPECT_EQ(task()->get("apple", 0.0f), 2.0f);
    EXPECT_EQ(item("apple1")->getCnt(), 2);
    EXPECT_EQ(episode()->get("apple1031.complete", 0.0f), 1.0f);
    EXPECT_EQ(episode()->get("apple1032.complete", 0.0f), 0.0f) << "the other copy is still to find";
    EXPECT_EQ(item("apple1")->getState(), State::SELECTED);
    EXPECT_EQ(scene->ids(), std::vector<std::int32_t>{1});
}

// The mark a click sets is the value a lookup from the episode node meets at that moment, or one made in the
// episode node: whatever happened to it since the set-up's check, the click sets that one and makes no second.
TEST_F(VHOITest, AClickSetsTheMarkALookupFinds)
{
    enum class Before { nothing, inEpisode, inGame, madeAfterCheck, renumbered, notChecked, nodesReread };
    struct Case {
        const char* what;
        Before before;
        const char* key;   // the mark that the click sets
        const char* owner; // the node that holds it: "episode" or "game"
    };
    const Case cases[] = {
        {"none anywhere: made in the episode", Before::nothing, "apple1031.complete", "episode"},
        {"the episode's, at 0", Before::inEpisode, "apple1031.complete", "episode"},
        {"the game's above, at 0", Before::inGame, "apple1031.complete", "game"},
        {"made in the episode after the check", Before::madeAfterCheck, "apple1031.complete", "episode"},
        {"a new number after the check", Before::renumbered, "apple1035.complete", "episode"},
        {"never checked", Before::notChecked, "apple1031.complete", "episode"},
        // The checked node is gone (or another stands where it was): the click asks the new one.
        {"the trees read again after the check", Before::nodesReread, "apple1031.complete", "episode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openApples();
        const auto apple = item("apple1");
        std::shared_ptr<lumo::game::stats::Value> earlier;
        if (c.before == Before::inEpisode)
            earlier = episode()->get("apple1031.complete");
        if (c.before == Before::inGame)
            earlier = HOI1::game()->add("apple1031.complete");
        if (c.before != Before::notChecked) {
            EXPECT_FALSE(apple->checkComplete());
        }
        if (c.before == Before::madeAfterCheck)
            earlier = episode()->get("apple1031.complete");
        if (c.before == Before::renumbered)
            apple->setUniqueNumber(1035);
        const std::weak_ptr<lumo::game::stats::Stats> checked = episode();
        if (c.before == Before::nodesReread) {
            HOI1::reload();
            ASSERT_NE(episode(), checked.lock());
        }

        EXPECT_TRUE(click(15, 15));
        const auto mark = episode()->lookup(c.key);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->get(), 1.0f);
        EXPECT_EQ(mark->getStats(), std::string(c.owner) == "game" ? HOI1::game() : episode());
        if (earlier) {
            EXPECT_EQ(mark, earlier) << "the value met before, not a second one";
        }
        if (c.before == Before::renumbered) {
            EXPECT_EQ(episode()->get("apple1031.complete", 0.0f), 0.0f) << "the old number is not marked";
        }
        for (const auto& node : {episode(), HOI1::game()}) {
            node->remove("apple1031.complete");
            node->remove("apple1035.complete");
        }
        scene->close();
    }
}

TEST_F(VHOITest, WhileClicksAreLockedAClickIsRefusedAndNothingCounts)
{
    openApples();
    ClicksCollector::setLocked(true);
    click(15, 15);
    EXPECT_EQ(item("apple1")->getState(), State::ACTIVE);
    EXPECT_EQ(task()->get("apple", 0.0f), 3.0f);
    EXPECT_EQ(episode()->get("apple1031.complete", 0.0f), 0.0f);
    EXPECT_TRUE(scene->ids().empty());
    EXPECT_FALSE(item("apple1")->activate());
}

TEST_F(VHOITest, ACopyFoundBeforeLeavesTheSceneAtTheNextSetUp)
{
    struct Case {
        const char* what;
        const char* key;
        bool complete;
    };
    const Case cases[] = {
        {"this copy found", "apple1031.complete", true},
        {"the other copy found", "apple1032.complete", false},
        {"the name alone marks no copy", "apple.complete", false},
        {"another name's copy", "pear1031.complete", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openApples();
        episode()->get(c.key)->set(1.0f);
        const auto apple = item("apple1");
        EXPECT_EQ(apple->checkComplete(), c.complete);
        EXPECT_EQ(apple->visible(), !c.complete);
        EXPECT_EQ(scene->getByName("apple1") != nullptr, !c.complete);
        EXPECT_NE(item("apple2"), nullptr);
        episode()->get(c.key)->set(0.0f);
        scene->close();
    }
}

// A player's profile that marks this copy found, read when the trees are read again (a change of player): a check
// made before, which found no mark, does not hide it. A mark is seen in the sections the episode's lookup reaches
// (its own, the game's above, the task's below), not in the bag's beside it.
TEST_F(VHOITest, AMarkInTheProfileIsSeenOnceThePlayersTreesAreReadAgain)
{
    struct Case {
        const char* section;
        bool complete;
    };
    const Case cases[] = {{"ep1", true}, {"game", true}, {"task", true}, {"bag", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        openApples();
        EXPECT_FALSE(item("apple1")->checkComplete());
        scene->close();

        storage->write(c.section, "apple1031.complete", std::string("1.0"));
        HOI1::reload();
        openApples();
        EXPECT_EQ(item("apple1")->checkComplete(), c.complete);
        EXPECT_EQ(scene->getByName("apple1") != nullptr, !c.complete);
        EXPECT_FALSE(item("apple2")->checkComplete()) << "the other copy's number is not marked";
        scene->close();
        storage->deleteValue(c.section, "apple1031.complete");
        HOI1::reload();
    }
}

// What a copy reads (new, count) and marks (found) follows its name and number when either changes after it was
// made.
TEST_F(VHOITest, KeysFollowALaterNameOrNumber)
{
    struct Case {
        const char* what;
        std::function<void(VHOI&)> change;
        std::string name;
    };
    const Case cases[] = {
        {"another name", [](VHOI& item) { item.setName("pear"); }, "pear"},
        {"no name", [](VHOI& item) { item.setName(std::nullopt); }, "null"},
        {"another id", [](VHOI& item) { item.setID(std::string_view("plum")); }, "plum"},
        {"the number alone", [](VHOI& /*item*/) {}, "apple"},
        // Long keys, of 40 and 41 bytes, and a short key after a long one.
        {"a name whose key is 40 bytes long", [](VHOI& item) { item.setName(std::string(27, 'f')); },
         std::string(27, 'f')},
        {"a name whose key is 41 bytes long", [](VHOI& item) { item.setName(std::string(28, 'g')); },
         std::string(28, 'g')},
        {"a long name, then a short one",
         [](VHOI& item) {
             item.setName(std::string(60, 'h'));
             static_cast<void>(item.completeKey());
             item.setName("fig");
         },
         "fig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openApples();
        const auto apple = item("apple1");
        c.change(*apple);
        apple->setUniqueNumber(1040);
        task()->get("new.apple")->set(0.0f);
        task()->get("new." + c.name)->set(1.0f);
        task()->get(c.name)->set(4.0f);
        EXPECT_TRUE(apple->isNew());
        EXPECT_EQ(apple->getCnt(), 4);
        EXPECT_EQ(apple->completeKey(), c.name + "1040.complete");
        EXPECT_FALSE(apple->checkComplete());
        episode()->get(c.name + "1040.complete")->set(1.0f);
        EXPECT_TRUE(apple->checkComplete());
        episode()->get(c.name + "1040.complete")->set(0.0f);
        task()->get("new." + c.name)->set(0.0f);
        scene->close();
    }
}

TEST_F(VHOITest, MarkedNewByTheScene)
{
    openApples();
    item("apple1")->setNew(false);
    EXPECT_EQ(task()->get("new.apple", -1.0f), 0.0f);
    EXPECT_FALSE(item("apple2")->isNew()) << "the mark is the name's, shared by its copies";
    item("apple2")->setNew(true);
    EXPECT_EQ(task()->get("new.apple", -1.0f), 1.0f);
    item("apple1")->incCnt(2);
    EXPECT_EQ(item("apple2")->getCnt(), 5);
}

} // namespace
} // namespace game::ho::game
