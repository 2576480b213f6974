/*
 * Plays small story files written inline and checks how a story steps between frames, schedules
 * sounds, moves the game to another episode and leaves for another screen. Most tests start a
 * story with StoryStage's story(), which cuts the fades to 0 unless told otherwise, then send
 * keys, clicks or event ids and read the shown frames, the fake player's sounds, the log and the
 * screen stack. Time passes only as frames() and runFor() advance it. The episode and task trees
 * are shared through HOI1's static calls, so cases that check a done mark remove it between
 * stories.
 */
#include "game/marl/screens/TaskScreen.h"

#include "StoryStage.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOPlay.h"

#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::marl::screens::test {
namespace {

using game::ho::game::HOI1;
using lumo::event::KeyEvent;
using lumo::event::MouseEvent;

// The key tests send the release alone, with no press before it, and that is enough to step a
// story.
constexpr std::int32_t RELEASED = KeyEvent::KEY_RELEASED;

// Three frames that stay until skipped, each 100 × 50 at (100, 100); extra goes into the file's parameters.
std::string threeFrames(const std::string& extra, const std::string& first = "")
{
    // speech.bystep makes the frames wait for their turn; without it a story runs in self step, on
    // the frames' own delays. The argument first goes into the attributes of f1 alone, so a test
    // can give the opening frame a rule such as skip="false".
    return R"(<list><param speech.bystep="true" )" + extra + R"(/>
  <speech id="f1" name="f1" ax="100" ay="100" aw="100" ah="50" )" +
           first + R"(/>
  <speech id="f2" name="f2" ax="100" ay="100" aw="100" ah="50"/>
  <speech id="f3" name="f3" ax="100" ay="100" aw="100" ah="50"/>
</list>)";
}

class TaskScreenTest : public StoryStage {
protected:
    // Which of the three frames are shown, after their grow-in and shrink-out have run.
    std::string showing(TaskScreen& screen)
    {
        // Each call moves the clock on by 300 ms, which counts in any test that also measures
        // time. The names are joined without a gap: "f1f2" would mean two frames showing together,
        // and an empty string none.
        runFor(300);
        std::string names;
        for (const char* name : {"f1", "f2", "f3"})
            names += shown(screen, name) ? name : "";
        return names;
    }

    // A release of the mouse at (x, y), posted as the host posts it and handled in the next frame; whether the
    // story took it.
    bool click(TaskScreen& screen, std::int32_t x = 150, std::int32_t y = 120)
    {
        // The story itself is the events' source; the local name hides the stage's member source
        // inside this method. Both events go straight to the screen's dispatch, and only the
        // answer to the release is returned.
        auto source = screen.shared_from_this();
        screen.dispatch(std::make_shared<MouseEvent>(source, MouseEvent::MOUSE_PRESSED, now, 0, x, y, 1, 1));
        auto release = std::make_shared<MouseEvent>(source, MouseEvent::MOUSE_RELEASED, now, 0, x, y, 1, 1);
        return screen.dispatch(release);
    }
};

// --- step by step ---------------------------------------------------------------------------------------------

TEST_F(TaskScreenTest, SpaceShowsTheFramesInTurnAndTheLastOneCloses)
{
    // The progress state's own fade times: 1000 ms in and out.
    const auto screen = story("intro", threeFrames(""), {{"screen.fade.in", "1000"}, {"screen.fade.out", "1000"}});
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logged("BYSTEP"));
    EXPECT_EQ(showing(*screen), "f1");
    EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_SPACE));
    EXPECT_EQ(showing(*screen), "f2");
    EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_SPACE));
    EXPECT_EQ(showing(*screen), "f3");
    EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_SPACE));
    // 900 ms stops short of the 1000 ms fade-out and the 200 ms after it go past the end, so the
    // two checks enclose the moment of closing.
    runFor(900);
    EXPECT_FALSE(screen->closed()) << "fading out for 1000 ms";
    runFor(200);
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(doneMark("intro"), 1.0f);
    EXPECT_EQ(manager->top(), below);
}

TEST_F(TaskScreenTest, FrameThatMayNotBeSkipped)
{
    const auto screen = story("s", threeFrames(R"(skip.onclick="true")", R"(skip="false")"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_SPACE)) << "Space is taken all the same";
    EXPECT_TRUE(click(*screen));
    EXPECT_EQ(showing(*screen), "f1");
    EXPECT_FALSE(key(*screen, RELEASED, lumo::event::VK_ESCAPE)) << "Escape is not the player's key";
    EXPECT_EQ(showing(*screen), "f1");
    // Escape counts only with debug set, and the case of the value does not matter: "TRUE" works
    // here and "true" in NoFramesLeaves. It also steps past a frame that has skip="false".
    app->params["debug"] = "TRUE";
    EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_ESCAPE));
    EXPECT_EQ(showing(*screen), "f2");
}

TEST_F(TaskScreenTest, ClickWithoutSkipOnClickGoesToTheFrame)
{
    // The frame itself may be skipped by a click on it; a click beside it does nothing.
    const auto screen = story("s", threeFrames(""));
    ASSERT_NE(screen, nullptr);
    // The frame covers x 100 to 200 and y 100 to 150, so (600, 500) lies beside it, while click's
    // default point (150, 120) lies on it.
    click(*screen, 600, 500);
    EXPECT_EQ(showing(*screen), "f1");
}

TEST_F(TaskScreenTest, ReleaseSkipsWithSkipOnClick)
{
    const auto screen = story("s", threeFrames(R"(skip.onclick="true")"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(*screen, 600, 500)) << "anywhere";
    EXPECT_EQ(showing(*screen), "f2");
}

TEST_F(TaskScreenTest, NextFrameWaitsTheStep)
{
    const auto screen = story("s", threeFrames(R"(speech.step="400")"));
    ASSERT_NE(screen, nullptr);
    key(*screen, RELEASED, lumo::event::VK_SPACE);
    const auto second = frame(*screen, "f2");
    ASSERT_NE(second, nullptr);
    // 390 ms are 39 frames and leave some of the 400 ms step still to wait; the two frames after
    // them use it up.
    runFor(390);
    EXPECT_GT(second->getDelay(), 0);
    runFor(20);
    EXPECT_LE(second->getDelay(), 0) << "started 400 ms after the Space";
}

TEST_F(TaskScreenTest, FrameWhoseEventAdvancesStepsOnce)
{
    struct Case {
        const char* what;
        const char* first;
        bool space;
    };
    // Skipped by Space, the frame ends without its event; ending by its own time, its event is the one step.
    const Case cases[] = {
        {"skipped", R"(eventid="65286")", true},
        {"timed out", R"(eventid="65286" time="500")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first letter of what makes the story names "ss" and "st", so the two cases have
        // separate files and done marks.
        const auto screen = story(std::string("s") + c.what[0], threeFrames("", c.first));
        ASSERT_NE(screen, nullptr);
        if (c.space)
            key(*screen, RELEASED, lumo::event::VK_SPACE);
        // 700 ms take the second case past its time of 500. A frame that stepped twice, once for
        // its end and once for its event, would have brought up f3 by now.
        runFor(700);
        EXPECT_EQ(showing(*screen), "f2");
        // Clearing the stack takes the screen below the story with it, so a new one is opened for
        // the next case.
        manager->clear();
        below = open(std::make_shared<lumo::screen::XMLScreen>("screen/below.xml"));
    }
}

// --- self step ------------------------------------------------------------------------------------------------

TEST_F(TaskScreenTest, SelfStepAdvancesToTheNearestWaitingFrame)
{
    // The frame "soon" sits in a nested list, so the search for the nearest waiting frame has to
    // look deeper than the top level.
    const auto screen = story("s", R"(<list>
  <speech id="now" sound="snd/now.ogg"/>
  <list><speech id="soon" delay="500" sound="snd/soon.ogg"/></list>
  <speech id="late" delay="2000"/>
</list>)");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logged("SELF-STEP"));
    const auto soon = frame(*screen, "soon");
    const auto late = frame(*screen, "late");
    ASSERT_NE(soon, nullptr);
    ASSERT_NE(late, nullptr);
    // The delays are read after story() has already run some frames, so the test works with what
    // is left and not with 500 and 2000. With 480 and 1980 left, for example, the event must leave
    // "late" at 1500.
    const std::int32_t lateBefore = late->getDelay();
    const std::int32_t soonBefore = soon->getDelay();
    ASSERT_EQ(sounds(*screen, "snd/now.ogg").size(), 1U);
    const auto first = sounds(*screen, "snd/now.ogg")[0];
    EXPECT_TRUE(first->playing);

    EXPECT_TRUE(send(*screen, TaskScreen::EVENT_NEXT_FRAME));
    EXPECT_LE(soon->getDelay(), 0);
    EXPECT_EQ(late->getDelay(), lateBefore - soonBefore) << "advanced by what was left of 500 ms";
    EXPECT_FALSE(first->playing) << "the screen's sounds stop";
    ASSERT_EQ(sounds(*screen, "snd/soon.ogg").size(), 1U);
    EXPECT_TRUE(sounds(*screen, "snd/soon.ogg")[0]->playing) << "the frame that starts now keeps its sound";

    // The second event brings the last waiting frame to its start but does not close the story;
    // only the third finds nothing left to wait for.
    send(*screen, TaskScreen::EVENT_NEXT_FRAME);
    EXPECT_LE(late->getDelay(), 0);
    EXPECT_FALSE(screen->closed());
    send(*screen, TaskScreen::EVENT_NEXT_FRAME);
    EXPECT_TRUE(screen->closed()) << "nothing waits: the story leaves";
}

TEST_F(TaskScreenTest, NoFramesLeaves)
{
    struct Case {
        const char* what;
        const char* params;
        bool atStart;
    };
    const Case cases[] = {
        {"by step", R"(speech.bystep="true")", true},
        {"self step", "", false},
    };
    // Needed by the self step case, which has no frame to end it and is left by Escape.
    app->params["debug"] = "true";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto screen = story("empty", std::string("<list><param ") + c.params + "/></list>");
        ASSERT_NE(screen, nullptr);
        // By step, an empty story has already left by the time story() returns. In self step it
        // stays open, so only that case goes on to the keys below.
        if (c.atStart) {
            EXPECT_TRUE(screen->closed());
            continue;
        }
        EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_SPACE));
        click(*screen);
        EXPECT_FALSE(screen->closed()) << "Space and clicks do nothing";
        EXPECT_TRUE(key(*screen, RELEASED, lumo::event::VK_ESCAPE));
        EXPECT_TRUE(screen->closed());
    }
}

// --- scheduled sounds -----------------------------------------------------------------------------------------

TEST_F(TaskScreenTest, ScheduledSoundsPlayOnTimeAndStopOnClose)
{
    // countSounds says how many entries are read, from sound1 up. Each is a key and a delay in ms:
    // "b:1500" plays the file given by the parameter b, snd/b.ogg, after 1500 ms.
    const auto screen = story("s", R"(<list><param countSounds="3" sound1="a:0" sound2="b:1500" sound3="c"
        a="snd/a.ogg" b="snd/b.ogg" c="snd/c.ogg"/></list>)");
    ASSERT_NE(screen, nullptr);
    frames(1);
    EXPECT_EQ(sounds(*screen, "snd/a.ogg").size(), 1U) << "at once";
    runFor(1400);
    EXPECT_TRUE(sounds(*screen, "snd/b.ogg").empty());
    runFor(200);
    ASSERT_EQ(sounds(*screen, "snd/b.ogg").size(), 1U);
    // The long wait gives the entry without a delay every chance to play before the check that it
    // did not.
    runFor(3000);
    EXPECT_TRUE(sounds(*screen, "snd/c.ogg").empty()) << "an entry without a delay is skipped";
    const auto a = sounds(*screen, "snd/a.ogg")[0];
    const auto b = sounds(*screen, "snd/b.ogg")[0];
    EXPECT_TRUE(a->playing && b->playing);
    // The fade-out is 0 here, so the sounds must have stopped when close() returns, with no frame
    // run in between.
    screen->close();
    EXPECT_FALSE(a->playing);
    EXPECT_FALSE(b->playing);
}

TEST_F(TaskScreenTest, DelayThatIsNoNumberFailsTheBuild)
{
    // build() is called and not story(), because story() reports a failure of its own when no
    // screen comes back.
    const auto screen = build("s", R"(<list><param countSounds="1" sound1="b:x" b="snd/b.ogg"/></list>)");
    EXPECT_EQ(screen, nullptr) << "taken off the stack again";
    EXPECT_TRUE(log.text().find("NumberFormatException") != std::string::npos) << log.text();
    frames(2);
    EXPECT_EQ(manager->top(), below);
    EXPECT_EQ(doneMark("s"), 1.0f) << "a failed build is a way out too";
}

// --- moving the game ------------------------------------------------------------------------------------------

TEST_F(TaskScreenTest, EpisodeMovesOnTheMainThreadBeforeTheStoryStarts)
{
    // build() stops before the queue is drained, so the checks up to frames(2) see the built story
    // while the game has not moved yet.
    const auto screen = build("s", R"(<list><param episode="2" task="0"/></list>)");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(HOI1::getEpisode(), 1) << "nothing moves on the worker";
    EXPECT_FALSE(logged("Loaded episode 2"));
    EXPECT_FALSE(screen->started());
    frames(2);
    EXPECT_TRUE(screen->started());
    EXPECT_EQ(HOI1::getEpisode(), 2);
    EXPECT_TRUE(logged("Loaded episode 2"));
    // The task value runs one behind the file number: episode 2 starts at task 11, so 0 is raised
    // to 10, and value 10 loads task.11.xml.
    EXPECT_TRUE(logged("CLAMP TASK : 0 -> 10"));
    EXPECT_EQ(HOI1::task()->getXmlFile().value_or(""), "ho/tasks/task.11.xml");
    EXPECT_EQ(HOI1::get("task"), 10.0f);
}

TEST_F(TaskScreenTest, CurrentEpisodeIsNotReloadedButTheTaskIsClamped)
{
    const auto node = HOI1::episode();
    const auto screen = build("s", R"(<list><param episode="1" task="20"/></list>)");
    ASSERT_NE(screen, nullptr);
    frames(2);
    EXPECT_TRUE(logged("SKIPPED: already loaded"));
    // The same node as before shows that the episode's tree was kept and not loaded anew.
    EXPECT_EQ(HOI1::episode(), node);
    // Episode 1 ends at task 10, so the highest value is 9 and 20 is lowered to it.
    EXPECT_TRUE(logged("CLAMP TASK : 20 -> 9"));
    EXPECT_EQ(HOI1::get("task"), 9.0f);
}

// --- where the story leaves for -------------------------------------------------------------------------------

class TaskScreenLeavingTest : public TaskScreenTest {
protected:
    // The two scenes these tests open, locations 3 and 4, need a mission file each; an empty list
    // is enough to build them.
    void SetUp() override
    {
        TaskScreenTest::SetUp();
        for (int loc : {3, 4})
            source->add("game/ho/locations/loc" + std::to_string(loc) + "/mission1.xml", "<list/>");
    }

    // Leaves the scene as the only screen and also sets below to it, so a later check on below is
    // a check on the scene.
    std::shared_ptr<HOPlay> openScene(std::int32_t loc)
    {
        manager->clear();
        auto scene = open(std::make_shared<HOPlay>(loc, 1));
        below = scene;
        return scene;
    }

    // A story of one frame that plays a track, leaving by params; Space ends it.
    std::shared_ptr<TaskScreen> leave(const std::string& params)
    {
        // With a single frame, one Space is the last step and makes the story leave. The fades are
        // 0, so the returned story may be closed already; it is null when the build failed.
        auto screen = story("s", R"(<list><param speech.bystep="true" )" + params +
                                     R"(/><speech id="f1" track="music/story.ogg"/></list>)");
        if (screen)
            key(*screen, RELEASED, lumo::event::VK_SPACE);
        return screen;
    }

    std::shared_ptr<HOPlay> topScene() const { return std::dynamic_pointer_cast<HOPlay>(manager->top()); }
};

TEST_F(TaskScreenLeavingTest, PlayReturnsToTheOpenSceneOfThatLocation)
{
    const auto scene = openScene(3);
    // Only the difference is checked, so lines logged before the story do not matter. The text is
    // matched as the log spells it.
    const int before = count("UPADATE TASK");
    const auto screen = leave(R"(screen="play")");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(count("UPADATE TASK"), before + 1);
    EXPECT_TRUE(screen->closed());
    frames(2);
    EXPECT_EQ(manager->top(), scene) << "no new scene";
    EXPECT_EQ(manager->size(), 1);
}

TEST_F(TaskScreenLeavingTest, PlayOfAnotherLocationReplacesEveryScreen)
{
    const auto scene = openScene(3);
    const auto screen = leave(R"(screen="play" loc="4")");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(scene->closed());
    const auto made = topScene();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, scene);
    // The location comes from the story's parameters, the episode from the game's present state.
    EXPECT_EQ(made->getLoc(), 4);
    EXPECT_EQ(made->getEpisode(), 1);
    EXPECT_TRUE(made->started()) << "built with the loader";
    EXPECT_EQ(manager->size(), 1);
}

TEST_F(TaskScreenLeavingTest, MenuSavesTheEpisodeAloneAndOpensTheMainMenu)
{
    for (const char* value : {"menu", "Menu", "MENU"}) {
        SCOPED_TRACE(value);
        // One value goes into the episode and one into the task below it, so the storage shows
        // which of the two trees was saved.
        HOI1::episode()->get("seen")->set(5.0f);
        HOI1::task()->get("step")->set(7.0f);
        const auto screen = leave(std::string(R"(screen=")") + value + "\"");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(storage->read("ep1", "seen").value_or(""), "5.0");
        EXPECT_EQ(storage->read("ep1", "s.done").value_or(""), "1.0") << "the story is saved as seen";
        EXPECT_FALSE(storage->read("task", "step")) << "children are not saved";
        EXPECT_TRUE(below->closed());
        EXPECT_NE(std::dynamic_pointer_cast<RecordedMenu>(manager->top()), nullptr);
        EXPECT_EQ(manager->size(), 1);
        // The saved values and the mark are removed so that the next spelling cannot pass on what
        // this one stored.
        storage->deleteValue("ep1", "seen");
        storage->deleteValue("ep1", "s.done");
        HOI1::episode()->remove("s.done");
        // The recorded menu is now the only screen, and the next round expects it to be closed in
        // its turn.
        below = manager->top();
    }
}

TEST_F(TaskScreenLeavingTest, AnythingElseOpensTheMap)
{
    struct Case {
        const char* what;
        const char* params;
    };
    // The last: no scene to return to and no location, where a scene of location -1 would be made.
    const Case cases[] = {
        {"map", R"(screen="map")"},
        {"another value", R"(screen="elsewhere")"},
        {"play without a scene", R"(screen="play")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        below = open(std::make_shared<lumo::screen::XMLScreen>("screen/below.xml"));
        // The counter is shared by all recorded screens, so it starts at 0 for each case and must
        // end at exactly 1.
        Recorded::built() = 0;
        const auto screen = leave(c.params);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(below->closed());
        EXPECT_NE(std::dynamic_pointer_cast<RecordedMap>(manager->top()), nullptr);
        EXPECT_EQ(Recorded::built(), 1);
        EXPECT_EQ(manager->size(), 1);
        for (const auto& sound : sounds(*screen, "music/story.ogg"))
            EXPECT_FALSE(sound->playing) << "the tracks stop";
        // The loop above passes on an empty list as well, so this makes sure that the track was
        // played at all.
        EXPECT_FALSE(sounds(*screen, "music/story.ogg").empty());
    }
}

// The registration takes the place of the recorded menu from SetUp and must come before leave(),
// which asks for the menu.
TEST_F(TaskScreenLeavingTest, MenuThatCannotBeMadeOnlyClosesTheStory)
{
    // A name whose class makes no screen: Create logs and refuses it.
    lumo::engine::ScreenManager::RegisterScreen("game::marl::screens::Menu", typeid(lumo::xml::Attributes),
                                                [] { return std::make_shared<lumo::xml::Attributes>(); });
    const auto screen = leave(R"(screen="menu")");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(complaints().empty());
    EXPECT_TRUE(screen->closed());
    frames(2);
    // The screen below closes only when there is a new one to show; here it stays, so the stack
    // does not run empty and the game does not finish.
    EXPECT_FALSE(below->closed());
    EXPECT_EQ(manager->top(), below);
    EXPECT_FALSE(manager->finished());
}

TEST_F(TaskScreenLeavingTest, EveryWayOutMarksTheStoryDone)
{
    struct Case {
        const char* what;
        const char* params;
        int how; // 0: Space, 1: event 0, 2: every screen closed
    };
    const Case cases[] = {
        {"no screen", "", 0},
        {"play", R"(screen="play" loc="4")", 0},
        {"menu", R"(screen="menu")", 0},
        {"map", R"(screen="map")", 0},
        {"event 0", "", 1},
        {"all closed", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->clear();
        below = open(std::make_shared<lumo::screen::XMLScreen>("screen/below.xml"));
        // Whatever the case before left in the queue is handled first, so that a late done mark
        // cannot arrive after the remove below.
        frames(2);
        HOI1::episode()->remove("s.done");
        const auto screen = story("s", std::string(R"(<list><param speech.bystep="true" )") + c.params +
                                           R"(/><speech id="f1"/></list>)");
        ASSERT_NE(screen, nullptr);
        if (c.how == 0)
            key(*screen, RELEASED, lumo::event::VK_SPACE);
        else if (c.how == 1)
            send(*screen, 0);
        else
            manager->clear();
        frames(2);
        EXPECT_EQ(doneMark("s"), 1.0f);
    }
}

TEST_F(TaskScreenTest, QuitAndUnknownIds)
{
    const auto screen = story("s", threeFrames(""));
    ASSERT_NE(screen, nullptr);
    // The log is cleared before each id, so each check sees only the line written for its own
    // event.
    log.clear();
    EXPECT_FALSE(send(*screen, 4));
    EXPECT_TRUE(logged("LUMO : "));
    EXPECT_FALSE(manager->finished());
    log.clear();
    EXPECT_TRUE(send(*screen, -1));
    EXPECT_TRUE(logged("LUMO : "));
    EXPECT_TRUE(manager->finished());
}

} // namespace
} // namespace game::marl::screens::test
