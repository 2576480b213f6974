/*
 * Opens screens through switchTo with its flags false, so that init runs on a worker thread while
 * the test thread goes on with frames. A gated screen fulfils building from inside init and then
 * waits for gate, which lets a test look at the manager in the middle of a build; release followed
 * by joinWorkers brings both threads back in step. What the screens saw is read from a shared
 * journal whose take also empties it, so a check covers only the lines since the previous take.
 */
#include "lumo/engine/ScreenManager.h"

#include "ScriptedScreen.h"

#include "lumo/engine/Application.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Events.h"
#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/test/NullRender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using lumo::engine::ScreenManager;
using lumo::event::Events;
using lumo::test::screens::Journal;
using lumo::test::screens::ScriptedScreen;
using Lines = std::vector<std::string>;

// Screens opened without the loader are built on worker threads; the tests hold a worker at a gate inside the
// screen's init to look at the stack while it builds.
class ScreenManagerThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager and the event queue are process-wide, so both are emptied before the
        // instance for this test is fetched.
        ScreenManager::Reset();
        Events::getList().clear();
        manager = ScreenManager::getInstance();
    }

    void TearDown() override
    {
        // Workers use the fixture's promises and journal, so they have to finish before those
        // members are destroyed. A test that holds a worker at the gate must release it first, or
        // this join never returns.
        manager->joinWorkers();
        manager->clear();
        manager.reset();
        ScreenManager::Reset();
        Events::getList().clear();
    }

    std::shared_ptr<ScriptedScreen> screen(const std::string& name)
    {
        return std::make_shared<ScriptedScreen>(name, journal);
    }

    // A screen whose init announces itself and then waits until release is called.
    std::shared_ptr<ScriptedScreen> gated(const std::string& name)
    {
        auto result = screen(name);
        // A std::promise can be set once and hands out its future once, so a test can have one
        // screen waiting at this gate; a second would throw std::future_error.
        result->onInit = [this](ScriptedScreen&) {
            building.set_value();
            gate.get_future().wait();
        };
        return result;
    }

    void release() { gate.set_value(); }

    void frame()
    {
        now += 16;
        manager->updateTo(now);
    }

    // Declared first and so destroyed last; app below is a reference into it.
    lumo::test::InstalledServices services;
    const std::shared_ptr<lumo::test::FakeApplication>& app = services.app;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<ScreenManager> manager;
    std::promise<void> building;
    std::promise<void> gate;
    std::int64_t now = 1000;
};

TEST_F(ScreenManagerThreads, ThreadedOpenIsNeitherDrawnNorUpdatedBeforeItIsBuilt)
{
    auto a = screen("A");
    manager->switchTo(a);
    frame();
    frame();
    auto b = gated("B");
    app->clearLog();
    EXPECT_EQ(manager->switchTo(b, false, false, false), b) << "returns at once";
    // Without this wait "B init" could land anywhere among A's lines, and the order expected below
    // would not be stable.
    building.get_future().wait();
    EXPECT_EQ(manager->size(), 2);
    EXPECT_FALSE(b->visible());

    lumo::test::NullRender render;
    for (int i = 0; i < 3; ++i) {
        frame();
        manager->show(render);
    }
    release();
    // B's init has ended here, yet the journal holds no further line of B: the screen joins in
    // only with the next frame.
    manager->joinWorkers();
    EXPECT_EQ(journal->take(), (Lines{"A init", "A got GET(A)", "A update 16", "B init", "A show", "A update 16",
                                      "A show", "A update 16", "A show"}));
    EXPECT_EQ(app->log(), (Lines{"gc", "gc"})) << "no loading screen";

    frame();
    manager->show(render);
    // Shown and started on this thread, before the focus events are delivered.
    EXPECT_EQ(journal->take(),
              (Lines{"A got LOST(A)", "B got GET(B)", "B update 16", "A update 16", "A show", "B show"}));
    EXPECT_TRUE(b->started());
}

TEST_F(ScreenManagerThreads, FailedThreadedOpenIsLoggedAndLeavesTheStack)
{
    auto a = screen("A");
    manager->switchTo(a);
    lumo::test::LogCapture log;
    // With no player installed, opening B fails on the worker; the message looked for below shows
    // that this was the cause.
    lumo::engine::MediaPlayer::Reset();
    manager->switchTo(screen("B"), false, false, false);
    // The failure happens on another thread, so the stack and the log are settled only after the
    // join.
    manager->joinWorkers();
    EXPECT_EQ(manager->size(), 1);
    EXPECT_EQ(manager->top(), a);
    EXPECT_NE(log.text().find("[E] : ScreenManager"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("AudioPlayer not initialized"), std::string::npos) << log.text();
}

TEST_F(ScreenManagerThreads, ResetWaitsForTheWorker)
{
    auto a = screen("A");
    manager->switchTo(a);
    // Written by the resetting thread and read by the worker, hence atomic.
    std::atomic<bool> resetDone{false};
    auto b = screen("B");
    b->onInit = [&](ScriptedScreen&) {
        building.set_value();
        gate.get_future().wait();
        journal->add(resetDone ? "reset first" : "built first");
    };
    manager->switchTo(b, false, false, false);
    building.get_future().wait();
    manager.reset();
    std::thread resetter([&] {
        ScreenManager::Reset();
        resetDone = true;
    });
    release();
    resetter.join();
    EXPECT_EQ(journal->take(), (Lines{"A init", "B init", "built first"}));
    // TearDown calls through manager, which this test has emptied.
    manager = ScreenManager::getInstance();
}

} // namespace
