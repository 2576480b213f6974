/*
 * Turns SDL events into engine input events and host actions. processEvent takes the screen
 * manager's lock, offers the event to an open text entry first, and otherwise hands it to the
 * translator for its type. Mouse positions are stored as one packed word, which queueMouse reads
 * for buttons and drags and updateMouse reads for plain moves. Work for the host is posted to its
 * main queue, while size and cursor changes go straight to the screens object.
 */
#include "lumo/se/app/Window.h"

#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/se/app/DebugKeys.h"
#include "lumo/se/app/Edit.h"
#include "lumo/se/app/Host.h"
#include "lumo/se/app/KeyTranslation.h"
#include "lumo/se/app/MainQueue.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/TexturePresenter.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"

#include <SDL.h>

#include <chrono>
#include <mutex>
#include <utility>

namespace lumo::se::app {

namespace {

using event::KeyEvent;
using event::MouseEvent;

// Wall-clock milliseconds since the epoch, so the value can jump when the system clock is set.
std::int64_t when()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The casts to unsigned keep a negative y from spreading its sign bits into x's half: (1, -1)
// becomes 0x00000001FFFFFFFF, and xOf and yOf give back 1 and -1.
std::uint64_t pack(std::int32_t x, std::int32_t y)
{
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

std::int32_t xOf(std::uint64_t p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p >> 32));
}

std::int32_t yOf(std::uint64_t p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p));
}

// A logical coordinate rounds half up and then truncates toward zero: -50 + 0.5 gives -49.
std::int32_t logical(float v)
{
    return util::Numeric::toInt(v + 0.5F);
}

} // namespace

// The move event starts without a source, because shared_from_this cannot be used until a
// shared_ptr owns the window. Create fills it in, so windows are to be made through Create.
Window::Window(Host& host, std::shared_ptr<Screens> vscreens, std::string title)
    : host(host), vscreens(std::move(vscreens)), title(std::move(title)),
      ME(std::make_shared<MouseEvent>(nullptr, MouseEvent::MOUSE_MOVED, 0, 0, 0, 0, 0))
{}

// Defined here, where TexturePresenter is a complete type; the header only declares it, and the
// unique_ptr in Native needs the full type to delete it.
Window::~Window() = default;

std::shared_ptr<Window> Window::Create(Host& host, std::shared_ptr<Screens> vscreens, std::string title)
{
    auto window = std::make_shared<Window>(host, std::move(vscreens), std::move(title));
    window->ME->setSource(window);
    return window;
}

// The left and top insets are kept apart as tlX and tlY for the centring in setMode, so they count
// only for a setMode call made afterwards.
void Window::setBorders(const Insets& insets)
{
    borders = insets;
    tlX = insets.left;
    tlY = insets.top;
}

// Each getter loads the packed word by itself, so calling getMX and then getMY can mix two moves.
// That cannot happen on the event thread, which does the writing; other threads should load
// position once, as updateMouse does.
std::int32_t Window::getMX() const
{
    return xOf(position.load());
}

std::int32_t Window::getMY() const
{
    return yOf(position.load());
}

std::optional<geom::Point> Window::setMode(const std::optional<DisplayMode>& fullScreen, const DisplayMode& desktop)
{
    mode = fullScreen;
    std::int32_t w = engine::ScreenManager::getScreenWidth();
    std::int32_t h = engine::ScreenManager::getScreenHeight();
    std::optional<geom::Point> place;
    if (fullScreen) {
        w = fullScreen->width;
        h = fullScreen->height;
        hrate = DisplayMode::heightRate(desktop, *fullScreen);
        lumo::core::Log::note(*this, "MODE (" + std::to_string(w) + "x" + std::to_string(h) +
                                         ") HRATE=" + util::Numeric::shortestText(hrate));
    } else {
        // With a 1920x1080 desktop, an 800x600 window and insets of 4 left and 24 top, x = (1920 -
        // 800 - 4) / 2 = 558 and y = (1080 - 600 - 24) / 2 = 228. A window larger than the desktop
        // gets a negative position.
        const std::int32_t x = (desktop.width - w - tlX) / 2;
        const std::int32_t y = (desktop.height - h - tlY) / 2;
        lumo::core::Log::note(*this, "POS (" + std::to_string(x) + "," + std::to_string(y) + ")");
        place = geom::Point(x, y);
    }
    vscreens->setSize(w, h, hrate);
    return place;
}

void Window::takeSize(std::int32_t w, std::int32_t h)
{
    // An empty size would leave no usable transform, and an unchanged one needs no new layout.
    if (w <= 0 || h <= 0 || (w == vscreens->getWidth() && h == vscreens->getHeight()))
        return;
    vscreens->setSize(w, h, hrate);
}

void Window::processEvent(const SDL_Event& event)
{
    if (host.getWindow().get() != this)
        return;
    const auto manager = engine::ScreenManager::getInstance();
    // Held from here to the end, so the text entry check, the translation and the posting happen
    // as one step for other holders of the lock.
    std::lock_guard guard(manager->lock());
    if (routeToEdit(event))
        return;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        window(event);
        break;
    case SDL_QUIT: {
        // The task captures the host and not this window, so it does not depend on the window
        // still existing when the main thread runs it. The host must outlive the queue's tasks.
        Host* owner = &host;
        host.mainQueue().post([owner] { owner->onClose(); });
        break;
    }
    case SDL_MOUSEMOTION:
        mouseMotion(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouseButton(event, true);
        break;
    case SDL_MOUSEBUTTONUP:
        mouseButton(event, false);
        break;
    case SDL_KEYDOWN:
        key(event, true);
        break;
    case SDL_KEYUP:
        key(event, false);
        break;
    case SDL_TEXTINPUT:
        text(event);
        break;
    default:
        break;
    }
}

void Window::window(const SDL_Event& event)
{
    Host* owner = &host;
    MainQueue& queue = host.mainQueue();
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        queue.post([owner] { owner->onClose(); });
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        queue.post([owner] { owner->onMinimize(); });
        break;
    case SDL_WINDOWEVENT_RESTORED:
        queue.post([owner] { owner->onRestore(); });
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        queue.post([owner] { owner->onActivate(); });
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        queue.post([owner] { owner->onDeactivate(); });
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Sent by SDL for size changes made by the user and by the program alike; data1 is the
        // width and data2 the height.
        takeSize(event.window.data1, event.window.data2);
        break;
    case SDL_WINDOWEVENT_ENTER:
        vscreens->setCursorVisible(true);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        vscreens->setCursorVisible(false);
        break;
    default:
        break;
    }
}

// Returns true when the entry took the event, which ends its handling. The mouse position is
// recorded before that, so the cursor drawn by updateMouse keeps following the mouse even over the
// field.
bool Window::routeToEdit(const SDL_Event& event)
{
    const auto open = vscreens->getEdit();
    if (!open)
        return false;
    if (event.type == SDL_MOUSEMOTION)
        setPosition(event.motion.x, event.motion.y);
    else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        setPosition(event.button.x, event.button.y);
    return open->processEvent(event);
}

void Window::setPosition(std::int32_t x, std::int32_t y)
{
    // The platform reports positions in the content area already: the frame's insets are not part of them.
    position = pack(x, y);
}

// Reads the recorded position, so callers must call setPosition first. A new event object is made
// for each call, unlike the reused move event, since several of these may wait in the queue
// together.
void Window::queueMouse(std::int32_t id, std::int32_t modifiers, std::int32_t clickCount, std::int32_t button)
{
    const auto p = vscreens->btranslate(static_cast<float>(getMX()), static_cast<float>(getMY()));
    auto queued = std::make_shared<MouseEvent>(shared_from_this(), id, when(), modifiers, logical(p.x), logical(p.y),
                                               clickCount, button);
    event::Events::post(queued, engine::ScreenManager::getInstance());
}

void Window::mouseMotion(const SDL_Event& event)
{
    setPosition(event.motion.x, event.motion.y);
    const std::uint32_t buttons = event.motion.state;
    if (buttons == 0)
        return; // a plain move: updateMouse queues it with the frame
    // One motion event with a button held is enough to cancel the click, however short the
    // distance.
    clickable.fill(false);
    const std::int32_t modifiers =
        KeyTranslation::modifiers(static_cast<std::uint16_t>(SDL_GetModState())) | KeyTranslation::buttonsMask(buttons);
    queueMouse(MouseEvent::MOUSE_DRAGGED, modifiers, 0, 0);
}

void Window::mouseButton(const SDL_Event& event, bool pressed)
{
    setPosition(event.button.x, event.button.y);
    const std::int32_t button = event.button.button;
    const std::int32_t modifiers =
        KeyTranslation::modifiers(static_cast<std::uint16_t>(SDL_GetModState())) | KeyTranslation::buttonMask(button);
    const std::int32_t clicks = event.button.clicks;
    // Slot 0 stands for buttons outside the array: button 3 uses slot 3, button 9 falls to slot 0.
    // A press never sets slot 0, so such buttons give presses and releases but no clicks.
    const auto slot = static_cast<std::size_t>(button) < clickable.size() ? static_cast<std::size_t>(button) : 0;
    if (pressed) {
        // A press outside an open text entry commits it silently before the press reaches the engine.
        if (const auto open = vscreens->getEdit())
            open->closeSilently();
        clickable[slot] = slot != 0;
        queueMouse(MouseEvent::MOUSE_PRESSED, modifiers, clicks, button);
        return;
    }
    // The release is posted before the click, so a handler sees pressed, released, clicked in that
    // order.
    queueMouse(MouseEvent::MOUSE_RELEASED, modifiers, clicks, button);
    // The platform reports no clicks: a release of a button pressed without a drag in between is one.
    if (clickable[slot])
        queueMouse(MouseEvent::MOUSE_CLICKED, modifiers, clicks, button);
    clickable[slot] = false;
}

void Window::key(const SDL_Event& event, bool pressed)
{
    const std::int32_t sym = event.key.keysym.sym;
    const auto mod = event.key.keysym.mod;
    const std::int32_t modifiers = KeyTranslation::modifiers(mod);
    const std::int32_t id = pressed ? KeyEvent::KEY_PRESSED : KeyEvent::KEY_RELEASED;
    const std::int64_t time = when();
    auto translated = std::make_shared<KeyEvent>(shared_from_this(), id, time, modifiers, KeyTranslation::keyCode(sym),
                                                 KeyTranslation::keyChar(sym, mod), KeyTranslation::keyLocation(sym));
    DebugKeys::process(host, *vscreens, *translated);
    // Acts on the release, and only when Ctrl is the sole modifier bit, so Ctrl+Shift+F goes on to
    // the engine. The return keeps this release from the engine, although the press before it was
    // posted as usual.
    if (!pressed && translated->getKeyCode() == event::VK_F && modifiers == event::InputEvent::CTRL_MASK) {
        lumo::core::Log::note(*this, "CTRL-F");
        Host* owner = &host;
        host.mainQueue().post([owner] { owner->switchFullScreenMode(); });
        return;
    }
    const auto manager = engine::ScreenManager::getInstance();
    event::Events::post(translated, manager);
    // SDL sends no text input for control characters such as Enter or Backspace, so their typed
    // event is made here, after the press and with the same time. Printable characters get theirs
    // in text.
    if (pressed && KeyTranslation::typesControlChar(sym)) {
        event::Events::post(std::make_shared<KeyEvent>(shared_from_this(), KeyEvent::KEY_TYPED, time, modifiers, 0,
                                                       translated->getKeyChar(), KeyEvent::KEY_LOCATION_UNKNOWN),
                            manager);
    }
}

void Window::text(const SDL_Event& event)
{
    const std::int32_t modifiers = KeyTranslation::modifiers(static_cast<std::uint16_t>(SDL_GetModState()));
    const std::int64_t time = when();
    const auto manager = engine::ScreenManager::getInstance();
    // One typed event per UTF-16 unit, as the key character holds one unit.
    const std::string_view typed(event.text.text);
    std::size_t pos = 0;
    while (pos < typed.size()) {
        // decode moves pos past the character it read; the loop relies on that to end.
        char32_t c = util::Utf8::decode(typed, pos);
        char16_t units[2] = {static_cast<char16_t>(c), 0};
        std::size_t count = 1;
        // Above the 16-bit range a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600: the
        // upper bits 0x3D give 0xD83D, the lower ten bits 0x200 give 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            units[0] = static_cast<char16_t>(0xD800 + (c >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            count = 2;
        }
        for (std::size_t i = 0; i < count; ++i) {
            event::Events::post(std::make_shared<KeyEvent>(shared_from_this(), KeyEvent::KEY_TYPED, time, modifiers, 0,
                                                           units[i], KeyEvent::KEY_LOCATION_UNKNOWN),
                                manager);
        }
    }
}

void Window::updateMouse()
{
    // Loaded once, so the cursor and the event get the same position.
    const std::uint64_t now = position.load();
    const auto p = vscreens->setCursorPos(xOf(now), yOf(now));
    // The cursor is placed on each call, but an event is queued only for a new position. Both
    // words start at 0, so nothing is queued while the mouse is still at (0, 0).
    if (lastQueued.exchange(now) == now)
        return;
    // The event object is reused, so the consumed mark from its last delivery must go before it is
    // posted again.
    ME->setConsumed(false);
    ME->setPoint(logical(p.x), logical(p.y));
    event::Events::post(ME, engine::ScreenManager::getInstance());
}

} // namespace lumo::se::app
