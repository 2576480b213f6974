/*
 * Keeps the window, the drawing surface and the display modes together, and turns requests for a
 * window or full screen into calls on the event thread. Two facts are tracked apart: wantFull is
 * the wish, while full screen is in force only when fsWindow is the current window. Suspending
 * clears the second and keeps the first, which is how resuming knows what to restore. The mutex
 * guards the fields only and is released before the event thread is called, so a getter used
 * meanwhile from another thread does not block. initDisplay has to run before createWindow, which
 * relies on the modes it stores.
 */
#include "lumo/se/app/Display.h"

#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/EventThread.h"
#include "lumo/se/app/Host.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/Window.h"
#include "lumo/util/StringUtil.h"

#include <string>

namespace lumo::se::app {

namespace {

bool flag(Host& host, std::string_view key)
{
    // A missing parameter counts as false.
    const auto value = host.getParam(key);
    return value && util::StringUtil::parseBoolean(*value);
}

std::int64_t number(Host& host, std::string_view key, std::int64_t fallback)
{
    const auto value = host.getParam(key);
    return value ? util::StringUtil::parseLong(*value) : fallback;
}

} // namespace

Display::Display(Host& host, EventThread& events) : host(host), events(events) {}

Display::~Display() = default;

void Display::initDisplay()
{
    const DisplayMode desktop = events.desktopMode();
    const auto modes = events.displayModes();
    lumo::core::Log::note(*this, "Display: " + events.displayName() + " mem free: 0.0 Mb");
    lumo::core::Log::note(*this, "WIN mode: " + desktop.toString());
    const auto chosen =
        DisplayMode::choose(desktop, modes, engine::ScreenManager::getScreenWidth(),
                            engine::ScreenManager::getScreenHeight(), flag(host, "display.keepresolution"));
    if (chosen)
        lumo::core::Log::note(*this, " FS mode: " + chosen->toString());
    std::lock_guard guard(lock);
    // Until this is stored the desktop mode is 0x0, which isWindowModeSupported would take as too
    // small for a window. fsMode may stay empty; setMode then refuses full screen and createWindow
    // falls back to a window.
    wndMode = desktop;
    dspMode = desktop;
    fsMode = chosen;
}

void Display::createSurface()
{
    auto surface = std::make_shared<Screens>(host);
    // The request captures the event thread rather than this display, so the event thread must
    // outlive the surface.
    EventThread* thread = &events;
    surface->setRepaintRequest([thread](bool now) { thread->requestPaint(now); });
    if (const auto tile = host.getParam("bgtile"))
        surface->setTile(host.getImage(*tile));
    surface->setAliasing(flag(host, "render.aliasing"));
    surface->setQuality(flag(host, "render.quality"));
    surface->setCutOff(number(host, "render.fcut.min", -1), number(host, "render.fcut.max", -1));
    if (const auto cursor = host.getParam("system.cursor")) {
        if (const auto image = host.getImage(*cursor))
            surface->setSystemCursor(image);
    }
    const auto loading = host.visibleLoading();
    if (loading.screen)
        surface->setVobj(loading);
    // The surface is published only once it is fully configured, so getScreens yields either null
    // or a finished surface.
    std::lock_guard guard(lock);
    vscreens = surface;
}

void Display::createWindow()
{
    closeWindow();
    // On a desktop no larger than the logical screen the wish itself is changed, so later calls
    // see full screen as wanted.
    if (!fullscreen() && !isWindowModeSupported()) {
        lumo::core::Log::note(*this, "forced to fullscreen");
        setFullscreen(true);
    }
    if (!getScreens())
        createSurface();
    auto window = Window::Create(host, getScreens(), host.getParam("title").value_or("LUMO-App"));
    events.openWindow(window, fullscreen());
    // A failed switch clears the wish before the layout below reads it, so the same window is then
    // laid out as a normal one.
    if (fullscreen() && !setMode(window, getFsMode()))
        setFullscreen(false);
    events.layoutWindow(window, fullscreen() ? getFsMode() : std::nullopt, getWndMode());
    host.setCursor(host.getCursor());
    if (const auto icon = host.getParam("icon")) {
        if (const auto image = host.getImage(*icon))
            events.setIcon(window, image);
    }
    // The window becomes current last. Until then getWindow gives null and isFullScreen is false,
    // even though setMode may already have recorded the new window in fsWindow.
    std::lock_guard guard(lock);
    wnd = window;
}

void Display::closeWindow()
{
    std::shared_ptr<Window> window;
    bool wasFull = false;
    {
        std::lock_guard guard(lock);
        // Swapping the window out under the lock makes a second call find null and return.
        // wantFull is left alone, so a following createWindow opens the same kind of window again.
        window.swap(wnd);
        if (!window)
            return;
        wasFull = wantFull;
        if (wasFull) {
            // Giving full screen up brings the desktop's own mode back.
            dspMode = wndMode;
            fsWindow = nullptr;
        }
    }
    // Full screen is given up while the window still exists, and only then is the window closed.
    if (wasFull)
        events.setFullScreen(window, std::nullopt);
    events.closeWindow(window);
}

bool Display::setMode(const std::shared_ptr<Window>& window, const std::optional<DisplayMode>& mode)
{
    if (window && !mode) {
        lumo::core::Log::error(*this, "no full-screen mode");
        return false;
    }
    if (window) {
        if (!events.setFullScreen(window, mode))
            return false;
        // The fields change only after the event thread reports success, so a failed switch leaves
        // the recorded state as it was.
        std::lock_guard guard(lock);
        fsWindow = window;
        dspMode = *mode;
        return true;
    }
    std::shared_ptr<Window> full;
    {
        std::lock_guard guard(lock);
        full.swap(fsWindow);
        if (mode)
            dspMode = *mode;
    }
    // With no full-screen window recorded there is nothing to give up, and that counts as success.
    return !full || events.setFullScreen(full, std::nullopt);
}

bool Display::setFullScreen(bool on)
{
    lumo::core::Log::note(*this, std::string("SWITCH MODE FS : ") + (on ? "true" : "false"));
    if (on == isFullScreen())
        return true;
    // The old window must be closed before the wish changes, because closeWindow reads wantFull to
    // decide whether full screen has to be given up.
    closeWindow();
    lumo::core::Log::note(*this, std::string("CLOSED -> CREATED new : ") + (on ? "true" : "false"));
    setFullscreen(on);
    createWindow();
    const DisplayMode m = fullscreen() && getFsMode() ? *getFsMode() : getWndMode();
    lumo::core::Log::note(m, "w=" + std::to_string(m.width) + " h=" + std::to_string(m.height) +
                                 " d=" + std::to_string(m.bitDepth) + " r=" + std::to_string(m.refreshRate));
    // createWindow may have overruled the wish. On an 800x600 desktop with an 800x600 logical
    // screen, 800 > 800 is false, so asking for a window ends in full screen and returns false.
    return on == fullscreen();
}

bool Display::isFullScreen() const
{
    std::lock_guard guard(lock);
    // The null test matters: without a window both pointers are null and would compare equal.
    return wnd && wnd == fsWindow;
}

bool Display::isWindowModeSupported() const
{
    std::lock_guard guard(lock);
    return wndMode.width > engine::ScreenManager::getScreenWidth() &&
           wndMode.height > engine::ScreenManager::getScreenHeight();
}

void Display::suspendFullScreen()
{
    std::shared_ptr<Window> window;
    {
        std::lock_guard guard(lock);
        if (!wantFull || !wnd || wnd != fsWindow)
            return;
        window = wnd;
        dspMode = wndMode;
        fsWindow = nullptr;
    }
    events.setFullScreen(window, std::nullopt);
}

void Display::resumeFullScreen()
{
    std::shared_ptr<Window> window;
    std::optional<DisplayMode> mode;
    {
        std::lock_guard guard(lock);
        if (!wnd || !wantFull || wnd == fsWindow)
            return;
        window = wnd;
        mode = fsMode;
    }
    lumo::core::Log::note(*this, "RESUME FS");
    // Called after the guard's scope has ended, since setMode takes the same non-recursive mutex.
    // If it fails, wantFull stays set and fsWindow does not match, so the next restore tries
    // again.
    setMode(window, mode);
}

void Display::iconify()
{
    if (const auto window = getWindow())
        events.iconify(window);
}

void Display::toFront()
{
    if (const auto window = getWindow())
        events.toFront(window);
}

std::shared_ptr<Window> Display::getWindow() const
{
    std::lock_guard guard(lock);
    return wnd;
}

std::shared_ptr<Screens> Display::getScreens() const
{
    std::lock_guard guard(lock);
    return vscreens;
}

bool Display::fullscreen() const
{
    std::lock_guard guard(lock);
    return wantFull;
}

// Records the wish only; setFullScreen, with a capital S, does the actual switch.
void Display::setFullscreen(bool on)
{
    std::lock_guard guard(lock);
    wantFull = on;
}

DisplayMode Display::getWndMode() const
{
    std::lock_guard guard(lock);
    return wndMode;
}

DisplayMode Display::getDspMode() const
{
    std::lock_guard guard(lock);
    return dspMode;
}

std::optional<DisplayMode> Display::getFsMode() const
{
    std::lock_guard guard(lock);
    return fsMode;
}

} // namespace lumo::se::app
