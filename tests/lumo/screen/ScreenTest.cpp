#include "lumo/screen/Screen.h"

#include "../engine/ScriptedScreen.h"
#include "../vo/ContainerTestObjects.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/core/UpdateList.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/RecordingCursors.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

namespace {

using lumo::engine::ScreenManager;
using lumo::screen::Screen;
using lumo::test::FakeMediaPlayer;
using lumo::test::screens::Journal;
using lumo::test::screens::ScriptedScreen;
using Lines = std::vector<std::string>;

// A visual object that draws nothing, for tests that only need something the screen can hold and
// find again.
class Dot : public lumo::vo::VObject {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
};

// Receives an animation and records it: the steps are counted and the end is kept apart, so a test
// can tell an animation still waiting from one that has run out.
class Target : public lumo::core::Animated {
public:
    void animate(float) override { ++animated; }
    void finish() override { finished = true; }
    int animated = 0;
    bool finished = false;
};

// A manager counting its updates, to see whether a frame updated or only recorded the time.
class Counter : public lumo::core::Object, public lumo::core::Updatable {
public:
    bool update(std::int64_t) override
    {
        ++updates;
        return false;
    }
    int updates = 0;
};

class ScreenLife : public ::testing::Test {
protected:
    // The manager and the event list are shared by the whole process, so both are emptied before
    // the test takes its own manager instance.
    void SetUp() override
    {
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
        manager = ScreenManager::getInstance();
    }

    void TearDown() override
    {
        // The fixture's own reference goes first, so that it does not keep the old manager alive
        // past the reset.
        manager.reset();
        ScreenManager::Reset();
        lumo::event::Events::getList().clear();
    }

    // Built as the open task builds it, opened by the manager, but not on its stack.
    std::shared_ptr<ScriptedScreen> built(const std::string& name = "S")
    {
        auto screen = std::make_shared<ScriptedScreen>(name, journal);
        // The parent is what the screen treats as its opener. Tests that need another one, such as
        // a dialog over a screen, replace it afterwards.
        screen->setParent(manager);
        screen->init(std::make_shared<lumo::engine::DataRes>());
        return screen;
    }

    Lines calls(const std::shared_ptr<Screen>& screen)
    {
        return std::dynamic_pointer_cast<FakeMediaPlayer>(screen->player())->calls();
    }

    // Declared first because source below is a reference into it. Members are destroyed in reverse
    // order, so the services also outlive the journal and the manager.
    lumo::test::InstalledServices services;
    const std::shared_ptr<lumo::test::MemoryDataManager>& source = services.source;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<ScreenManager> manager;
};

TEST_F(ScreenLife, ConstructionNeedsAMediaPlayer)
{
    // The fixture has already installed a player, so it has to be taken away for this test.
    lumo::engine::MediaPlayer::Reset();
    lumo::test::LogCapture log;
    // Not made with built(), because init() is the call expected to throw and the screen must
    // still be there to be examined afterwards.
    auto screen = std::make_shared<ScriptedScreen>("S", journal);
    EXPECT_THROW(screen->init(std::make_shared<lumo::engine::DataRes>()), lumo::core::IllegalStateException);
    EXPECT_FALSE(screen->initialized());
    EXPECT_NE(log.text().find("AudioPlayer not initialized"), std::string::npos);
}

TEST_F(ScreenLife, PlayerCallsInOrder)
{
    auto screen = built();
    // Fetched before the calls, since destroy() leaves the screen without a player and the list
    // could no longer be read through it.
    const auto player = std::dynamic_pointer_cast<FakeMediaPlayer>(screen->player());
    screen->start();
    screen->pause(false);
    screen->resume();
    screen->pause();
    screen->resume();
    screen->stop();
    screen->clear();
    screen->destroy();
    // A new player counts as paused, so the first resume reaches it; pause(false) leaves it alone.
    EXPECT_EQ(player->calls(), (Lines{"start", "resume", "pause", "resume", "stop", "close", "destroy"}));
    EXPECT_FALSE(screen->initialized());
    EXPECT_TRUE(screen->closed());
    EXPECT_EQ(screen->player(), nullptr);
    EXPECT_EQ(screen->getDataRes(), nullptr);
}

TEST_F(ScreenLife, SetAutokillFalseLeavesItOn)
{
    auto screen = built();
    screen->setAutokill(false);
    EXPECT_TRUE(screen->autokill());
}

TEST_F(ScreenLife, FinishedOnceClosedAndItsPlayerHasNothingLeft)
{
    auto screen = built();
    EXPECT_FALSE(screen->finished());
    screen->close();
    EXPECT_TRUE(screen->finished());
}

struct RefusalCase {
    const char* why;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one puts a newly built screen into the state that must refuse the event.
    void (*prepare)(Screen&);
};

const RefusalCase refusalCases[] = {
    {"hidden", [](Screen& s) { s.hide(); }},
    {"disabled", [](Screen& s) { s.disable(); }},
    {"closed", [](Screen& s) { s.close(); }},
    {"opener gone", [](Screen& s) { s.setParent(std::make_shared<lumo::core::Object>()); }},
};

TEST_F(ScreenLife, RefusesEventsWhenHiddenDisabledOrClosed)
{
    for (const auto& c : refusalCases) {
        auto screen = built();
        c.prepare(*screen);
        EXPECT_FALSE(screen->dispatch(std::make_shared<lumo::event::LUMOEvent>(screen, Screen::EVENT_ID_EXIT)))
            << c.why;
        // The manager is the opener in the first three cases, so an exit event that slipped
        // through would have to show there.
        EXPECT_FALSE(manager->finished()) << c.why;
    }
}

TEST_F(ScreenLife, GetByNameFindsWhatGetByIDFinds)
{
    auto screen = built();
    auto dot = std::make_shared<Dot>();
    dot->setID("hero");
    screen->add(dot);
    EXPECT_EQ(screen->getByName("hero"), dot);
    // Numeric ids and names meet in the hash: an object given the id "hero" is found under the
    // hash of that string as well.
    EXPECT_EQ(screen->getByID(lumo::util::Utf8::hash("hero")), dot);
    EXPECT_EQ(screen->last(), dot);
    EXPECT_TRUE(screen->remove(dot));
    EXPECT_EQ(screen->getByName("hero"), nullptr);
}

TEST_F(ScreenLife, AddObjectSortsVisualObjectsAndTasks)
{
    auto screen = built();
    EXPECT_TRUE(screen->addObject(std::make_shared<Dot>()));
    EXPECT_TRUE(screen->addObject(std::make_shared<Counter>()));
    // A bare Object is neither drawable nor updatable, so it is turned down. The count below also
    // shows that the Dot did not end up among the tasks.
    EXPECT_FALSE(screen->addObject(std::make_shared<lumo::core::Object>()));
    EXPECT_EQ(screen->getTasks()->size(), 1);
}

TEST_F(ScreenLife, AnimateRunsAfterTheDelayAndReportsToTheScreen)
{
    auto screen = built();
    // Lets the scripted screen process event 42, so the journal shows the event being handled as
    // well as arriving.
    screen->handled.insert(42);
    auto target = std::make_shared<Target>();
    auto animator = screen->animate(1000, 500, std::make_shared<lumo::event::LUMOEvent>(screen, 42), target);
    EXPECT_EQ(screen->getTasks()->size(), 1);
    EXPECT_TRUE(animator->started());
    screen->start();
    // Drops whatever start() wrote, leaving only the lines of the two updates.
    journal->take();
    screen->update(400);
    EXPECT_EQ(target->animated, 0) << "still in the delay";
    // The updates add up to 1600, past the 1500 that the two times given to animate() make
    // together, so this single step leaves the delay and also reaches the end. The event comes
    // after the screen's own update line.
    screen->update(1200);
    EXPECT_TRUE(target->finished);
    EXPECT_EQ(journal->take(), (Lines{"S update 400", "S update 1200", "S got event 42", "S process 42"}));
}

TEST_F(ScreenLife, LoadOfAMissingFileFailsAndStillResetsTheClock)
{
    auto screen = built();
    auto counter = std::make_shared<Counter>();
    manager->addTask(counter);
    // The first call only records the time and the second, 16 later, is a real update, which is
    // why the counter stands at one.
    manager->updateTo(100);
    manager->updateTo(116);
    ASSERT_EQ(counter->updates, 1);
    // The load fails, yet the clock is reset as after a good one: the call at 132 is again a first
    // call, and the counter stays at one.
    EXPECT_FALSE(screen->load("missing.xml"));
    manager->updateTo(132);
    EXPECT_EQ(counter->updates, 1) << "the frame after a load only records the time";
}

TEST_F(ScreenLife, CloseWithAnEventTellsTheOpener)
{
    auto opener = built("A");
    auto dialog = built("D");
    dialog->setParent(opener);
    opener->handled.insert(3);
    // True because the opener handles event 3. The journal holds no line from "D": the event goes
    // to the opener, and the dialog then lets go of its parent.
    EXPECT_TRUE(dialog->close(std::make_shared<lumo::event::LUMOEvent>(dialog, 3)));
    EXPECT_EQ(journal->take(), (Lines{"A got event 3", "A process 3"}));
    EXPECT_EQ(dialog->getParent(), nullptr);
}

// --- cursors ---

using lumo::event::MouseEvent;
using lumo::test::cursors::InstalledCursors;

std::shared_ptr<MouseEvent> mouse(std::int32_t id, std::int32_t x, std::int32_t y)
{
    return std::make_shared<MouseEvent>(nullptr, id, 0, 0, x, y, 0);
}

std::shared_ptr<MouseEvent> move(std::int32_t x, std::int32_t y)
{
    return mouse(MouseEvent::MOUSE_MOVED, x, y);
}

// A screen with a cursor service. The cursor images lie in the folder "gfx", which only the screen's own
// resource context searches: a cursor that is shown was looked up there.
class ScreenCursor : public ScreenLife {
protected:
    std::shared_ptr<ScriptedScreen> screenWithGfx()
    {
        auto screen = built();
        // Added after built(), because init() is what gives the screen its resource context.
        screen->getDataRes()->addPath("gfx");
        return screen;
    }

    // A name no test has used, whose image (w × h) is in "gfx".
    std::string image(const std::string& base, std::int32_t w, std::int32_t h)
    {
        std::string name = InstalledCursors::fresh(base);
        // The image is stored with folder and extension but the bare name is returned, so showing
        // it depends on the search path.
        source->addImage("gfx/" + name + ".png", lumo::test::MemoryImage::create(w, h));
        return name;
    }

    // Belongs to this fixture only, so tests on ScreenLife run without a cursor service. It is
    // destroyed before the services of the base class.
    InstalledCursors cursors;
};

TEST_F(ScreenCursor, SetCursorShowsANameWithoutMakingItTheScreensCursor)
{
    auto screen = screenWithGfx();
    // The cursor log identifies an image by its size alone, so the two must differ: 3x3 is the
    // arrow, 5x7 the hand.
    const std::string arrow = image("arrow", 3, 3);
    const std::string hand = image("hand", 5, 7);

    screen->setDefaultCursor(arrow);
    screen->setCursor(hand);
    screen->setCursor(hand); // the name set last: the service is not asked again
    // Without an argument the screen's stored cursor is shown again. The hand set in between never
    // replaced that name.
    screen->setDefaultCursor();
    EXPECT_EQ(cursors->take(), (Lines{"setCursor 3x3", "setCursor 5x7", "setCursor 3x3"}));
    EXPECT_EQ(screen->getCursorRefName(), arrow);

    // An empty optional is not the same as no argument: it removes the stored name, and the later
    // call without an argument then falls back to the default cursor.
    screen->setDefaultCursor(std::nullopt);
    screen->setCursor(hand);
    screen->setDefaultCursor();
    EXPECT_EQ(cursors->take(), (Lines{"setDefaultCursor", "setCursor 5x7", "setDefaultCursor"}));
    EXPECT_EQ(screen->getCursorRefName(), std::nullopt);
}

TEST_F(ScreenCursor, AMissingImageIsShownAsNoCursor)
{
    auto screen = screenWithGfx();
    lumo::test::LogCapture log;
    screen->setDefaultCursor(InstalledCursors::fresh("nowhere"));
    // A failed lookup still reaches the service, as a null cursor, which is distinct from the
    // "setDefaultCursor" line of a screen that has no cursor name.
    EXPECT_EQ(cursors->take(), Lines{"setCursor null"});
}

// Turns the pointer into one to the base class. The lambdas below must return exactly the type
// named in RestoreCase, or they would not convert to its function pointer.
std::shared_ptr<lumo::event::Event> event(std::shared_ptr<lumo::event::Event> e)
{
    return e;
}

struct RestoreCase {
    const char* why;
    // A function instead of a finished event, so that the event is built when its case runs and
    // not during static initialization.
    std::shared_ptr<lumo::event::Event> (*event)();
    bool consumed;
    bool withOwnCursor;
    Lines shown;
};

// The pointer is off every object; an object had set its cursor before.
const RestoreCase restoreCases[] = {
    {"a move nobody took brings the screen's cursor back",
     [] { return event(move(50, 50)); },
     false,
     true,
     {"setCursor 3x3"}},
    {"and the default cursor for a screen without one",
     [] { return event(move(50, 50)); },
     false,
     false,
     {"setDefaultCursor"}},
    {"a press counts as much as a move",
     [] { return event(mouse(MouseEvent::MOUSE_PRESSED, 50, 50)); },
     false,
     true,
     {"setCursor 3x3"}},
    {"a consumed move leaves the cursor to whoever took it", [] { return event(move(50, 50)); }, true, true, {}},
    {"input that is not the mouse leaves the cursor",
     [] {
         return event(
             std::make_shared<lumo::event::KeyEvent>(nullptr, lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_A));
     },
     false,
     true,
     {}},
};

TEST_F(ScreenCursor, MouseEventsNobodyTookRestoreTheScreensCursor)
{
    for (const auto& c : restoreCases) {
        auto screen = screenWithGfx();
        if (c.withOwnCursor)
            screen->setDefaultCursor(image("arrow", 3, 3));
        // Stands for the object that changed the cursor earlier. Without it there would be nothing
        // to bring back.
        screen->setCursor(image("hand", 5, 7));
        cursors->take();
        auto event = c.event();
        if (c.consumed)
            event->consume();
        EXPECT_FALSE(screen->dispatch(event)) << c.why;
        EXPECT_EQ(cursors->take(), c.shown) << c.why;
    }
}

TEST_F(ScreenCursor, LeavingAnObjectWithItsOwnCursorBringsTheScreensBack)
{
    auto screen = screenWithGfx();
    screen->setDefaultCursor(image("arrow", 3, 3));
    // Hides the fixture's journal and is of another type: this one belongs to the widget.
    lumo::test::scene::Journal journal;
    auto widget = std::make_shared<lumo::test::scene::Widget>("W", journal, 10, 10, 0, 20, 20);
    widget->setCursor(image("hand", 5, 7));
    screen->add(widget);
    cursors->take();

    EXPECT_TRUE(screen->dispatch(move(15, 15)));
    EXPECT_EQ(cursors->take(), Lines{"setCursor 5x7"}) << "the object's cursor, from the screen's resources";
    // Nobody takes this move, yet the screen's cursor is not restored, because the pointer is
    // still over the widget. An untaken move is therefore not enough by itself.
    EXPECT_FALSE(screen->dispatch(move(16, 16)));
    EXPECT_EQ(cursors->take(), Lines{}) << "still over the object, which keeps the pointer";
    // Leaving, the object takes the move to drop its highlight; the next move is nobody's.
    EXPECT_TRUE(screen->dispatch(move(60, 60)));
    EXPECT_EQ(cursors->take(), Lines{});
    EXPECT_FALSE(screen->dispatch(move(61, 61)));
    EXPECT_EQ(cursors->take(), Lines{"setCursor 3x3"});
}

TEST_F(ScreenLife, WithoutACursorServiceNothingIsShownAndNothingFails)
{
    auto screen = built();
    EXPECT_NO_THROW(screen->setDefaultCursor(std::string("arrow")));
    EXPECT_NO_THROW(screen->setCursor(std::string("hand")));
    EXPECT_NO_THROW(screen->setDefaultCursor());
    EXPECT_FALSE(screen->dispatch(move(5, 5)));
    // The name is kept even though nothing could be shown, and setCursor() with "hand" did not
    // overwrite it.
    EXPECT_EQ(screen->getCursorRefName(), "arrow");
}

} // namespace
