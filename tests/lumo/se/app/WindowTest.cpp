/*
 * Feeds hand-made SDL events to a Window and checks what comes out on its two routes. Mouse and
 * key input lands in the static event list, addressed to the screen manager, while window events
 * and shortcuts become tasks on the fake host's queue and show up in its call list once that queue
 * is drained. Size, enter and leave events change the shared Screens at once. The helpers turn
 * queued events into plain structs, so that a whole script compares with a table row.
 */
#include "lumo/se/app/Window.h"

#include "FakeHost.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/se/app/Screens.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lumo::se::app {
namespace {

using event::Events;
using event::KeyEvent;
using event::MouseEvent;
using event::VK_A;
using event::VK_CONTROL;
using event::VK_ENTER;
using event::VK_F;
using event::VK_TAB;
using event::VK_UNDEFINED;

// The event starts zeroed, so fields not set here, such as the window id, are 0. The click count
// is given by the caller because SDL reports it with the event.
SDL_Event button(bool down, int x, int y, Uint8 which, Uint8 clicks)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.x = x;
    e.button.y = y;
    e.button.button = which;
    e.button.clicks = clicks;
    return e;
}

// Takes a mask of the buttons held down, such as SDL_BUTTON_LMASK, not a button number. With a
// button held the move is queued at once as a drag (506); with 0 it waits for updateMouse.
SDL_Event motion(int x, int y, Uint32 buttons)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = buttons;
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, Uint16 mod)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds; the zeroed event supplies the
    // terminator. Longer text would be cut, possibly inside a UTF-8 sequence.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// Leaves data1 and data2 at 0, so a size event needs both filled in by the caller.
SDL_Event windowEvent(Uint8 which)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// A queued mouse event as id, position, click count, button and modifiers.
struct Mouse {
    std::int32_t id, x, y, clicks, button, modifiers;
    bool operator==(const Mouse&) const = default;
};

// Lets a failed comparison print readable entries. The stream is set back to decimal at the end,
// or the next entry's numbers would come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Mouse& m)
{
    return out << m.id << " (" << m.x << "," << m.y << ") clicks " << m.clicks << " button " << m.button << " mod 0x"
               << std::hex << m.modifiers << std::dec;
}

// A queued key event: in the tables 401 is a press, 400 a typed character and 402 a release. The
// character is one UTF-16 unit, so a character beyond U+FFFF takes two entries.
struct Key {
    std::int32_t id, code;
    char16_t ch;
    std::int32_t location, modifiers;
    bool operator==(const Key&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Key& k)
{
    // The character is cast because C++20 deletes the stream operator for char16_t; it prints as
    // its number.
    return out << k.id << " code " << k.code << " char " << static_cast<int>(k.ch) << " location " << k.location
               << " mod 0x" << std::hex << k.modifiers << std::dec;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ScreenManager::setScreenSize(800, 600);
        Events::getList().clear();
        screens = std::make_shared<Screens>(host);
        window = Window::Create(host, screens, "test");
        // Makes this window the host's current one; without it the events would be ignored like
        // those of a replaced window.
        host.setWindow(window);
    }

    // The list is static and would carry leftover events into the next test.
    void TearDown() override { Events::getList().clear(); }

    // Empties the list while reading it, so each script in a loop is compared with its own events
    // only. Each item must also be addressed to the screen manager.
    std::vector<std::shared_ptr<event::Event>> drainEvents()
    {
        std::vector<std::shared_ptr<event::Event>> out;
        while (Events::hasItems()) {
            auto item = Events::pop();
            EXPECT_EQ(item->handler, engine::ScreenManager::getInstance());
            out.push_back(item->event);
        }
        return out;
    }

    std::vector<Mouse> mice()
    {
        std::vector<Mouse> out;
        for (const auto& e : drainEvents()) {
            // The cast to a reference throws std::bad_cast if another kind of event was queued,
            // which fails the test rather than skipping the event.
            const auto& m = dynamic_cast<const MouseEvent&>(*e);
            out.push_back({m.getID(), m.getX(), m.getY(), m.getClickCount(), m.getButton(), m.getModifiers()});
        }
        return out;
    }

    std::vector<Key> keys()
    {
        std::vector<Key> out;
        for (const auto& e : drainEvents()) {
            const auto& k = dynamic_cast<const KeyEvent&>(*e);
            out.push_back({k.getID(), k.getKeyCode(), k.getKeyChar(), k.getKeyLocation(), k.getModifiers()});
        }
        return out;
    }

    test::FakeHost host;
    std::shared_ptr<Screens> screens;
    std::shared_ptr<Window> window;
};

struct MouseScript {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Mouse> expected;
};

// Positions are mapped back through the letterbox: window (640, 360) becomes ((640 - 160) / 1.2,
// 360 / 1.2) = (400, 300). A release queues 502 and then, if its press came before without a drag
// in between, a click (500) at the place of the release, even when that is far from the press.
TEST_F(WindowTest, MouseButtonsInLogicalCoordinates)
{
    screens->setSize(1280, 720); // bars of 160 pixels, scale 1.2
    const MouseScript scripts[] = {
        {"press and release: the release is also a click",
         {button(true, 160, 0, SDL_BUTTON_LEFT, 1), button(false, 160, 0, SDL_BUTTON_LEFT, 1)},
         {{501, 0, 0, 1, 1, 0x10}, {502, 0, 0, 1, 1, 0x10}, {500, 0, 0, 1, 1, 0x10}}},
        {"in the left bar",
         {button(true, 100, 300, SDL_BUTTON_LEFT, 1), button(false, 1119, 719, SDL_BUTTON_LEFT, 1)},
         {{501, -49, 250, 1, 1, 0x10}, {502, 799, 599, 1, 1, 0x10}, {500, 799, 599, 1, 1, 0x10}}},
        {"a drag in between: no click",
         {button(true, 160, 0, SDL_BUTTON_LEFT, 1), motion(640, 360, SDL_BUTTON_LMASK),
          button(false, 640, 360, SDL_BUTTON_LEFT, 1)},
         {{501, 0, 0, 1, 1, 0x10}, {506, 400, 300, 0, 0, 0x10}, {502, 400, 300, 1, 1, 0x10}}},
        {"double click",
         {button(true, 640, 360, SDL_BUTTON_LEFT, 2), button(false, 640, 360, SDL_BUTTON_LEFT, 2)},
         {{501, 400, 300, 2, 1, 0x10}, {502, 400, 300, 2, 1, 0x10}, {500, 400, 300, 2, 1, 0x10}}},
        {"right button",
         {button(true, 640, 360, SDL_BUTTON_RIGHT, 1), button(false, 640, 360, SDL_BUTTON_RIGHT, 1)},
         {{501, 400, 300, 1, 3, 0x04}, {502, 400, 300, 1, 3, 0x04}, {500, 400, 300, 1, 3, 0x04}}},
        {"a release without its press is no click",
         {button(false, 640, 360, SDL_BUTTON_MIDDLE, 1)},
         {{502, 400, 300, 1, 2, 0x08}}},
        {"plain moves wait for the frame", {motion(10, 10, 0), motion(20, 20, 0)}, {}},
    };
    // The scripts share one window, so button state carries over from row to row. The plain moves
    // come last because they leave a move pending, which a later updateMouse would deliver.
    for (const auto& script : scripts) {
        for (const auto& e : script.events)
            window->processEvent(e);
        EXPECT_EQ(mice(), script.expected) << script.name;
    }
}

TEST_F(WindowTest, MovesMergeIntoOneReusedEventPerFrame)
{
    // Ten moves, the last at (45, 90), which is the only position the merged event may report.
    for (int x = 0; x < 50; x += 5)
        window->processEvent(motion(x, 2 * x, 0));
    EXPECT_FALSE(Events::hasItems());
    window->updateMouse();
    const auto first = drainEvents();
    ASSERT_EQ(first.size(), 1U);
    const auto& moved = dynamic_cast<const MouseEvent&>(*first[0]);
    EXPECT_EQ(moved.getID(), MouseEvent::MOUSE_MOVED);
    EXPECT_EQ(moved.getX(), 45);
    EXPECT_EQ(moved.getY(), 90);
    EXPECT_EQ(moved.getSource(), window);

    window->updateMouse(); // no move since
    EXPECT_FALSE(Events::hasItems());

    // The vector first still owns the event, so the reference moved stays valid and shows the new
    // position after this update.
    window->processEvent(motion(7, 8, 0));
    window->updateMouse();
    const auto second = drainEvents();
    ASSERT_EQ(second.size(), 1U);
    EXPECT_EQ(second[0], first[0]); // the same event object, carrying the new position
    EXPECT_EQ(moved.getX(), 7);
    EXPECT_FALSE(moved.isConsumed());
}

struct KeyScript {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Key> expected;
};

// Letters are typed by SDL's text event, which carries no modifiers, hence 0 in its 400 entry.
// Enter and Tab get theirs from the press itself, as their scripts contain no text event. A key
// without a character reports 0xFFFF. In the UTF-8 row, C3 A9 gives 0xE9, E2 82 AC gives 0x20AC,
// and F0 9F 98 80 is U+1F600, split into the surrogates 0xD83D and 0xDE00.
TEST_F(WindowTest, KeysAndTypedText)
{
    const KeyScript scripts[] = {
        {"shifted letter, then its text",
         {key(true, SDLK_a, KMOD_LSHIFT), text("A"), key(false, SDLK_a, KMOD_LSHIFT)},
         {{401, VK_A, u'A', 1, 0x01}, {400, VK_UNDEFINED, u'A', 0, 0}, {402, VK_A, u'A', 1, 0x01}}},
        {"Enter types its control character",
         {key(true, SDLK_RETURN, KMOD_NONE), key(false, SDLK_RETURN, KMOD_NONE)},
         {{401, VK_ENTER, u'\n', 1, 0}, {400, VK_UNDEFINED, u'\n', 0, 0}, {402, VK_ENTER, u'\n', 1, 0}}},
        {"Tab reaches the engine",
         {key(true, SDLK_TAB, KMOD_LSHIFT)},
         {{401, VK_TAB, u'\t', 1, 0x01}, {400, VK_UNDEFINED, u'\t', 0, 0x01}}},
        {"right control", {key(true, SDLK_RCTRL, KMOD_RCTRL)}, {{401, VK_CONTROL, 0xFFFF, 3, 0x02}}},
        {"text beyond one unit",
         {text("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")},
         {{400, VK_UNDEFINED, 0xE9, 0, 0},
          {400, VK_UNDEFINED, 0x20AC, 0, 0},
          {400, VK_UNDEFINED, 0xD83D, 0, 0},
          {400, VK_UNDEFINED, 0xDE00, 0, 0}}},
        {"Ctrl+F: the press is queued, the release toggles full screen",
         {key(true, SDLK_f, KMOD_LCTRL), key(false, SDLK_f, KMOD_LCTRL)},
         {{401, VK_F, u'f', 1, 0x02}}},
        {"Ctrl+Shift+F toggles nothing", {key(false, SDLK_f, KMOD_LCTRL | KMOD_LSHIFT)}, {{402, VK_F, u'F', 1, 0x03}}},
    };
    for (const auto& script : scripts) {
        for (const auto& e : script.events)
            window->processEvent(e);
        EXPECT_EQ(keys(), script.expected) << script.name;
    }
    // Drained once after all the scripts: the single call proves that neither the press of Ctrl+F
    // nor the release of Ctrl+Shift+F asked for a toggle.
    host.queue.drain();
    EXPECT_EQ(host.calls(), std::vector<std::string>{"switchFullScreenMode"});
}

TEST_F(WindowTest, WindowEventsAreHandedToTheMainThread)
{
    for (const Uint8 which : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                              SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_CLOSE, SDL_WINDOWEVENT_MOVED})
        window->processEvent(windowEvent(which));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window->processEvent(quit);
    // Nothing may run inside processEvent; the calls appear, in the order of the events, only when
    // the queue is drained. The move event adds no call, and closing and quitting add one onClose
    // each.
    EXPECT_TRUE(host.calls().empty());
    host.queue.drain();
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"onDeactivate", "onMinimize", "onRestore", "onActivate",
                                                      "onClose", "onClose"}));
    EXPECT_FALSE(Events::hasItems());

    // Unlike the events above, leaving and entering take effect without a drain.
    window->processEvent(windowEvent(SDL_WINDOWEVENT_LEAVE));
    EXPECT_FALSE(screens->isCursorVisible());
    window->processEvent(windowEvent(SDL_WINDOWEVENT_ENTER));
    EXPECT_TRUE(screens->isCursorVisible());
}

// The fixture still holds the old window, so it is alive but no longer current. Its input must
// reach neither the event list nor the main queue.
TEST_F(WindowTest, EventsOfAnOldWindowAreIgnored)
{
    host.setWindow(Window::Create(host, screens, "next"));
    window->processEvent(button(true, 10, 10, SDL_BUTTON_LEFT, 1));
    window->processEvent(key(true, SDLK_a, KMOD_NONE));
    window->processEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(Events::hasItems());
    EXPECT_TRUE(host.queue.empty());
}

TEST_F(WindowTest, LayoutForAModeOrACentredWindow)
{
    // A 4:3 mode on a 5:4 screen: its pixels are stretched, the picture is fitted with bars above and below.
    EXPECT_FALSE(window->setMode(DisplayMode{1024, 768, 32, 60}, DisplayMode{1280, 1024, 32, 60}));
    // The desktop's 1280 / 1024 = 1.25 divided by the mode's 1024 / 768 = 1.333 gives 0.9375. The
    // width scales by 1.28 and the height by 1.28 × 0.9375 = 1.2, so the picture is 720 high and
    // (768 - 720) / 2 = 24 remains above it.
    EXPECT_FLOAT_EQ(window->getHRate(), 0.9375F);
    EXPECT_EQ(screens->getWidth(), 1024);
    EXPECT_EQ(screens->getDY(), 24);

    // A new window is centred on the desktop, the top inset counted in.
    auto next = Window::Create(host, screens, "next");
    next->setBorders({30, 8, 8, 8});
    // Only a window without a mode gets a place back. Here x is (1280 - 808) / 2 = 236 and y is
    // (1024 - 630) / 2 = 197.
    const auto place = next->setMode(std::nullopt, DisplayMode{1280, 1024, 32, 60});
    ASSERT_TRUE(place);
    EXPECT_EQ(place->x, 236);
    EXPECT_EQ(place->y, 197);
    EXPECT_FLOAT_EQ(next->getHRate(), 1.0F);
    EXPECT_EQ(screens->getWidth(), 800);
    EXPECT_TRUE(screens->xform().isIdentity());
}

struct SizeCase {
    const char* what;
    std::int32_t w, h;   // the size the window system gave
    std::int32_t dx, dy; // the letterbox bars
    std::int32_t x, y;   // a press there, in window pixels
    std::int32_t lx, ly; // reaches the engine here
};

// Full screen without a window manager: the window keeps another size than the 1280 × 720 mode asked for. The
// letterbox and the mouse mapping follow the size the window reports.
TEST_F(WindowTest, SizeTheWindowActuallyHasLaysOutTheLetterboxAndTheMouse)
{
    // The smaller of the two ratios decides the scale. At 1280 × 1024 it is 1280 / 800 = 1.6, so
    // the picture is 960 high with bars of 32, and a press at (640, 512) maps to (640 / 1.6, 480 /
    // 1.6) = (400, 300).
    const SizeCase cases[] = {
        {"narrower, logical height: bars left and right, unscaled", 1024, 600, 112, 0, 112, 0, 0, 0},
        {"the far corner of that picture", 1024, 600, 112, 0, 911, 599, 799, 599},
        {"twice the logical size: no bars", 1600, 1200, 0, 0, 1598, 1198, 799, 599},
        {"a 5:4 size: bars above and below, scaled by 1.6", 1280, 1024, 0, 32, 640, 512, 400, 300},
    };
    for (const auto& c : cases) {
        // Each round goes back to the full-screen mode first, whose bars are (1280 - 960) / 2 =
        // 160, so the values checked below can only come from the size event.
        ASSERT_FALSE(window->setMode(DisplayMode{1280, 720, 32, 60}, DisplayMode{1280, 720, 32, 60}));
        ASSERT_EQ(screens->getDX(), 160);
        SDL_Event resized = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
        resized.window.data1 = c.w;
        resized.window.data2 = c.h;
        window->processEvent(resized);
        EXPECT_EQ(screens->getWidth(), c.w) << c.what;
        EXPECT_EQ(screens->getHeight(), c.h) << c.what;
        EXPECT_EQ(screens->getDX(), c.dx) << c.what;
        EXPECT_EQ(screens->getDY(), c.dy) << c.what;
        window->processEvent(button(true, c.x, c.y, SDL_BUTTON_LEFT, 1));
        // Exactly one entry is expected, so this also shows that the size event itself queues
        // nothing for the engine.
        EXPECT_EQ(mice(), (std::vector<Mouse>{{501, c.lx, c.ly, 1, 1, 0x10}})) << c.what;
    }
    // A size event of a window that is no longer the current one changes nothing.
    host.setWindow(Window::Create(host, screens, "next"));
    SDL_Event resized = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    resized.window.data1 = 640;
    resized.window.data2 = 480;
    window->processEvent(resized);
    // Still the width from the last row of the table, not 640.
    EXPECT_EQ(screens->getWidth(), 1280);
}

struct DebugCase {
    const char* name;
    bool debug;
    SDL_Keycode key;
    bool pressed;
    std::size_t handedOver; // actions queued for the main thread
};

TEST_F(WindowTest, DebugKeysActOnTheMainThread)
{
    const DebugCase cases[] = {
        {"0 toggles the statistics", true, SDLK_0, true, 1},
        {"Q", true, SDLK_q, true, 1},
        {"T", true, SDLK_t, true, 1},
        {"F5 reloads", true, SDLK_F5, true, 1},
        {"F10 compares", true, SDLK_F10, true, 1},
        {"F11 switches", true, SDLK_F11, true, 1},
        {"released keys do nothing", true, SDLK_F5, false, 0},
        {"other keys", true, SDLK_w, true, 0},
        {"debug off", false, SDLK_F5, true, 0},
    };
    for (const auto& c : cases) {
        host.debug = c.debug;
        window->processEvent(key(c.pressed, c.key, KMOD_NONE));
        // The key itself is queued for the engine like any other.
        EXPECT_EQ(keys().size(), 1U) << c.name;
        // Draining in each round keeps the counts per key, and also runs the actions, whose
        // effects add up for the checks after the loop.
        EXPECT_EQ(host.queue.drain(), c.handedOver) << c.name;
    }
    // With no screen open the reload and the track skip find nothing to do; the two others are visible.
    EXPECT_EQ(host.calls(), std::vector<std::string>{"toggleDumpFPS"});
    EXPECT_FLOAT_EQ(screens->getAvgFDT(), 500.0F);
}

} // namespace
} // namespace lumo::se::app
