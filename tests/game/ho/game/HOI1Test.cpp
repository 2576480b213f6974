/*
 * Checks the progress state behind HOI1's static functions: a root node with the bag and the
 * current episode below it, and the current task below that episode. Most tests arm a trigger with
 * attributes, run a cycle so that it fires, and then read the trees, the stored table, the log or
 * the file requests. The screen tests catch what the story and mini-game hooks receive, and the
 * scene tests watch commands change objects in an open scene. Since the state is static and shared
 * by all tests, the looped cases mostly reload it before they act.
 */
#include "game/ho/game/HOI1.h"

#include "ProgressStage.h"

#include "game/ho/game/HOI.h"
#include "game/ho/game/VHOI.h"

#include "lumo/core/Log.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/StatsHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace game::ho::game {
namespace {

using test::CountedObject;
using test::ProgressStage;
using test::RecordingScene;

class HOI1Test : public ProgressStage {};

// --- switching episodes and tasks ---

TEST_F(HOI1Test, ReloadReadsTheFirstEpisodeAndTask)
{
    // Episodes count from 1 but task indices from 0, while the task files count from 1, so index 0
    // goes with task.1.xml.
    EXPECT_EQ(HOI1::getEpisode(), 1);
    EXPECT_EQ(HOI1::getTask(), 0);
    EXPECT_EQ(HOI1::episode()->getXmlFile(), "ho/episodes/ep1.xml");
    EXPECT_EQ(taskFile(), "ho/tasks/task.1.xml");
    EXPECT_EQ(HOI1::bag()->getParent(), HOI1::root());
    EXPECT_EQ(HOI1::episode()->getParent(), HOI1::root());
    EXPECT_EQ(HOI1::task()->getParent(), HOI1::episode());
    EXPECT_EQ(HOI1::game(), HOI1::root());
    // The current statistics node is the episode, not the deeper task.
    EXPECT_EQ(HOI::getCurrentStats(), HOI1::episode());
}

// A thread keeps what it read of the trees while nothing was switched; once a switch is published, its next read
// gives the trees in place, never the ones the switch dropped or replaced.
TEST_F(HOI1Test, AThreadThatReadTheTreesBeforeASwitchReadsTheNewOnesAfterIt)
{
    using Read = std::vector<std::shared_ptr<Stats>>;
    // The order of the entries matters: index 3 is the task, which the last check of the loop
    // relies on.
    const auto readAll = [] { return Read{HOI1::root(), HOI1::bag(), HOI1::episode(), HOI1::task()}; };
    struct Case {
        const char* what;
        std::function<void()> step;
    };
    // Each step replaces at least the task node, the one node that all three have in common.
    const Case cases[] = {
        {"another task", [] { HOI1::loadTask(3, false); }},
        {"another episode", [] { HOI1::loadEpisode(2, false); }},
        {"the trees read again", [] { HOI1::reload(); }},
    };
    for (const auto& c : cases) {
        // Two promises fix the order across the threads: the first read happens before the step
        // and the second after it. Without them both reads could fall on the same side of the
        // switch and the test would show nothing.
        std::promise<Read> first;
        std::promise<void> switched;
        Read second;
        std::thread reader([&] {
            first.set_value(readAll());
            switched.get_future().wait();
            second = readAll();
        });
        // Blocks until the reader has its first set. Holding these pointers also keeps the old
        // nodes alive, so a new task cannot come to lie at the old address and look unchanged.
        const Read before = first.get_future().get();
        c.step();
        switched.set_value();
        // The reader writes the plain vector second, so it may be looked at only after the join.
        reader.join();
        const Read now = readAll();
        // The vectors hold shared pointers, so this compares which nodes were read, not what is in
        // them.
        EXPECT_EQ(second, now) << c.what;
        EXPECT_NE(before[3], now[3]) << c.what << ": the task was replaced";
    }
}

// An index is held between task.first - 1 and task.last - 1, and the file number is the index plus
// 1. With tasks 1-10, index 40 becomes 9 and reads task.10.xml; in episode 2, which starts at task
// 11, index 0 becomes 10 and reads task.11.xml.
TEST_F(HOI1Test, TaskIndexIsClampedToTheEpisodesTaskNumbers)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* file;
        float task; // the root's "task" afterwards
        // Differs from the root's value only where that is negative: -1 is read as 0.
        std::int32_t getTask;
    };
    const Case cases[] = {
        {"a trigger's load.task 3 in tasks 1-10",
         [] {
             arm({{"load.task", "3"}});
             cycle();
         },
         "ho/tasks/task.4.xml", 3.0f, 3},
        {"index 0 where the episode starts at task 5",
         [] {
             // Changes the bound in the tree already loaded, so the clamp must read it at the time
             // of the call: 0 is raised to 5 - 1 = 4.
             HOI1::episode()->get("task.first")->set(5.0f);
             HOI1::loadTask(0, false);
         },
         "ho/tasks/task.5.xml", 4.0f, 4},
        {"above the last task", [] { HOI1::loadTask(40, false); }, "ho/tasks/task.10.xml", 9.0f, 9},
        {"an episode without bounds limits every index to -1",
         [] {
             HOI1::loadEpisode(3, false);
             HOI1::loadTask(2, false);
         },
         "ho/tasks/task.0.xml", -1.0f, 0},
        {"load.episode 2 then load.task 0: the clamp takes the new episode's bounds",
         [] {
             arm({{"load.episode", "2"}, {"load.task", "0"}});
             cycle();
         },
         "ho/tasks/task.11.xml", 10.0f, 10},
        {"load(episode, task)", [] { HOI1::load(2, 15, false); }, "ho/tasks/task.16.xml", 15.0f, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the trees anew, so a case does not act on the nodes that the one before it
        // changed.
        HOI1::reload();
        c.act();
        EXPECT_EQ(taskFile(), c.file);
        EXPECT_EQ(HOI1::root()->get("task")->get(), c.task);
        EXPECT_EQ(HOI1::getTask(), c.getTask);
        EXPECT_EQ(HOI1::task()->getParent(), HOI1::episode());
    }
}

TEST_F(HOI1Test, AnotherEpisodeErasesTheOldOneWithItsStoredEntries)
{
    // Puts the first episode's entries into the storage. Without them the checks for erased
    // entries below would pass with nothing to erase.
    HOI1::save();
    ASSERT_EQ(storage->read("ep1", "task.last"), "10.0");
    arm({{"load.episode", "2"}, {"load.task", "0"}});
    storage->write("task", "armed", "1.0"); // the task's own stored entries go with it
    cycle();

    EXPECT_EQ(HOI1::episode()->getXmlFile(), "ho/episodes/ep2.xml");
    EXPECT_EQ(HOI1::getEpisode(), 2);
    EXPECT_EQ(HOI1::root()->childCount(), 2) << "the bag and the new episode";
    EXPECT_EQ(storage->read("ep1", "task.first"), std::nullopt);
    EXPECT_EQ(storage->read("ep1", "task.last"), std::nullopt);
    EXPECT_EQ(storage->read("task", "armed"), std::nullopt);
    // Still the value saved at the start, although the clamp has moved the live index to 10: the
    // switch neither erases nor rewrites it.
    EXPECT_EQ(storage->read("game", "task"), "0.0") << "the game tree's entries stay";
}

TEST_F(HOI1Test, TheLoadedEpisodeOrTaskIsNotReadAgain)
{
    // Holding the nodes lets the checks compare identity, which a second read of the same files
    // would change.
    const auto episodeNode = HOI1::episode();
    const auto taskNode = HOI1::task();
    // From here on only requests made by the three calls below are counted.
    source->clearRequests();
    HOI1::loadEpisode(1, false);
    HOI1::loadTask(0, false);
    // The same task by its name: index 0 and "task.1" lead to one file, so both forms must be
    // recognised as loaded.
    HOI1::loadTask("task.1", false);
    EXPECT_EQ(HOI1::episode(), episodeNode);
    EXPECT_EQ(HOI1::task(), taskNode);
    EXPECT_TRUE(logged("Load episode 1 SKIPPED: already loaded"));
    EXPECT_TRUE(logged("Load task task.1 SKIPPED: already loaded"));
    EXPECT_TRUE(source->requests().empty());
}

// A trigger that moves to another episode whose first task has the same file name as the current one: the task
// is read anew under the new episode, and its triggers run there.
TEST_F(HOI1Test, AnEpisodeSwitchTakesTheTaskAlongEvenUnderTheSameFileName)
{
    // Bounds 1-5 let load.task 0 stay at index 0, which is task.1.xml again. A check for an
    // already loaded task that went by the file name alone would then keep the old episode's task.
    file("ho/episodes/ep2.xml", R"(<init storage="ep2"/><values task.first="1" task.last="5"/>)");
    // The two conditions exclude each other: "move" can fire only in episode 1 and "mark" only in
    // episode 2, so the mark proves that the triggers ran after the switch.
    file("ho/tasks/task.1.xml", R"(<init storage="task"/>
        <trigger name="move" condition="episode=1" load.episode="2" load.task="0"/>
        <trigger name="mark" condition="episode=2" set.ran="1"/>)");
    // The set-up has already read the trees, so the files replaced above count only after a
    // reload.
    HOI1::reload();
    const auto before = HOI1::task();

    cycle();
    ASSERT_EQ(HOI1::getEpisode(), 2);
    const auto after = HOI1::task();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getXmlFile(), "ho/tasks/task.1.xml");
    EXPECT_EQ(after->getParent(), HOI1::episode());

    // The first cycle ran the old task's trigger; the new task's own triggers get their turn in
    // this one.
    cycle();
    EXPECT_EQ(after->get("ran", 0.0f), 1.0f) << "the new task's triggers run";
}

// The trigger that fires belongs to the node it replaces; the node stays whole until the trigger is done.
TEST_F(HOI1Test, ATasksTriggerMayReplaceItsOwnTask)
{
    // The conditions follow the index: the first file acts at 0 and moves to 1, where the second
    // file's trigger sets its mark.
    file("ho/tasks/task.1.xml", R"(<init storage="task"/><trigger name="next" condition="task=0" load.task="1"/>)");
    file("ho/tasks/task.2.xml", R"(<init storage="task"/><trigger name="mark" condition="task=1" set.ran="1"/>)");
    HOI1::reload();

    cycle();
    EXPECT_EQ(taskFile(), "ho/tasks/task.2.xml");
    // One child means that the replaced task has left the episode and does not stay beside the new
    // one.
    EXPECT_EQ(HOI1::episode()->childCount(), 1);
    cycle();
    EXPECT_EQ(HOI1::task()->get("ran", 0.0f), 1.0f);
}

// Number and file can move apart here: id 6 raises the root's task from 3 to 4 but leaves
// task.4.xml loaded, while id 5 loads task.7.xml and leaves the number at 3.
TEST_F(HOI1Test, EventIdsTheProgressStateActsOn)
{
    struct Case {
        const char* what;
        Attrs attributes;
        const char* trigger;
        const char* file; // the task file afterwards
        float task;       // the root's "task" afterwards
        bool reads;       // whether a file was asked for
    };
    const Case cases[] = {
        {"6 moves task on and reads nothing", {{"eventid", "6"}}, "t6", "ho/tasks/task.4.xml", 4.0f, false},
        {"5 reads the task named after the trigger",
         {{"eventid", "5"}, {"newitems", "a b"}},
         "task.7",
         "ho/tasks/task.7.xml",
         3.0f,
         true},
        {"7 does nothing", {{"eventid", "7"}}, "t7", "ho/tasks/task.4.xml", 3.0f, false},
        {"an unknown id does nothing", {{"eventid", "12"}}, "t12", "ho/tasks/task.4.xml", 3.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HOI1::reload();
        // Index 3 is task.4.xml, the common start of the rows; a row that shows both unchanged and
        // no read has done nothing.
        HOI1::loadTask(3, false);
        arm(c.attributes, c.trigger);
        // Comes after the reload and the arming, so that only files asked for by the firing
        // trigger count.
        source->clearRequests();
        cycle();
        EXPECT_EQ(taskFile(), c.file);
        EXPECT_EQ(HOI1::root()->get("task")->get(), c.task);
        EXPECT_EQ(!source->requests().empty(), c.reads);
    }
    // The last of them, 5, marked its new items in the task it read.
    HOI1::reload();
    arm({{"eventid", "5"}, {"newitems", "a b"}}, "task.7");
    cycle();
    EXPECT_EQ(HOI1::task()->get("new.a", 0.0f), 1.0f);
    EXPECT_EQ(HOI1::task()->get("new.b", 0.0f), 1.0f);
}

// A fired trigger's lines name the trigger with its conditions' values and its parameters, and are made only while
// debug lines are written.
TEST_F(HOI1Test, AFiredTriggerIsLoggedWithItsValuesWhileDebugLinesAreWritten)
{
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug);
        HOI1::reload();
        lumo::core::Log::setOptions(debug ? "NWED" : "NWE");
        arm({{"eventid", "7"}, {"x", "1"}}, "rule");
        // Drops the lines of the reload and the arming, so a match can come only from the cycle.
        log.clear();
        cycle();
        // Compared with debug itself, so the line must be there in the first round and absent in
        // the second.
        EXPECT_EQ(logged("SE : rule=1.0 [ armed=1.0 ] VALUES (armed=1.0)"), debug);
        EXPECT_EQ(logged("PARAMS : "), debug);
    }
}

TEST_F(HOI1Test, ALoadStepThatIsNotAnIntegerIsSkippedAndTheOthersRun)
{
    struct Case {
        const char* what;
        Attrs attributes;
        const char* parameter;
        std::int32_t episode;
        const char* file;
    };
    // In the first row "two" fails but load.task 4 still runs, in episode 1, and gives task.5.xml.
    // In the second the switch to episode 2 drops the old task, and 4.5 is refused, so no task
    // takes its place.
    const Case cases[] = {
        {"episode", {{"load.episode", "two"}, {"load.task", "4"}}, "load.episode", 1, "ho/tasks/task.5.xml"},
        {"task: the new episode has no task yet",
         {{"load.episode", "2"}, {"load.task", "4.5"}},
         "load.task",
         2,
         "(no task)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HOI1::reload();
        log.clear();
        arm(c.attributes, "broken");
        cycle();
        EXPECT_EQ(HOI1::getEpisode(), c.episode);
        EXPECT_EQ(taskFile(), c.file);
        const auto errors = complaints();
        // Exactly one complaint: the step that ran must add none. The assertion also guards the
        // access to errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("'broken'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.parameter), std::string::npos) << errors[0];
    }
}

TEST_F(HOI1Test, CompletionIsKeptInTheEpisode)
{
    EXPECT_FALSE(HOI1::isComplete("key"));
    HOI1::setComplete("key");
    EXPECT_TRUE(HOI1::isComplete("key"));
    // The flag is an ordinary episode value of 1 under the item's name with ".complete" added, so
    // it goes when the episode is replaced.
    EXPECT_EQ(HOI1::episode()->lookup("key.complete", false, false)->get(), 1.0f);
    HOI1::setComplete("key", false);
    EXPECT_FALSE(HOI1::isComplete("key"));
}

TEST_F(HOI1Test, GameValuesAreTheRootsAndEpisodeAndTaskReadAtLeastTheirFloor)
{
    // A value not set before counts from 0, so two calls give 2.
    HOI1::inc("score");
    HOI1::inc("score");
    HOI1::set("lives", 3.0f);
    EXPECT_EQ(HOI1::get("score"), 2.0f);
    EXPECT_EQ(HOI1::root()->lookup("lives", false, false)->get(), 3.0f);

    // The floors belong to the two readers: -4 is read as episode 1 and -2 as task 0.
    HOI1::set("episode", -4.0f);
    HOI1::set("task", -2.0f);
    EXPECT_EQ(HOI1::getEpisode(), 1);
    EXPECT_EQ(HOI1::getTask(), 0);
}

// --- a change of player ---

TEST_F(HOI1Test, AnotherPlayersReloadReadsTheirProgressAndErasesNothing)
{
    // A is at episode 1, task 2 with a found item; B at episode 2, task 13 with a bag.
    storage->setProfile("A");
    HOI1::reload();
    HOI1::loadTask(2, false);
    HOI1::setComplete("ring");
    // Saved before the profile changes, since the reload for B replaces the trees that hold A's
    // progress.
    HOI1::save();
    const auto tableA = storage->table();

    storage->setProfile("B");
    // Writes B's progress straight to the storage, so the live trees still hold A's when the
    // reload comes.
    storage->write("game", "episode", "2.0");
    storage->write("game", "task", "13.0");
    storage->write("bag", "key", "2.0");
    storage->write("ep2", "lamp.complete", "1.0");
    const auto tableB = storage->table();

    // Moves from A's episode 1 to B's episode 2 while B's profile is set. Loading another episode
    // erases the old one's stored entries; a reload must not, or it would erase under the wrong
    // player.
    HOI1::reload();
    EXPECT_EQ(HOI1::getEpisode(), 2);
    EXPECT_EQ(HOI1::getTask(), 13);
    EXPECT_EQ(taskFile(), "ho/tasks/task.14.xml");
    EXPECT_EQ(HOI1::bag()->get("key", 0.0f), 2.0f);
    EXPECT_TRUE(HOI1::isComplete("lamp"));
    EXPECT_FALSE(HOI1::isComplete("ring"));
    EXPECT_EQ(storage->table(), tableB) << "nothing of B's erased";

    storage->setProfile("A");
    HOI1::reload();
    // Neither B's reload nor the return to A may have touched what A saved.
    EXPECT_EQ(storage->table(), tableA);
    EXPECT_EQ(HOI1::getEpisode(), 1);
    EXPECT_EQ(HOI1::getTask(), 2);
    EXPECT_TRUE(HOI1::isComplete("ring"));
    EXPECT_EQ(HOI1::bag()->get("key", 0.0f), 0.0f);
}

// --- story and mini-game screens ---

// A screen the hooks hand out.
class Opened : public test::BareScreen {};

// Fixture whose hooks record what they were asked for and hand out plain screens, so a test can
// check both the request and the screen that the manager then shows.
class HOI1ScreensTest : public ProgressStage {
protected:
    struct Request {
        // Stays empty for mini-games, whose hook is given no file.
        std::string file;
        std::string name;
        std::shared_ptr<lumo::xml::Attributes> params;
    };
    std::vector<Request> stories;
    std::vector<Request> games;
    // The screens the hooks made.
    std::vector<std::shared_ptr<Opened>> made;
    // When false, the hooks still record the request but return no screen.
    bool handOut = true;

    std::shared_ptr<lumo::screen::Screen> make()
    {
        if (!handOut)
            return nullptr;
        made.push_back(std::make_shared<Opened>());
        return made.back();
    }

    void SetUp() override
    {
        ProgressStage::SetUp();
        open(std::make_shared<Opened>()); // the screen the story opens above
    }

    // Both hooks capture this fixture, so they may be called only while it lives.
    void installHooks()
    {
        HOI1::setStoryFactory([this](const std::string& file, const std::string& name,
                                     const HOI1::Params& params) -> std::shared_ptr<lumo::screen::Screen> {
            stories.push_back({file, name, params});
            return make();
        });
        HOI1::setMiniGameFactory(
            [this](const std::string& name, const HOI1::Params& params) -> std::shared_ptr<lumo::screen::Screen> {
                games.push_back({"", name, params});
                return make();
            });
    }

    // The one screen made, open above the one below, modal for input and not for updates.
    void expectOpenedAbove()
    {
        settle();
        ASSERT_EQ(made.size(), 1u);
        // Two screens: the one opened by the set-up and the new one above it.
        ASSERT_EQ(manager->size(), 2);
        EXPECT_EQ(manager->top(), made[0]);
        EXPECT_TRUE(made[0]->isModalInput());
        EXPECT_FALSE(made[0]->isModalUpdate());
        EXPECT_TRUE(made[0]->visible());
    }
};

// The file is "game/speech/", the story's name and ".xml"; the name is the trigger's own for id 8
// and the attribute's text for speech. Only screen settings get through: the trigger's fade-in of
// 200 is passed on, while x is left out.
TEST_F(HOI1ScreensTest, StoriesOpenAboveWithTheDefaultsUnderTheTriggersScreenSettings)
{
    struct Case {
        const char* what;
        Attrs attributes;
        const char* trigger;
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"id 8: the trigger's name",
         {{"eventid", "8"}, {"screen.fade.in", "200"}, {"x", "1"}},
         "intro/movie",
         "game/speech/intro/movie.xml",
         "intro/movie"},
        {"speech: its text",
         {{"speech", "s1"}, {"screen.fade.in", "200"}, {"x", "1"}},
         "any",
         "game/speech/s1.xml",
         "s1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stories.clear();
        // Emptied in each round, because the checks expect one screen and look at made[0].
        made.clear();
        installHooks();
        arm(c.attributes, c.trigger);
        cycle();
        ASSERT_EQ(stories.size(), 1u);
        EXPECT_EQ(stories[0].file, c.file);
        EXPECT_EQ(stories[0].name, c.name);
        const auto& params = *stories[0].params;
        EXPECT_EQ(params.get("screen.fade.in", std::int32_t{-1}), 200);
        // The trigger sets neither this nor the delay, so both are defaults. The fallback of -1
        // shows that they are really present in the parameters.
        EXPECT_EQ(params.get("screen.fade.out", std::int32_t{-1}), 1000);
        EXPECT_EQ(params.get("screen.delay", std::int32_t{-1}), 0);
        EXPECT_FALSE(params.hasValue("x"));
        expectOpenedAbove();
        // Takes the story away again, or the next round would find three screens instead of two.
        manager->remove(made[0]);
    }
}

TEST_F(HOI1ScreensTest, MiniGamesOpenAboveWhatTheHookMakes)
{
    installHooks();
    arm({{"eventid", "9"}, {"level", "2"}}, "mini.maze");
    cycle();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "mini.maze");
    // Unlike a story, a mini-game receives the trigger's own parameters, not just the screen
    // settings.
    EXPECT_EQ(games[0].params->get("level", std::int32_t{0}), 2);
    expectOpenedAbove();
}

TEST_F(HOI1ScreensTest, NothingOpensWithoutAHookOrWhenItMakesNone)
{
    struct Case {
        const char* what;
        bool hooks;
        Attrs attributes;
        const char* trigger;
        const char* warning; // a part of the warning, or empty for none
    };
    // A missing hook is worth a warning that names the trigger; a hook that returns no screen has
    // given a valid answer and stays silent.
    const Case cases[] = {
        {"no story hook", false, {{"eventid", "8"}}, "intro", "'intro'"},
        {"no mini-game hook", false, {{"eventid", "9"}}, "mini.maze", "'mini.maze'"},
        {"a story hook that makes none", true, {{"eventid", "8"}}, "intro", ""},
        {"a mini-game hook that makes none", true, {{"eventid", "9"}}, "mini.maze", ""},
    };
    handOut = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so that a row without hooks does not depend on what earlier rows
        // installed.
        HOI1::setStoryFactory(nullptr);
        HOI1::setMiniGameFactory(nullptr);
        if (c.hooks)
            installHooks();
        log.clear();
        arm(c.attributes, c.trigger);
        cycle();
        settle();
        EXPECT_EQ(manager->size(), 1);
        const auto warnings = complaints();
        if (*c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_TRUE(warnings[0].starts_with("[W]"));
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

// --- scene commands ---

class HOI1SceneTest : public ProgressStage {
protected:
    std::shared_ptr<RecordingScene> scene;

    // Objects a and b shown, one named "" hidden.
    void openScene()
    {
        scene = open(std::make_shared<RecordingScene>());
        for (const char* name : {"a", "b", ""}) {
            auto object = std::make_shared<lumo::vo::VOList>();
            object->setID(std::string_view(name));
            object->setVisible(*name != '\0');
            scene->add(object);
        }
        gem = std::make_shared<VHOI>();
        gem->setID(std::string_view("gem"));
        // The number makes a second completion key, "gem1032", beside the plain name "gem".
        gem->setUniqueNumber(1032);
        scene->add(gem);
        scene->add(std::make_shared<CountedObject>("door", false));
    }

    std::shared_ptr<VHOI> gem;

    // The name must belong to an object still in the scene, because the result is used without a
    // null check.
    bool visible(const char* name) { return scene->getByName(name)->visible(); }
};

TEST_F(HOI1SceneTest, CommandsActOnTheOpenScene)
{
    openScene();
    HOI1::bag()->get("key")->set(2.0f);
    arm({{"last.active", "key"}, {"new.active", "coin"}, {"active.object", "coin"}});
    cycle();
    // One key of the two is used up. The fallback of -1 keeps a missing value apart from one that
    // has dropped to 0.
    EXPECT_EQ(HOI1::bag()->get("key", -1.0f), 1.0f);
    EXPECT_EQ(HOI1::bag()->get("new.coin", -1.0f), 1.0f);
    EXPECT_EQ(scene->cases, 1);
    EXPECT_EQ(scene->added, (std::vector<std::pair<std::string, bool>>{{"coin", false}}));
}

TEST_F(HOI1SceneTest, AnInteractiveObjectIsNewAndCountedOnceInTheTask)
{
    struct Case {
        float before;
        float after;
    };
    // An object not yet counted goes from 0 to 1; one already at 3 keeps its 3. Both are marked
    // new and shown.
    const Case cases[] = {{0.0f, 1.0f}, {3.0f, 3.0f}};
    openScene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        HOI1::reload();
        scene->shown.clear();
        // Has to follow the reload, which replaces the task node and with it this value.
        HOI1::task()->get("door")->set(c.before);
        arm({{"interactive.object", "door"}});
        cycle();
        EXPECT_EQ(HOI1::task()->get("new.door", -1.0f), 1.0f);
        EXPECT_EQ(HOI1::task()->get("door", -1.0f), c.after);
        EXPECT_EQ(scene->shown, std::vector<std::string>{"door"});
    }
}

TEST_F(HOI1SceneTest, HideAndShowNameObjectsBetweenSingleSpaces)
{
    openScene();
    // The hide list runs before the show list, which is why "a" ends visible though both name it.
    // No object is called "c", and that name is passed over.
    arm({{"hide.onComplete", "a b gem door"}, {"show.onComplete", "a  c"}});
    cycle();
    EXPECT_TRUE(visible("a")) << "hidden, then shown";
    EXPECT_FALSE(visible("b"));
    EXPECT_FALSE(visible("")) << "the empty name between two spaces names nothing";
    EXPECT_FALSE(visible("gem"));
    EXPECT_FALSE(visible("door"));
    EXPECT_TRUE(HOI1::isComplete("gem")) << "a hidden item is done";
    EXPECT_FALSE(HOI1::isComplete("door")) << "an interactive object is not a hidden item";
}

// The copy reads its own key: marked by name only, a hidden item would be back at the next set-up.
TEST_F(HOI1SceneTest, AHiddenItemHiddenOnCompleteStaysFoundAtTheNextSetUp)
{
    openScene();
    arm({{"hide.onComplete", "gem"}});
    cycle();
    // Hiding writes two keys, the plain name and the name with its number; the copy finds itself
    // by the second.
    EXPECT_EQ(HOI1::episode()->get("gem.complete", 0.0f), 1.0f);
    EXPECT_EQ(HOI1::episode()->get("gem1032.complete", 0.0f), 1.0f);
    // This call has a side effect: finding the item complete removes it from the scene, so the
    // lookup below must come after it.
    EXPECT_TRUE(gem->checkComplete());
    EXPECT_EQ(scene->getByName("gem"), nullptr) << "the set-up takes the copy out of the scene";
}

// No scene is opened here, so the commands have nothing to act on and must leave the bag, the task
// and the completion flags as they were.
TEST_F(HOI1SceneTest, WithoutASceneNothingChanges)
{
    HOI1::bag()->get("key")->set(2.0f);
    arm({{"last.active", "key"},
         {"new.active", "coin"},
         {"interactive.object", "door"},
         {"hide.onComplete", "gem"},
         {"eventid", "7"}});
    cycle();
    EXPECT_EQ(HOI1::bag()->get("key", -1.0f), 2.0f);
    // A null lookup shows that the value was not even created, which a read with a fallback could
    // not tell.
    EXPECT_EQ(HOI1::bag()->lookup("new.coin"), nullptr);
    EXPECT_EQ(HOI1::task()->lookup("new.door"), nullptr);
    EXPECT_EQ(HOI1::task()->lookup("door"), nullptr);
    EXPECT_FALSE(HOI1::isComplete("gem"));
}

// A screen on top that takes statistics events.
class HandlingScreen : public test::BareScreen, public lumo::game::stats::StatsHandler {
public:
    explicit HandlingScreen(bool answer) : answer(answer) {}
    int offered = 0;

    using test::BareScreen::process;
    // Declaring this overload would hide BareScreen's own process functions, hence the using
    // declaration above. The count rises whichever answer is given.
    bool process(const std::shared_ptr<lumo::game::stats::StatsEvent>& /*event*/) override
    {
        ++offered;
        return answer;
    }

private:
    bool answer;
};

TEST_F(HOI1SceneTest, AScreenThatHandlesTheEventEndsItsHandling)
{
    struct Case {
        bool answer;
        float task;
    };
    // Id 6 would move the task on by one. With true the event ends at the screen and the task
    // stays 0; with false the progress state acts as well and it becomes 1.
    const Case cases[] = {{true, 0.0f}, {false, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        HOI1::reload();
        const auto top = open(std::make_shared<HandlingScreen>(c.answer));
        arm({{"eventid", "6"}});
        cycle();
        // The screen is asked once in both rounds, so its answer alone makes the difference.
        EXPECT_EQ(top->offered, 1);
        EXPECT_EQ(HOI1::root()->get("task")->get(), c.task);
        manager->remove(top);
    }
}

} // namespace
} // namespace game::ho::game
