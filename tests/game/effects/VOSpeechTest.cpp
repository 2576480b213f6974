/*
 * Drives a speech frame through its life on a fake player and a hand-stepped clock: grow-in, stay,
 * shrink-out, event and removal. Most tests build their page with openFrame(), advance it with
 * runTo() and then look at the frame, its sound and the event ids that the recording screen wrote
 * down. The episode statistics live longer than a screen, so a test that opens several frames has
 * to reset what an earlier one left there. The last two tests use a frame without any screen.
 */
#include "game/effects/VOSpeech.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"
#include "game/screen/ShellStage.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/AttributeList.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/RecordingRender.h"
#include "lumo/vo/VOList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::effects::VOSpeech;
using lumo::event::KeyEvent;
using lumo::event::MouseEvent;
using Ids = std::vector<std::int32_t>;

constexpr const char* FILE_NAME = "screen/speech.xml";
constexpr std::int32_t FRAME_EVENT = 21;

// A screen that writes down the engine events that reach it.
class RecordingScreen : public lumo::screen::XMLScreen {
public:
    using XMLScreen::XMLScreen;

    // The id is noted before the base class sees the event, so it counts whether or not the screen
    // then handles it. Key and mouse input is not noted, which lets a test compare the whole list
    // with the one expected event.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (event->isLUMOEvent())
            processed.push_back(event->getID());
        return XMLScreen::process(event);
    }
    Ids processed;
};

// A speech frame "frame" at (400, 30) over a 40 × 20 picture, its event 21, the sound "hello" and the track
// "theme", with the frame's other attributes given by each test; its screen runs 25 ms frames from time 0.
class VOSpeechTest : public game::screen::test::ShellStage {
protected:
    // The statistics files are added before reload(), which needs them to build the episode. The
    // final assertion matters because done() uses the episode without a null check; when it fails,
    // gtest does not run the test body.
    void SetUp() override
    {
        ShellStage::SetUp();
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        game::marl::Game::Register();
        // The progress state at episode 1, task 0: the episode tree the frames mark themselves in.
        source->add("game/stats/game.xml", R"(<stats><init storage="game"/><values episode="1" task="0"/></stats>)");
        source->add("game/stats/bag.xml", R"(<stats><init storage="bag"/></stats>)");
        source->add("game/ho/episodes/ep1.xml",
                    R"(<stats><init storage="ep1"/><values task.first="1" task.last="10"/></stats>)");
        source->add("game/ho/tasks/task.1.xml", R"(<stats><init storage="task"/></stats>)");
        game::ho::game::HOI1::reload();
        ASSERT_TRUE(game::ho::game::HOI1::episode());
    }

    // The given attributes go inside the start tag of the speech element, so they must be written
    // as name="value" pairs. The clock goes back to 0 and one update is made at once, so the first
    // runTo(25) is already the second frame.
    void openFrame(const std::string& attributes)
    {
        source->add(FILE_NAME, R"(<list id="page"><speech id="frame" eventid="21" sound="hello" track="theme" )"
                               R"(ax="400" ay="30" )" +
                                   attributes +
                                   R"(><rect id="picture" aw="40" ah="20" fill="0xFFFF0000"/></speech></list>)");
        screen = open(std::make_shared<RecordingScreen>(FILE_NAME));
        frame = std::dynamic_pointer_cast<VOSpeech>(screen->getByName("frame"));
        ASSERT_TRUE(frame) << "the element \"speech\" makes a speech frame";
        now = 0;
        manager->updateTo(now);
    }

    // Steps in whole 25 ms frames, so the target should be a multiple of 25: runTo(110) from 100
    // would stop at 125. A time already reached makes no update.
    void runTo(std::int64_t time)
    {
        while (now < time) {
            now += 25;
            manager->updateTo(now);
        }
    }

    // The cast is unchecked and relies on SetUp() having installed the fake host player.
    lumo::test::FakeHostPlayer& player() { return static_cast<lumo::test::FakeHostPlayer&>(*screen->player()); }

    // Gives the first sound made from "hello", or null while there is none, so a frame must have
    // run before the result is used.
    std::shared_ptr<lumo::test::FakeSound> sound()
    {
        for (const auto& made : player().sounds()) {
            if (made->getSrc() == "hello")
                return made;
        }
        return nullptr;
    }

    // The key is the frame's name attribute plus ".done", so it has a meaning only for frames
    // opened with name="s1".
    static float done() { return game::ho::game::HOI1::episode()->get("s1.done")->get(); }

    // The test's own pointer keeps the frame alive after its removal, so its parent can still be
    // asked. The second half makes sure that the page finds this very frame.
    bool inContainer() const { return frame->getParent() != nullptr && screen->getByName("frame") == frame; }

    // The picture is the only rectangle on the page, so a fillRect in the log means that the frame
    // was drawn.
    bool frameDrawn()
    {
        lumo::test::RecordingRender render;
        screen->show(render);
        return render.logText().find("fillRect") != std::string::npos;
    }

    bool space() { return key(*screen, KeyEvent::KEY_RELEASED, lumo::event::VK_SPACE); }

    // The point (410, 35) is inside the picture, which covers x 400 to 440 and y 30 to 50. The
    // press comes before the release, as in a real click.
    void click()
    {
        for (const std::int32_t id : {MouseEvent::MOUSE_PRESSED, MouseEvent::MOUSE_RELEASED})
            screen->dispatch(std::make_shared<MouseEvent>(nullptr, id, 0, 0, 410, 35, 1));
    }

    std::shared_ptr<RecordingScreen> screen;
    std::shared_ptr<VOSpeech> frame;
    std::int64_t now = 0;
};

TEST_F(VOSpeechTest, GrowsInPlaysShrinksOutAndLeavesAfterItsTime)
{
    openFrame(R"(time="3000" in.time="150" out.time="150" name="s1")");
    runTo(25);
    ASSERT_TRUE(sound());
    EXPECT_EQ(sound()->count("START"), 1) << "the sound starts with the frame";
    ASSERT_TRUE(player().currentTrack());
    EXPECT_EQ(player().currentTrack()->getSrc(), "theme");
    EXPECT_TRUE(player().currentTrack()->playing);

    // The growth counts from the frame at 25, not from 0: (100 - 25) / 150 = 0.5.
    runTo(100);
    EXPECT_EQ(frame->getScale().x, 0.5f) << "75 ms into a grow-in of 150";
    // The stay ends at 3000 - 150 = 2850, but the frame at 2850 still shows full size and sound.
    // Hiding is first seen one frame later, at 2875.
    runTo(2850);
    EXPECT_EQ(frame->getScale().x, 1.0f);
    EXPECT_EQ(done(), 0.0f);
    EXPECT_GT(sound()->volume, 0.0f);

    runTo(2875);
    EXPECT_EQ(done(), 1.0f) << "marked as seen as soon as it begins to hide";
    EXPECT_EQ(sound()->volume, 0.0f);
    // Again 75 of 150 ms, now counted from 2875 and downwards, so the scale is back at one half.
    runTo(2950);
    EXPECT_TRUE(inContainer()) << "the shrink-out is part of the frame";
    EXPECT_TRUE(frame->visible());
    EXPECT_EQ(frame->getScale().x, 0.5f);
    EXPECT_TRUE(frameDrawn());

    // The shrink-out is over at 2875 + 150 = 3025, yet the event reaches the screen only with the
    // next frame.
    runTo(3025);
    EXPECT_TRUE(screen->processed.empty());
    runTo(3050);
    EXPECT_EQ(screen->processed, Ids{FRAME_EVENT}) << "two frames after 3000 ms";
    EXPECT_FALSE(inContainer()) << "an autokill frame leaves once its shrink-out is over";
}

TEST_F(VOSpeechTest, ClickAndSpaceSkipOnlyWhenAllowed)
{
    struct SkipCase {
        const char* what;
        bool bySpace;
        bool canSkip;
    };
    const SkipCase cases[] = {
        {"click", false, true},
        {"space", true, true},
        {"click, skip false", false, false},
        {"space, skip false", true, false},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.what);
        openFrame(std::string(R"(time="3000" name="s1" skip=")") + (c.canSkip ? "true" : "false") + "\"");
        // The episode outlives the screens, so without this the mark set by the first case would
        // still read 1 in the cases that must not skip.
        game::ho::game::HOI1::episode()->get("s1.done")->set(0.0f);
        runTo(500);
        // Taken before the input, so that the cases without a skip can show the volume is
        // unchanged.
        const float playing = sound()->volume;
        if (c.bySpace)
            EXPECT_TRUE(space()) << "Space is consumed whether or not it skips";
        else
            click();
        runTo(525);
        EXPECT_EQ(done(), c.canSkip ? 1.0f : 0.0f);
        EXPECT_EQ(sound()->volume, c.canSkip ? 0.0f : playing);
        // At 700 the default shrink-out must be over, while the 3000 ms of the frame are still far
        // off. An event here can only come from the skip.
        runTo(700);
        EXPECT_EQ(screen->processed, c.canSkip ? Ids{FRAME_EVENT} : Ids{});
        EXPECT_EQ(inContainer(), !c.canSkip);
        manager->clear();
    }
}

TEST_F(VOSpeechTest, TimeZeroStaysUntilSkipped)
{
    // A time of 0 means no limit: after 10000 ms the frame is still neither hidden nor finished,
    // and only the skip ends it.
    openFrame(R"(time="0")");
    runTo(10000);
    EXPECT_TRUE(inContainer());
    EXPECT_TRUE(frame->visible());
    EXPECT_FALSE(frame->finished());
    space();
    runTo(10200);
    EXPECT_EQ(screen->processed, Ids{FRAME_EVENT});
    EXPECT_FALSE(inContainer());
}

TEST_F(VOSpeechTest, WithoutShrinkOutTheEventIsQueuedAndTheFrameRemoved)
{
    openFrame(R"(time="0" out.time="0")");
    runTo(100);
    // With no shrink-out to wait for, the frame is marked deleted and disabled within this key
    // event. It stays in its container until the next update, which also delivers the queued
    // event.
    space();
    EXPECT_TRUE(screen->processed.empty()) << "queued, not dispatched";
    EXPECT_TRUE(frame->deleted());
    EXPECT_FALSE(frame->enabled());
    runTo(125);
    EXPECT_EQ(screen->processed, Ids{FRAME_EVENT}) << "delivered at the next drain";
    EXPECT_FALSE(inContainer());
}

TEST_F(VOSpeechTest, SkipSilencesTheSoundOrStopsThePlayerAsAsked)
{
    struct KillCase {
        const char* what;
        const char* attributes;
        bool silenced;
        bool mediaStopped;
    };
    // Silencing sets the volume to 0 and stopping adds a STOP to the log, so the two are checked
    // apart. The last case turns sound.kill off to show that player.kill alone stops the media and
    // leaves the volume as it was.
    const KillCase cases[] = {
        {"defaults: the sound silenced, not stopped", R"(time="0")", true, false},
        {"sound.kill false: untouched", R"(time="0" sound.kill="false")", false, false},
        {"player.kill: every medium stopped", R"(time="0" sound.kill="false" player.kill="true")", false, true},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.what);
        openFrame(c.attributes);
        runTo(100);
        const float playing = sound()->volume;
        space();
        runTo(125);
        EXPECT_EQ(sound()->volume, c.silenced ? 0.0f : playing);
        for (const auto& medium : player().sounds()) {
            SCOPED_TRACE(medium->getSrc());
            EXPECT_EQ(medium->count("STOP") > 0, c.mediaStopped);
        }
        manager->clear();
    }
}

TEST_F(VOSpeechTest, OutsideAScreenItWarnsAndShowsAnyway)
{
    auto alone = std::make_shared<VOSpeech>();
    const auto a = lumo::test::attributes({{"sound", "hello"}, {"in.time", "0"}});
    alone->init(a, nullptr);
    // Hidden first, so that being visible after the update is the work of the update and not just
    // the initial state.
    alone->hide();
    alone->update(25);
    EXPECT_TRUE(alone->visible());
    const std::vector<std::string> lines = complaints();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("no SCREEN - can not play sounds!"), std::string::npos);
}

TEST_F(VOSpeechTest, ASecondInitDoesNotStartTheFrameAgain)
{
    auto twice = std::make_shared<VOSpeech>();
    // With started="true" the frame starts during init(), so a second init() could add a second
    // grow-in task. The time must also stay 500 and not add up.
    const auto a = lumo::test::attributes({{"started", "true"}, {"time", "500"}});
    twice->init(a, nullptr);
    twice->init(a, nullptr);
    EXPECT_EQ(twice->getTasks().size(), 1) << "one grow-in";
    EXPECT_EQ(twice->getTime(), 500);
}

} // namespace
