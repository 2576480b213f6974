/*
 * Runs a stack of screens through its manager with a hand-driven clock. A test opens screens or
 * posts events, then runs frames; in a frame the manager drains the event queue, drops closed
 * screens and updates the rest. Scripted screens write what reaches them into one shared journal,
 * and taking the journal empties it, so an expectation covers what happened since the last take,
 * in order. The first frame after a switch just records the time, which is why many tests run two.
 * The manager and the queue are shared by the whole process and must be reset around each test.
 */
#include "lumo/engine/ScreenManager.h"

#include "ScriptedScreen.h"

#include "lumo/core/Exceptions.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Events.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/NullRender.h"
#include "lumo/test/RecordingCursors.h"

#include <gtest/gtest.h>

namespace {

using lumo::engine::ScreenManager;
using lumo::event::Events;
using lumo::screen::Screen;
using lumo::test::FakeMediaPlayer;
using lumo::test::screens::Journal;
using lumo::test::screens::ScriptedScreen;
using Lines = std::vector<std::string>;

// A screen class that cannot be made, and a class that is not a screen, for the registry of names.
class Throwing : public Screen {
public:
    // Fails in the constructor, so creating it by name meets the exception before there is any
    // object.
    Throwing() { throw lumo::core::IllegalStateException(std::string("cannot be made")); }
    void init() override {}
};

// Can be made under its registered name, but the result is no Screen and must be refused.
class NotAScreen : public lumo::core::Object {};

// A valid screen that is not an XMLScreen and so has no file to take.
class Plain : public Screen {
public:
    void init() override {}
};

std::vector<std::string> callsOf(const std::shared_ptr<Screen>& screen)
{
    // Works for screens that were built while the fake player was installed: the cast gives null
    // for any other player. The calls belong to this screen alone, since each screen has its own
    // player.
    return std::dynamic_pointer_cast<FakeMediaPlayer>(screen->player())->calls();
}

// A fresh manager, queue, media player and host application for every test, all taken down again after it.
class ScreenManagerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenManager::Reset();
        // Events left in the shared queue by another test would otherwise be delivered in this
        // test's first drain.
        Events::getList().clear();
        manager = ScreenManager::getInstance();
    }

    void TearDown() override
    {
        // The screens are closed while the manager still exists. The fixture then lets go of its
        // own reference, so that it does not keep the old manager alive past the reset. The queue
        // is cleared last, to catch whatever the closing left in it.
        manager->clear();
        manager.reset();
        ScreenManager::Reset();
        Events::getList().clear();
    }

    std::shared_ptr<ScriptedScreen> screen(const std::string& name)
    {
        return std::make_shared<ScriptedScreen>(name, journal);
    }

    // Opened with the loader, and two frames run so that its focus event is delivered and the clock runs.
    std::shared_ptr<ScriptedScreen> opened(const std::string& name, const std::shared_ptr<Screen>& opener = nullptr,
                                           bool modalInput = false, bool modalUpdate = false)
    {
        auto result = screen(name);
        // A screen opened by another has that screen as its parent: unhandled events climb to it,
        // and it is dropped together with its opener. Without an opener the parent is the manager.
        if (opener)
            opener->open(result, modalInput, modalUpdate, true);
        else
            manager->switchTo(result, modalInput, modalUpdate, true);
        // The first frame records the time and leaves the focus event queued; the second delivers
        // it and updates by 16 ms.
        frame();
        frame();
        // Discards the entries of the opening, so the caller starts with an empty journal.
        journal->take();
        return result;
    }

    // The next frame, 16 ms after the last.
    void frame()
    {
        now += 16;
        manager->updateTo(now);
    }

    // Declared before the two references below, which point into it, so it is built before them
    // and destroyed after them.
    lumo::test::InstalledServices services;
    const std::shared_ptr<FakeMediaPlayer>& player = services.player;
    const std::shared_ptr<lumo::test::FakeApplication>& app = services.app;
    // Is neither a screen nor an event handler. As a source it causes no screen to be skipped, and
    // as a target it leaves an item without a handler.
    std::shared_ptr<lumo::core::Object> anyone = std::make_shared<lumo::core::Object>();
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<ScreenManager> manager;
    std::int64_t now = 1000;
};

TEST_F(ScreenManagerScenario, OpenAndClose)
{
    auto a = screen("A");
    EXPECT_EQ(manager->switchTo(a), a);
    // One gc comes before the build and one after it; a failed build, tested further down, logs
    // just the first.
    EXPECT_EQ(app->log(), (Lines{"startLoader", "gc", "gc", "stopLoader"}));
    // The screen is initialized inside the switch and does not wait for a frame.
    EXPECT_EQ(journal->take(), Lines{"A init"});
    EXPECT_TRUE(a->visible());
    EXPECT_TRUE(a->started());
    EXPECT_EQ(a->getParent(), manager);

    frame(); // only records the time: the focus event stays queued
    EXPECT_EQ(journal->take(), Lines{});
    frame();
    EXPECT_EQ(journal->take(), (Lines{"A got GET(A)", "A update 16"}));

    Events::post(std::make_shared<lumo::event::LUMOEvent>(a, Screen::EVENT_ID_CLOSE), a);
    frame();
    // The close event is drained and the screen dropped within one frame, before the updates, so
    // no "A update" follows.
    EXPECT_EQ(journal->take(), Lines{"A got event 0"});
    EXPECT_EQ(manager->size(), 0);
    // A stack that runs empty in an update finishes the manager, while clearing it by hand does
    // not.
    EXPECT_TRUE(manager->finished());
    EXPECT_EQ(callsOf(a), (Lines{"start", "stop"}));
    EXPECT_EQ(manager->switchTo(screen("B")), nullptr) << "nothing opens once finished";
}

TEST_F(ScreenManagerScenario, DialogIsDroppedWithItsOpenerAndFocusFollowsEachDrop)
{
    auto a = opened("A");
    auto b = opened("B", a);
    auto c = opened("C", b);
    ASSERT_EQ(manager->size(), 3);

    // Only B is closed here; C has to go because its opener is closed. Both drops happen in one
    // frame, before the updates.
    b->close();
    frame();
    // C goes first (its opener is closed), the new top B is told; then B goes and A is told.
    EXPECT_EQ(journal->take(), (Lines{"B got GET(B)", "A got GET(A)", "A update 16"}));
    EXPECT_EQ(manager->size(), 1);
    EXPECT_EQ(manager->top(), a);
    EXPECT_FALSE(manager->finished());
}

struct ModalInputCase {
    bool modalInput;
    // Being modal for input holds back the mouse event alone: A is still updated in both rows.
    Lines seen;
};

const ModalInputCase modalInputCases[] = {
    {true, {"B got mouse 501", "B update 16", "A update 16"}},
    {false, {"B got mouse 501", "A got mouse 501", "B update 16", "A update 16"}},
};

TEST_F(ScreenManagerScenario, ModalForInputKeepsInputFromTheScreensBelow)
{
    for (const auto& c : modalInputCases) {
        // Takes away the screens of the row before, so that A and B are the whole stack.
        manager->reset();
        auto a = opened("A");
        auto b = opened("B", a, c.modalInput, false);
        Events::post(
            std::make_shared<lumo::event::MouseEvent>(anyone, lumo::event::MouseEvent::MOUSE_PRESSED, 0, 0, 10, 10, 1),
            manager);
        // Engine events that reach the manager end there, refused.
        Events::post(std::make_shared<lumo::event::LUMOEvent>(anyone, 7), manager);
        // The manager hands the mouse event to the screens from the top down, so B sees it before
        // A.
        frame();
        EXPECT_EQ(journal->take(), c.seen) << "modal input " << c.modalInput;
        // No screen handles the release, so the result depends on B's modality alone.
        EXPECT_EQ(manager->dispatch(std::make_shared<lumo::event::MouseEvent>(
                      anyone, lumo::event::MouseEvent::MOUSE_RELEASED, 0, 0, 10, 10, 1)),
                  c.modalInput)
            << "a modal screen reports what nobody handled as handled";
        journal->take();
    }
}

// A modal dialog that has closed stays on the stack until the next update, but it no longer keeps input from
// the screens below: the click reaches the screen under it at once.
TEST_F(ScreenManagerScenario, AClosedModalDialogStillOnTheStackLetsInputThrough)
{
    auto a = opened("A");
    auto b = opened("B", a, true, false);
    // Closing marks the screen and leaves it on the stack, as the size below shows.
    b->close();
    ASSERT_EQ(manager->size(), 2);
    EXPECT_FALSE(manager->dispatch(
        std::make_shared<lumo::event::MouseEvent>(anyone, lumo::event::MouseEvent::MOUSE_PRESSED, 0, 0, 10, 10, 1)));
    // B is still the top screen but gets nothing, because input passes over a closed screen.
    EXPECT_EQ(journal->take(), Lines{"A got mouse 501"});
}

TEST_F(ScreenManagerScenario, InputSkipsItsSourceScreen)
{
    auto a = opened("A");
    auto b = opened("B", a);
    // B is both the top screen and the event's source. It is passed over and the search goes on
    // with A, which does not handle the event either, hence the false.
    EXPECT_FALSE(manager->dispatch(
        std::make_shared<lumo::event::MouseEvent>(b, lumo::event::MouseEvent::MOUSE_MOVED, 0, 0, 1, 1, 0)));
    EXPECT_EQ(journal->take(), Lines{"A got mouse 503"});
}

TEST_F(ScreenManagerScenario, ModalForUpdatesStillDrawsTheScreensBelow)
{
    auto a = opened("A");
    auto b = opened("B", a, false, true);
    frame();
    lumo::test::NullRender render;
    // Drawing ignores the modality and runs from the bottom up, so the top screen is painted over
    // those below it. Updates stop at B.
    manager->show(render);
    EXPECT_EQ(journal->take(), (Lines{"B update 16", "A show", "B show"}));
}

TEST_F(ScreenManagerScenario, FirstFrameAfterASwitchOnlyRecordsTheTime)
{
    auto a = screen("A");
    manager->switchTo(a);
    manager->updateTo(5000);
    EXPECT_EQ(journal->take(), Lines{"A init"});
    EXPECT_TRUE(Events::hasItems()) << "the queue waits for the next frame";
    // No time has passed since the recorded 5000, so the focus event is delivered but no update of
    // 0 ms is made.
    manager->updateTo(5000);
    EXPECT_EQ(journal->take(), Lines{"A got GET(A)"}) << "the same time drains but does not update";
    // 5000 ms have passed, but a screen is given 100 at most.
    manager->updateTo(10000);
    EXPECT_EQ(journal->take(), Lines{"A update 100"}) << "a long stall is clamped";
    // The clock stands at the real 10000 and not at the clamped 5100, so the cut-off time is not
    // made up later: the next step is 10.
    manager->updateTo(10010);
    EXPECT_EQ(journal->take(), Lines{"A update 10"});
}

TEST_F(ScreenManagerScenario, SwitchDuringAFrameKeepsTheClockReset)
{
    auto a = opened("A");
    auto b = screen("B");
    // Makes A accept event 9, so that its process handler runs and opens B in the middle of the
    // drain.
    a->handled.insert(9);
    a->onProcess = [&](ScriptedScreen& self, std::int32_t) { self.open(b); };
    Events::post(std::make_shared<lumo::event::LUMOEvent>(a, 9), a);
    // The length of this frame's step is not affected by the switch: both screens, the new one
    // included, still get 16 ms.
    frame();
    // What the handlers post while the queue drains is delivered in the same drain.
    EXPECT_EQ(journal->take(), (Lines{"A got event 9", "A process 9", "B init", "A got LOST(A)", "B got GET(B)",
                                      "A got GET(B)", "B update 16", "A update 16"}));
    now += 5000; // the building took long: none of it may reach the screens
    // This frame just records the time. Without the reset, the 5000 ms would arrive as a clamped
    // step of 100.
    manager->updateTo(now);
    EXPECT_EQ(journal->take(), Lines{});
    frame();
    EXPECT_EQ(journal->take(), (Lines{"B update 16", "A update 16"}));
}

struct EngineIdCase {
    std::int32_t id;
    // What dispatch must return. An exit finishes the manager but leaves the screen itself open;
    // an id that nobody handles climbs to the manager and is refused.
    bool handled;
    bool closed;
    bool finished;
};

const EngineIdCase engineIdCases[] = {
    {Screen::EVENT_ID_CLOSE, true, true, false},
    {Screen::EVENT_ID_EXIT, true, false, true},
    {5, false, false, false},
};

TEST_F(ScreenManagerScenario, EngineEventsCloseAndExit)
{
    for (const auto& c : engineIdCases) {
        // Must also undo the finished state that the exit row leaves, or the next screen could not
        // be opened.
        manager->reset();
        auto a = opened("A");
        // Dispatched directly and not through the queue, so no update runs and the screen stays on
        // the stack.
        EXPECT_EQ(a->dispatch(std::make_shared<lumo::event::LUMOEvent>(a, c.id)), c.handled) << c.id;
        EXPECT_EQ(a->closed(), c.closed) << c.id;
        EXPECT_EQ(manager->finished(), c.finished) << c.id;
        EXPECT_EQ(manager->size(), 1) << "dropped only by the next update";
        // A focus event's type 0 is no close request.
        EXPECT_FALSE(a->process(std::make_shared<lumo::event::FocusEvent>(a, lumo::event::FocusEvent::LOST)));
        journal->take();
    }
}

TEST_F(ScreenManagerScenario, UnhandledEngineEventClimbsToTheOpener)
{
    auto a = opened("A");
    auto b = opened("B", a);
    a->handled.insert(5);
    // B does not handle 5, so the event climbs to its parent A, which does.
    EXPECT_TRUE(b->dispatch(std::make_shared<lumo::event::LUMOEvent>(b, 5)));
    // Closing with an event hands that event to the opener without B seeing it. The result is true
    // although A does not handle 6. This gives the first "A got event 6" in the journal, and the
    // dispatch below gives the second.
    EXPECT_TRUE(b->close(std::make_shared<lumo::event::LUMOEvent>(b, 6)));
    EXPECT_FALSE(a->dispatch(std::make_shared<lumo::event::LUMOEvent>(a, 6))) << "ends refused at the manager";
    EXPECT_EQ(journal->take(),
              (Lines{"B got event 5", "A got event 5", "A process 5", "A got event 6", "A got event 6"}));
}

TEST_F(ScreenManagerScenario, BackToClosesWhatItTakesOff)
{
    auto a = opened("A");
    auto b = opened("B", a);
    auto c = opened("C", b);
    // No frame runs before the journal is read: the focus events are delivered within this call,
    // from the top screen downwards.
    EXPECT_TRUE(manager->backTo(a));
    // Each focus event that a screen does not take climbs to its openers.
    EXPECT_EQ(journal->take(), (Lines{"C got LOST(C)", "B got LOST(C)", "A got LOST(C)", "B got LOST(B)",
                                      "A got LOST(B)", "A got GET(A)"}));
    EXPECT_EQ(manager->size(), 1);
    for (const auto& gone : {b, c}) {
        EXPECT_TRUE(gone->closed()) << gone->name;
        EXPECT_EQ(callsOf(gone).back(), "stop") << gone->name << ": its music must end with it";
    }
    EXPECT_FALSE(a->closed());

    // With no match to stop at, the search takes off every screen, A included, and reports false.
    EXPECT_FALSE(manager->backTo(screen("D"))) << "a screen not on the stack";
    EXPECT_EQ(manager->size(), 0);
    EXPECT_TRUE(a->closed());
}

TEST_F(ScreenManagerScenario, BackToClassStopsAtTheFirstScreenOfThatClass)
{
    auto a = opened("A");
    auto x = std::make_shared<lumo::screen::XMLScreen>();
    manager->switchTo(x);
    auto b = opened("B", x);
    // Looks through the stack without changing it, so B is still on top for the call below to take
    // off.
    EXPECT_EQ(manager->findScreenByClass<lumo::screen::XMLScreen>(), x);
    EXPECT_TRUE(manager->backTo<lumo::screen::XMLScreen>());
    EXPECT_EQ(manager->top(), x);
    EXPECT_TRUE(b->closed());
    EXPECT_FALSE(manager->backTo<Plain>());
}

TEST_F(ScreenManagerScenario, FailedOpenLeavesNoTrace)
{
    auto a = opened("A");
    lumo::test::LogCapture log;
    lumo::engine::MediaPlayer::Reset(); // a screen cannot be built without a media player
    // Drops the loader entries left by opening A.
    app->clearLog();
    // The screen object can be made without a player; the failure comes when it is opened and
    // built.
    auto b = screen("B");
    EXPECT_THROW(a->open(b), lumo::core::IllegalStateException);
    EXPECT_EQ(manager->size(), 1);
    EXPECT_EQ(manager->top(), a);
    EXPECT_FALSE(b->initialized());
    EXPECT_EQ(app->log(), (Lines{"startLoader", "gc", "stopLoader"})) << "the loading screen always stops";

    // Puts the player back, so that the next failure comes from the screen's own init.
    lumo::engine::MediaPlayer::Init(player);
    auto c = screen("C");
    // Runs after init has written to the journal, which is why "C init" appears below although the
    // screen is not kept.
    c->onInit = [](ScriptedScreen&) { throw lumo::core::NumberFormatException(std::string("bad")); };
    EXPECT_THROW(a->open(c), lumo::core::NumberFormatException);
    EXPECT_EQ(manager->size(), 1);
    EXPECT_TRUE(c->closed());
    // The screen is closed after the failure, which stops its music although it was never started.
    EXPECT_EQ(callsOf(c), Lines{"stop"});
    // Two frames are needed for A's update: the first one just records the time again.
    frame();
    frame();
    EXPECT_EQ(journal->take(), (Lines{"C init", "A update 16"})) << "no focus events for either";
}

TEST_F(ScreenManagerScenario, ScreenThatClosesWhileBuildingIsRemovedWithoutFocusEvents)
{
    auto a = opened("A");
    auto b = screen("B");
    b->onInit = [](ScriptedScreen& self) { self.close(); };
    a->open(b);
    // A screen that closed itself during init is already gone when open returns, without waiting
    // for an update.
    EXPECT_EQ(manager->size(), 1);
    frame();
    frame();
    EXPECT_EQ(journal->take(), (Lines{"B init", "A update 16"}));
}

TEST_F(ScreenManagerScenario, PauseAndResumeFollowTheTopScreen)
{
    auto a = opened("A");
    // The pause is passed on to the top screen and its player; the resume continues that player
    // and does not start it anew.
    manager->pause();
    EXPECT_TRUE(manager->paused());
    EXPECT_FALSE(a->started());
    manager->resume();
    EXPECT_TRUE(a->started());
    // This frame just records the time, so the length of a pause cannot reach the screens as a
    // step.
    frame();
    EXPECT_EQ(journal->take(), Lines{}) << "resume resets the clock";
    EXPECT_EQ(callsOf(a), (Lines{"start", "pause", "resume"}));
}

TEST_F(ScreenManagerScenario, ClearClosesEveryScreenBottomFirst)
{
    auto a = opened("A");
    auto b = opened("B", a);
    // Closes the screens at once, without an update. The manager is not finished by it and can
    // open screens again.
    manager->clear();
    EXPECT_EQ(manager->size(), 0);
    EXPECT_TRUE(a->closed());
    EXPECT_TRUE(b->closed());
    EXPECT_FALSE(manager->finished());
}

TEST_F(ScreenManagerScenario, QueuedItemsWithoutHandlerReachTheManager)
{
    auto a = opened("A");
    // The target cannot handle events, so the item goes to the manager, which offers it to the
    // screens like any other input.
    Events::post(
        std::make_shared<lumo::event::MouseEvent>(anyone, lumo::event::MouseEvent::MOUSE_PRESSED, 0, 0, 1, 1, 1),
        anyone);
    frame();
    EXPECT_EQ(journal->take(), (Lines{"A got mouse 501", "A update 16"}));
}

// --- screens by name -------------------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    const std::type_info* type; // the class expected, or null for a failure
    // The file the screen must have been given. It is compared for an XMLScreen alone.
    std::optional<std::string> file;
};

// The '#' counts before the suffix: "test::Plain#a.xml" ends in .xml and still makes a Plain.
// Without a '#', a name ending in .xml makes an XMLScreen for that file. Anything after a second
// '#' is dropped.
const NameCase nameCases[] = {
    {"menu.xml", &typeid(lumo::screen::XMLScreen), "menu.xml"},
    {"lumo::screen::XMLScreen", &typeid(lumo::screen::XMLScreen), std::nullopt},
    {"lumo::screen::XMLScreen#a.xml", &typeid(lumo::screen::XMLScreen), "a.xml"},
    {"lumo::screen::XMLScreen#a.xml#ignored", &typeid(lumo::screen::XMLScreen), "a.xml"},
    {"test::Plain#a.xml", &typeid(Plain), std::nullopt},
    {"MENU.XML", nullptr, std::nullopt}, // the suffix test is case-sensitive
    {"test::Nowhere", nullptr, std::nullopt},
    {"test::NotAScreen", nullptr, std::nullopt},
    {"test::Throwing", nullptr, std::nullopt},
};

TEST_F(ScreenManagerScenario, CreateByName)
{
    ScreenManager::RegisterScreen<Plain>("test::Plain");
    ScreenManager::RegisterScreen<NotAScreen>("test::NotAScreen");
    ScreenManager::RegisterScreen<Throwing>("test::Throwing");
    for (const auto& c : nameCases) {
        lumo::test::LogCapture log;
        // Each failure, the throwing constructor included, comes back as null with an error in the
        // log; no exception reaches the caller.
        const std::shared_ptr<Screen> made = ScreenManager::Create(c.name);
        if (c.type == nullptr) {
            EXPECT_EQ(made, nullptr) << c.name;
            EXPECT_NE(log.text().find("[E]"), std::string::npos) << c.name;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.name;
        // A reference to the object, so that typeid yields the class actually made and not the
        // declared Screen.
        const auto& madeScreen = *made;
        EXPECT_EQ(typeid(madeScreen), *c.type) << c.name;
        if (auto* xml = dynamic_cast<lumo::screen::XMLScreen*>(made.get())) {
            EXPECT_EQ(xml->getInitXML(), c.file) << c.name;
        }
        EXPECT_NE(log.text().find("get  "), std::string::npos) << c.name;
    }
}

TEST_F(ScreenManagerScenario, SwitchByNameReusesAMatchingTop)
{
    // The screen files are missing from the installed source: the screens stay empty.
    lumo::test::LogCapture log;
    // The first flag allows the top screen to be reused if it matches the name.
    const auto first = manager->switchTo("menu.xml", true, false, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->switchTo("menu.xml", true, false, true), first);
    EXPECT_NE(log.text().find("return TOP "), std::string::npos);
    // The name differs from that of the top, so a new screen opens in spite of the flag.
    const auto other = manager->switchTo("other.xml", true, false, true);
    EXPECT_NE(other, first);
    EXPECT_EQ(manager->switchTo("other.xml", false, false, true) == other, false) << "without reuseTop: a new one";
    EXPECT_EQ(manager->switchTo("test::Nowhere", true, false, true), nullptr);
}

// --- dirty rectangle ---------------------------------------------------------------------------------------------

TEST_F(ScreenManagerScenario, DirtyRectangleCollectsTheMarkedAreas)
{
    EXPECT_FALSE(manager->invalidated());
    manager->invalidate(10, 10, 5, 5);
    manager->invalidate(lumo::geom::Rectangle(0, 20, 2, 2));
    // The first area covers x 10 to 15 and y 10 to 15, the second x 0 to 2 and y 20 to 22. The
    // smallest rectangle around both runs from (0, 10) to (15, 22), so it is 15 wide and 12 high.
    EXPECT_TRUE(manager->getDirtyRect().equals(lumo::geom::Rectangle(0, 10, 15, 12)));
    manager->validate();
    EXPECT_FALSE(manager->invalidated());
    // Validating sets the size to zero and keeps the corner.
    EXPECT_TRUE(manager->getDirtyRect().equals(lumo::geom::Rectangle(0, 10, 0, 0)));
}

// --- the cursor of a screen file ---------------------------------------------------------------------------------

struct ScreenFileCursorCase {
    const char* why;
    // NAME stands for a cursor name no test has used; the images NAME.png (4×5) and NAME_big.png (6×7) are in "gfx".
    const char* file;
    // What the cursors must have recorded. The two images differ in size, so the numbers tell
    // which one was used.
    const char* shown;
    bool named; // the screen's cursor is NAME afterwards
};

const ScreenFileCursorCase screenFileCursorCases[] = {
    {"the parameter names the cursor, found on the screen's own search path",
     R"(<list><res path="gfx"/><param cursor="NAME"/></list>)", "setCursor 4x5", true},
    {"a definition of the screen file describes it",
     R"(<list><res path="gfx"/><ref.NAME src="NAME_big.png"/><param cursor="NAME"/></list>)", "setCursor 6x7", true},
    {"the parameter in any case of its element", R"(<list><res path="gfx"/><PARAM cursor="NAME"/></list>)",
     "setCursor 4x5", true},
    {"no parameter: the default cursor", R"(<list><res path="gfx"/></list>)", "setDefaultCursor", false},
    {"a file that is not found: the default cursor", nullptr, "setDefaultCursor", false},
};

TEST_F(ScreenManagerScenario, AScreenFileSetsItsCursorWhenTheScreenIsBuilt)
{
    const auto& source = services.source;
    lumo::test::LogCapture log;
    for (const auto& c : screenFileCursorCases) {
        lumo::test::cursors::InstalledCursors cursors;
        // A new name for each row, so a cursor made in an earlier row cannot answer for this one.
        const std::string name = lumo::test::cursors::InstalledCursors::fresh("c");
        source->addImage("gfx/" + name + ".png", lumo::test::MemoryImage::create(4, 5));
        source->addImage("gfx/" + name + "_big.png", lumo::test::MemoryImage::create(6, 7));
        // In the last row the images are there and just the screen file is left out.
        if (c.file != nullptr) {
            std::string xml = c.file;
            // Each search begins at the front again, so the loop ends only because the fresh name
            // does not itself contain NAME.
            for (std::size_t at; (at = xml.find("NAME")) != std::string::npos;)
                xml.replace(at, 4, name);
            source->add(name + ".xml", xml);
        }
        auto screen = std::make_shared<lumo::screen::XMLScreen>(name + ".xml");
        manager->switchTo(screen, false, false, true);
        // Read before any frame runs, so the cursor must have been set during the switch itself.
        EXPECT_EQ(cursors->take(), Lines{c.shown}) << c.why;
        EXPECT_EQ(screen->getCursorRefName(), c.named ? std::optional<std::string>(name) : std::nullopt) << c.why;
        manager->clear();
        // Neither the clearing nor this frame on an empty stack finishes the manager, so the next
        // row can open its screen.
        frame();
    }
}

} // namespace
