/*
 * Checks how a timed animation list keeps its progress in the episode statistics, so that it
 * carries on after a scene is closed and opened again. Under the list's name, ".time" holds the
 * time reached, ".complete" marks the end, and "new." in front of the name counts the starts. The
 * tests set or read these values around openScene() and runTo(), while a recording child shows
 * what the list passes on. The values outlast a scene, so a case that reuses a name must reset
 * them itself.
 */
#include "game/ho/game/AnimationList.h"

#include "ItemStage.h"

#include "lumo/engine/DataRes.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::ho::game {
namespace {

// An animation child that writes down what its list asks of it.
class RecordedAnimation : public lumo::vo::VOList, public IAnimation {
public:
    void finish() override { calls.emplace_back("finish"); }
    void setCurTime(std::int32_t ms) override { calls.push_back("time " + std::to_string(ms)); }
    void start() override { calls.emplace_back("start"); }

    // Kept in call order, so a test can check that the start comes before the time. A reopened
    // scene builds a new child with an empty record.
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class AnimationListTest : public test::ItemStage {
protected:
    void SetUp() override
    {
        ItemStage::SetUp();
        // The element name has to be known before openScene() reads a scene that contains it.
        lumo::xml::VOFactory::add<RecordedAnimation>("recanim");
    }

    // The door's list of 5000 ms with one animation child.
    static constexpr const char* DOOR =
        R"(<animlist id="list" animation="door" time="5000"><recanim id="child"/></animlist>)";

    // Looked up afresh in the current scene each time, because closing and reopening replaces the
    // objects. The result is null if the name is missing or belongs to another type.
    std::shared_ptr<AnimationList> list() const
    {
        return std::dynamic_pointer_cast<AnimationList>(scene->getByName("list"));
    }
    std::shared_ptr<RecordedAnimation> child() const
    {
        return std::dynamic_pointer_cast<RecordedAnimation>(scene->getByName("child"));
    }
    // A value that was never set reads as 0, so a 0 here does not prove that the list has written
    // one.
    static float value(const std::string& key) { return HOI1::episode()->get(key, 0.0f); }
};

TEST_F(AnimationListTest, RunsOnAcrossVisitsAndFinishesOnItsTime)
{
    openScene(DOOR);
    runTo(900);
    EXPECT_EQ(value("door.time"), 0.0f) << "idle until started";
    EXPECT_TRUE(child()->calls.empty());

    list()->start();
    EXPECT_EQ(child()->calls, (Calls{"start", "time 0"}));
    // From 900 to 3900 makes 3000 ms of running, which leaves 2000 of the 5000 for the next visit.
    runTo(3900);
    EXPECT_EQ(value("door.time"), 3000.0f);
    scene->close();

    openScene(DOOR);
    EXPECT_TRUE(list()->isStarted());
    EXPECT_EQ(child()->calls, (Calls{"start", "time 3000"})) << "continued where it was left";
    // The scene clock begins at -100, so the remaining 2000 ms end at 1900 and the list must still
    // be running at 1800.
    runTo(1800);
    EXPECT_FALSE(list()->isFinished());
    EXPECT_TRUE(list()->visible());
    runTo(1900);
    EXPECT_TRUE(list()->isFinished()) << "2000 ms after re-entry";
    EXPECT_FALSE(list()->visible());
    EXPECT_EQ(value("door.complete"), 1.0f);
    EXPECT_EQ(value("new.door"), 1.0f) << "continuing is no new start";
}

TEST_F(AnimationListTest, FinishedListSendsItsEventAfterItsOwnY)
{
    struct Case {
        const char* y;
        std::int64_t after;
    };
    // The list's ay serves as a delay in milliseconds here: the list finishes at scene time 0, so
    // the event is due at 40 or at 0.
    const Case cases[] = {{"40", 40}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // Finishes in the frame that brings its time to 100 ms: the tenth 10-ms frame, at scene time 0.
        openScene(std::string(R"(<animlist id="list" animation="lamp" time="100" start="true" eventid="77" ay=")") +
                  c.y + R"("/>)");
        // Nine frames of 10 ms have passed since -100, so the list stands at 90 of 100 ms and must
        // not be finished yet.
        runTo(-10, 10);
        ASSERT_FALSE(list()->isFinished());
        runTo(0, 10);
        ASSERT_TRUE(list()->isFinished());
        runTo(300, 10);
        const std::vector<std::pair<std::int64_t, std::int32_t>> expected{{c.after, 77}};
        EXPECT_EQ(scene->received, expected);
        // Both cases use the name "lamp". With the completion mark left set, the second list would
        // never run, and with the old time it would not begin at 0.
        HOI1::episode()->get("lamp.time")->set(0.0f);
        HOI1::episode()->get("lamp.complete")->set(0.0f);
        scene->close();
    }
}

// A task set-up jumps the list of a used object to its end, in the visit it ended in and on every later one: its
// event (a hint given back, for one) comes once, from the end itself.
TEST_F(AnimationListTest, FinishedAgainItSendsNoSecondEvent)
{
    const std::string lamp = R"(<animlist id="list" animation="lamp" time="100" start="true" eventid="77"/>)";
    openScene(lamp);
    runTo(300, 10);
    ASSERT_TRUE(list()->isFinished());
    list()->finish();
    // Another 300 ms give a wrongly repeated event time to arrive before the ids are compared.
    runTo(600, 10);
    EXPECT_EQ(scene->ids(), std::vector<std::int32_t>{77});
    scene->close();

    // The statistics are deliberately not reset, so this list is already complete when it is
    // opened.
    openScene(lamp);
    list()->finish();
    runTo(300, 10);
    EXPECT_TRUE(scene->ids().empty()) << "finished on an earlier visit";
    EXPECT_FALSE(list()->visible());
}

TEST_F(AnimationListTest, ACompleteListIsHiddenOnEntryAndNeverRuns)
{
    HOI1::episode()->get("new.door")->set(1.0f);
    // The time is well short of 5000, so it is the completion mark alone that hides and disables
    // the list. The later start() must leave these 1000 ms untouched.
    HOI1::episode()->get("door.time")->set(1000.0f);
    HOI1::episode()->get("door.complete")->set(1.0f);
    openScene(DOOR);
    EXPECT_FALSE(list()->visible());
    EXPECT_FALSE(list()->enabled());
    EXPECT_TRUE(list()->isFinished());
    list()->start();
    runTo(5000);
    EXPECT_EQ(value("door.time"), 1000.0f);
    EXPECT_FALSE(list()->visible());
}

TEST_F(AnimationListTest, EachStartCountsAndContinuesFromTheTimeReached)
{
    openScene(DOOR);
    // Set after opening, while no start has been counted, so the list is idle and takes up the
    // 1200 ms only in start(). Each of the two starts adds 1 to the count and tells the child the
    // same time again.
    HOI1::episode()->get("door.time")->set(1200.0f);
    list()->start();
    list()->start();
    EXPECT_EQ(value("new.door"), 2.0f);
    EXPECT_EQ(child()->calls, (Calls{"start", "time 1200", "start", "time 1200"}));
    child()->calls.clear();
    list()->setCurTime(4000);
    EXPECT_EQ(child()->calls, (Calls{"start", "time 1200"})) << "the time reached, not the argument";
}

// A list made through a reference definition is initialised twice: it continues twice and counts nothing.
TEST_F(AnimationListTest, ReadTwiceItCountsNothingTwice)
{
    // One counted start together with a stored time marks a list as already running, so each
    // init() continues it at 3000 without raising the count.
    HOI1::episode()->get("new.door")->set(1.0f);
    HOI1::episode()->get("door.time")->set(3000.0f);
    auto made = std::make_shared<AnimationList>();
    auto recorded = std::make_shared<RecordedAnimation>();
    // The child is added before init(), because init() itself passes on the start and the time.
    made->add(recorded);
    auto attributes = std::make_shared<lumo::xml::Attributes>();
    attributes->set("animation", "door");
    attributes->set("time", std::int32_t{5000});
    const auto resources = std::make_shared<lumo::engine::DataRes>();
    made->init(attributes, resources);
    made->init(attributes, resources);
    EXPECT_EQ(value("new.door"), 1.0f);
    EXPECT_EQ(value("door.time"), 3000.0f);
    EXPECT_TRUE(made->isStarted());
    EXPECT_EQ(recorded->calls, (Calls{"start", "time 3000", "start", "time 3000"}));
}

TEST_F(AnimationListTest, StatisticsNameIsAnimationElseIdElseNull)
{
    struct Case {
        const char* attributes;
        const char* name;
    };
    // The animation attribute wins over the id. With neither, the name is the text "null", and the
    // list counts its starts under "new.null".
    const Case cases[] = {
        {R"(id="list" animation="door")", "door"},
        {R"(id="list")", "list"},
        {"", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        openScene(std::string("<animlist ") + c.attributes + "/>");
        std::vector<std::shared_ptr<AnimationList>> lists;
        // Searched by type from the root, since the last case has no id by which the list could be
        // found.
        lumo::vo::VOList::lookUp(*scene->getRoot(), lists);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0]->getStatsName(), c.name);
        lists[0]->start();
        EXPECT_EQ(value(std::string("new.") + c.name), 1.0f);
        scene->close();
    }
}

} // namespace
} // namespace game::ho::game
