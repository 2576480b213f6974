#include "lumo/se/app/EventThread.h"

#include "FakeHost.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/se/app/Display.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace lumo::se::app {
namespace {

using event::Events;

// Waits up to two seconds for the condition, which another thread makes true.
template <class F>
bool eventually(F condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The platform's own event, pushed from this thread, travels through the event thread's translation into the
// engine's queue; a redraw is presented in the window; the first layout's activation waits for the main thread.
TEST(EventThreadThreads, PlatformEventsReachTheEngineQueue)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::ScreenManager::setScreenSize(800, 600);
    Events::getList().clear();
    test::FakeHost host;
    EventThread events(host);
    events.start();
    Display display(host, events);
    display.initDisplay();
    display.setFullscreen(false);
    display.createWindow();
    const auto window = display.getWindow();
    ASSERT_TRUE(window);
    host.setWindow(window);
    ASSERT_NE(window->nativeId(), 0U);
    EXPECT_FALSE(display.isFullScreen());
    EXPECT_EQ(window->getScreens()->getWidth(), 800);

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = window->nativeId();
    press.button.button = SDL_BUTTON_LEFT;
    press.button.clicks = 1;
    press.button.x = 100;
    press.button.y = 120;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    ASSERT_TRUE(eventually([] { return Events::hasItems(); }));
    const auto item = Events::pop();
    const auto& pressed = dynamic_cast<const event::MouseEvent&>(*item->event);
    EXPECT_EQ(pressed.getID(), event::MouseEvent::MOUSE_PRESSED);
    EXPECT_EQ(pressed.getX(), 100);
    EXPECT_EQ(pressed.getY(), 120);
    EXPECT_EQ(pressed.getSource(), window);
    EXPECT_EQ(item->handler, engine::ScreenManager::getInstance());

    const auto before = events.presented();
    EXPECT_TRUE(window->getScreens()->redraw(true));
    EXPECT_GT(events.presented(), before);

    EXPECT_TRUE(host.calls().empty() || host.calls() == std::vector<std::string>{"setCursor"});
    host.queue.drain();
    const auto calls = host.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "onActivate"), calls.end());
    EXPECT_TRUE(host.allOnOwnThread());

    display.closeWindow();
    EXPECT_FALSE(display.getWindow());
    events.stop();
    EXPECT_FALSE(events.running());
    Events::getList().clear();
}

// Before start-up has a window: Ctrl+C (the platform's quit) is kept as a close request for the main thread's
// first turn, and a request that fails with any exception leaves the thread running.
TEST(EventThreadThreads, WithoutAWindowQuitIsKeptAndFailuresAreLogged)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    test::FakeHost host;
    EventThread events(host);
    events.start();
    events.post([] { throw std::runtime_error("not a failure of the engine's kinds"); });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    ASSERT_TRUE(eventually([&] { return !host.queue.empty(); }));
    EXPECT_TRUE(host.calls().empty()); // nothing ran on the event thread itself
    host.queue.drain();
    EXPECT_EQ(host.calls(), std::vector<std::string>{"onClose"});
    EXPECT_TRUE(host.allOnOwnThread());
    EXPECT_TRUE(events.running());
    bool ran = false;
    events.call([&ran] { ran = true; });
    EXPECT_TRUE(ran);
    events.stop();
}

TEST(EventThreadThreads, FullScreenOnTheDesktopMode)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::ScreenManager::setScreenSize(800, 600);
    test::FakeHost host;
    EventThread events(host);
    events.start();
    Display display(host, events);
    display.initDisplay();
    // A virtual display has one mode, the desktop's, and it is the one chosen.
    ASSERT_TRUE(display.getFsMode());
    EXPECT_EQ(*display.getFsMode(), display.getWndMode());
    display.setFullscreen(true);
    display.createWindow();
    host.setWindow(display.getWindow());
    EXPECT_TRUE(display.isFullScreen());
    const auto& screens = *display.getWindow()->getScreens();
    EXPECT_EQ(screens.getWidth(), display.getWndMode().width);

    EXPECT_TRUE(display.setFullScreen(false));
    host.setWindow(display.getWindow());
    EXPECT_FALSE(display.isFullScreen());
    EXPECT_EQ(display.getWindow()->getScreens()->getWidth(), 800);
    // The surface outlives the windows.
    EXPECT_EQ(display.getWindow()->getScreens().get(), &screens);
    display.closeWindow();
    events.stop();
    host.queue.drain();
}

TEST(EventThreadThreads, ADesktopNoLargerThanTheScreenForcesFullScreen)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    test::FakeHost host;
    EventThread events(host);
    events.start();
    Display display(host, events);
    const DisplayMode desktop = events.desktopMode();
    engine::ScreenManager::setScreenSize(desktop.width, desktop.height);
    display.initDisplay();
    EXPECT_FALSE(display.isWindowModeSupported());
    display.setFullscreen(false);
    display.createWindow();
    EXPECT_TRUE(display.fullscreen());
    EXPECT_TRUE(display.isFullScreen());
    display.closeWindow();
    events.stop();
    engine::ScreenManager::setScreenSize(800, 600);
    host.queue.drain();
}

} // namespace
} // namespace lumo::se::app
