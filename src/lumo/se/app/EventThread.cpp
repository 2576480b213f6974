/*
 * Runs a single thread that owns the platform's video, its windows and the cursor, and lets other
 * threads hand work to it. Each turn of the loop waits briefly for platform events, passes them to
 * their windows, runs the queued requests, paints if a paint is pending and then brings the cursor
 * up to date. The public window and display methods wrap their work in call, which blocks until
 * the request has run, so their lambdas can capture locals by reference. Painting is tracked by a
 * flag and a counter, which lets a caller wait for a picture. start has to succeed before call is
 * used, and stop ends the loop and releases what is left.
 */
#include "lumo/se/app/EventThread.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Failure.h"
#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/Host.h"
#include "lumo/se/app/MainQueue.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/TexturePresenter.h"
#include "lumo/se/app/Window.h"

#include <SDL.h>

#include <chrono>
#include <exception>
#include <utility>

namespace lumo::se::app {

namespace {

// The longest idle sleep of the loop. applyCursor finds changes by polling, so this also bounds
// how long an idle loop takes to notice a new cursor.
constexpr std::uint32_t WAIT_MS = 10;

DisplayMode modeOf(const SDL_DisplayMode& m)
{
    return DisplayMode{m.w, m.h, static_cast<std::int32_t>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
}

// The image's straight ARGB pixels in a platform surface (for cursors and the icon); null when it has none.
se::core::SdlSurface surfaceOf(lumo::core::Image& image)
{
    const std::int32_t w = image.getWidth();
    const std::int32_t h = image.getHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    se::core::SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface == nullptr)
        return nullptr;
    const auto pixels = image.getRGB(0, 0, w, h);
    for (std::int32_t y = 0; y < h && !pixels.empty(); ++y) {
        // Rows are addressed through pitch, which counts bytes and may be larger than w * 4
        // because of padding. The source array is packed, w pixels to a row.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (std::int32_t x = 0; x < w; ++x)
            row[x] = static_cast<std::uint32_t>(
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]);
    }
    return surface;
}

// Event types not listed give 0. Listed windows carry a nonzero id, so handle finds no target for
// 0 and drops the event.
std::uint32_t windowIdOf(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        return e.window.windowID;
    case SDL_MOUSEMOTION:
        return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return e.key.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    default:
        return 0;
    }
}

} // namespace

EventThread::EventThread(Host& host) : host(host) {}

EventThread::~EventThread()
{
    stop();
}

// alive is tested first because threadId is a plain field: run writes it before setting alive, so
// a true alive makes the id readable from other threads. Once the thread has ended, the answer is
// false for everyone.
bool EventThread::onThread() const
{
    return alive.load() && std::this_thread::get_id() == threadId;
}

// Blocks until run has either brought up the video or stored its failure in the promise, which get
// rethrows here. The promise lives on this stack frame, so run must not touch it after fulfilling
// it. On failure the thread is joined first, leaving the object ready for another start.
void EventThread::start()
{
    if (alive.load())
        return;
    quit = false;
    std::promise<void> started;
    auto ready = started.get_future();
    thread = std::thread([this, &started] { run(&started); });
    try {
        ready.get();
    } catch (...) {
        thread.join();
        throw;
    }
}

void EventThread::run(std::promise<void>* started)
{
    // Window close is a request to the application, never an end of the platform's loop by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_TLSCleanup();
        started->set_exception(
            std::make_exception_ptr(lumo::core::IllegalStateException(std::string("video: ") + SDL_GetError())));
        return;
    }
    // wakeType and threadId are written before alive becomes true, since wake and onThread read
    // them only after seeing it. alive in turn precedes the promise, so a caller returning from
    // start can use call at once.
    wakeType = SDL_RegisterEvents(1);
    threadId = std::this_thread::get_id();
    alive = true;
    started->set_value();
    loop();
    // Renderers, textures and native windows have to go while the video subsystem still exists.
    for (const auto& window : windows)
        release(*window);
    windows.clear();
    customCursor.reset(); // before the video it belongs to
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The platform keeps per-thread state (its error text) that only its own threads release by themselves.
    SDL_TLSCleanup();
    {
        // Changing alive under presentLock keeps a requestPaint caller from testing its condition,
        // missing this change and then sleeping through the notification.
        std::lock_guard guard(presentLock);
        alive = false;
    }
    presentDone.notify_all();
    // Requests that came too late fail their callers instead of leaving them waiting.
    std::lock_guard guard(requestLock);
    // Dropping a task queued by call makes its get throw std::future_error; requests queued by
    // post simply vanish.
    requests.clear();
}

void EventThread::loop()
{
    SDL_Event event;
    while (!quit.load()) {
        // Whatever fails in one turn is logged; the window keeps its thread.
        try {
            if (SDL_WaitEventTimeout(&event, WAIT_MS) != 0) {
                handle(&event);
                while (SDL_PollEvent(&event) != 0)
                    handle(&event);
            }
            // Requests run before the paint check, so one that sets paintPending, as layoutWindow
            // does, is painted in the same turn.
            runRequests();
            // The flag is cleared before painting, not after, so a request arriving while the
            // picture is being drawn leads to another paint in the next turn.
            if (paintPending.exchange(false))
                paintCurrent();
            applyCursor();
        } catch (...) {
            lumo::core::Failure::log(std::current_exception());
        }
    }
}

// The current turn finishes before the loop sees quit. Call this from another thread, since a
// thread cannot join itself. A second call finds nothing to join and returns.
void EventThread::stop()
{
    if (!thread.joinable())
        return;
    quit = true;
    wake();
    thread.join();
}

// Pushes an empty event of the registered type, which handle ignores; its purpose is to end the
// wait in loop early. If the push fails, the work is still picked up when the wait times out.
void EventThread::wake()
{
    if (!alive.load())
        return;
    SDL_Event event{};
    event.type = wakeType;
    SDL_PushEvent(&event);
}

// Does not wait, and a failure of the request is logged by runRequests instead of reaching the
// poster. A request posted from inside another request runs in the next turn.
void EventThread::post(std::function<void()> request)
{
    {
        std::lock_guard guard(requestLock);
        requests.push_back(std::move(request));
    }
    wake();
}

void EventThread::call(const std::function<void()>& request)
{
    // Queuing from the event thread would deadlock, because the thread would wait for a request
    // that only it can run. This also lets requests call other public methods.
    if (onThread()) {
        request();
        return;
    }
    if (!alive.load())
        throw lumo::core::IllegalStateException(std::string("window system not running"));
    // std::function needs a copyable target and packaged_task can only be moved, so the task is
    // held by a shared_ptr. An exception in the request is kept in the task and rethrown by
    // done.get().
    auto task = std::make_shared<std::packaged_task<void()>>(request);
    auto done = task->get_future();
    post([task] { (*task)(); });
    // A request that never runs (the thread ended meanwhile) is dropped, which breaks the promise.
    done.get();
}

// The queue is swapped out under the lock and run without it, so requests can post more without
// deadlock. New ones collect in the other vector. Failures are caught one by one, so a throwing
// request does not stop those behind it.
void EventThread::runRequests()
{
    {
        std::lock_guard guard(requestLock);
        runningRequests.swap(requests);
    }
    for (auto& request : runningRequests) {
        try {
            request();
        } catch (...) {
            lumo::core::Failure::log(std::current_exception());
        }
    }
    runningRequests.clear();
}

void EventThread::requestPaint(bool now)
{
    if (onThread()) {
        paintCurrent();
        return;
    }
    // The count is read before the flag is raised, so the paint asked for here cannot finish
    // unnoticed: with 7 read, the wait ends once the count reaches 8. Only the caller that turns
    // the flag on wakes the loop, which merges requests made close together.
    const std::uint64_t before = presentedCount.load();
    if (!paintPending.exchange(true))
        wake();
    if (!now)
        return;
    std::unique_lock guard(presentLock);
    // The wait is bounded because a turn without an open window, or with an empty size, presents
    // nothing and leaves the count unchanged.
    presentDone.wait_for(guard, std::chrono::seconds(1),
                         [&] { return presentedCount.load() > before || !alive.load(); });
}

std::shared_ptr<Window> EventThread::windowOf(std::uint32_t id) const
{
    for (const auto& window : windows) {
        if (window->native.id == id)
            return window;
    }
    return nullptr;
}

// Takes a void pointer so that the header needs no SDL types. A quit event carries no window id
// and goes to the host's current window; the others go to the window they name. Failures are
// caught per event, so the rest of the queue is still handled.
void EventThread::handle(const void* raw)
{
    const auto& event = *static_cast<const SDL_Event*>(raw);
    if (event.type == wakeType)
        return;
    std::shared_ptr<Window> target;
    if (event.type == SDL_QUIT) {
        target = host.getWindow();
        if (!target) {
            // Ctrl+C or a termination signal while start-up has no window yet: the main thread's first turn
            // of the frame loop takes it as the close request, and the run ends through the normal shutdown.
            Host* owner = &host;
            host.mainQueue().post([owner] { owner->onClose(); });
            return;
        }
    } else {
        target = windowOf(windowIdOf(event));
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            paintPending = true;
    }
    if (!target)
        return;
    try {
        target->processEvent(event);
    } catch (...) {
        lumo::core::Failure::log(std::current_exception());
    }
}

void EventThread::paintCurrent()
{
    const auto window = host.getWindow();
    if (!window || window->native.window == nullptr)
        return;
    auto& native = window->native;
    Screens& screens = *window->getScreens();
    const std::int32_t w = screens.getWidth();
    const std::int32_t h = screens.getHeight();
    if (w <= 0 || h <= 0)
        return;
    // Created at the first paint and tied to this renderer. release drops both, so a window opened
    // again gets a new presenter.
    if (!native.presenter)
        native.presenter = std::make_unique<TexturePresenter>(native.renderer.get());
    // The picture is laid out in the window's own size (the unit of its mouse positions) and stretched over
    // the whole drawable, which may have more pixels.
    int outW = 0;
    int outH = 0;
    // With a logical size of 800 by 600 and an output of 1600 by 1200, both factors are 2. If the
    // output size cannot be read, the renderer keeps the scale it had.
    if (SDL_GetRendererOutputSize(native.renderer.get(), &outW, &outH) == 0 && outW > 0 && outH > 0)
        SDL_RenderSetScale(native.renderer.get(), static_cast<float>(outW) / static_cast<float>(w),
                           static_cast<float>(outH) / static_cast<float>(h));
    // A failed drawing is logged, yet the frame is still presented and counted, so a caller
    // waiting in requestPaint is released without sitting out the full second.
    try {
        screens.present(*native.presenter);
    } catch (...) {
        lumo::core::Failure::log(std::current_exception());
    }
    SDL_RenderPresent(native.renderer.get());
    {
        std::lock_guard guard(presentLock);
        ++presentedCount;
    }
    presentDone.notify_all();
}

void EventThread::applyCursor()
{
    const auto window = host.getWindow();
    if (!window)
        return;
    const auto state = window->getScreens()->systemCursor();
    if (state.version == cursorVersion)
        return;
    // Stored before the cursor is built, so an image that cannot be turned into a cursor is not
    // tried again on every turn.
    cursorVersion = state.version;
    if (customCursor != nullptr) {
        // The default cursor is put in place before the custom one is freed, so the active cursor
        // is not destroyed while in use. It also remains when the new state has no image or its
        // cursor cannot be created.
        SDL_SetCursor(SDL_GetDefaultCursor());
        customCursor.reset();
    }
    if (state.image) {
        if (const se::core::SdlSurface surface = surfaceOf(*state.image))
            customCursor.reset(SDL_CreateColorCursor(surface.get(), 0, 0));
        if (customCursor != nullptr)
            SDL_SetCursor(customCursor.get());
    }
    SDL_ShowCursor(state.hidden ? SDL_DISABLE : SDL_ENABLE);
}

// Asks the first display. The exception is thrown on the event thread, but call carries it to the
// caller.
DisplayMode EventThread::desktopMode()
{
    DisplayMode result;
    call([&] {
        SDL_DisplayMode m{};
        if (SDL_GetDesktopDisplayMode(0, &m) != 0)
            throw lumo::core::IllegalStateException(std::string("desktop mode: ") + SDL_GetError());
        result = modeOf(m);
    });
    return result;
}

// Modes that cannot be read are left out, and an error in the count, which SDL reports as a
// negative number, gives an empty list.
std::vector<DisplayMode> EventThread::displayModes()
{
    std::vector<DisplayMode> result;
    call([&] {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m{};
            if (SDL_GetDisplayMode(0, i, &m) == 0)
                result.push_back(modeOf(m));
        }
    });
    return result;
}

std::string EventThread::displayName()
{
    std::string result;
    call([&] {
        const char* name = SDL_GetDisplayName(0);
        result = name != nullptr ? name : "display 0";
    });
    return result;
}

void EventThread::openWindow(const std::shared_ptr<Window>& window, bool undecorated)
{
    call([&] {
        const std::int32_t w = engine::ScreenManager::getScreenWidth();
        const std::int32_t h = engine::ScreenManager::getScreenHeight();
        std::uint32_t flags = SDL_WINDOW_HIDDEN;
        if (undecorated)
            flags |= SDL_WINDOW_BORDERLESS;
        auto& native = window->native;
        native.window.reset(
            SDL_CreateWindow(window->getTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
        if (native.window == nullptr)
            throw lumo::core::IllegalStateException(std::string("window: ") + SDL_GetError());
        native.id = SDL_GetWindowID(native.window.get());
        // The first driver that SDL finds suitable is tried, then the software renderer.
        native.renderer.reset(SDL_CreateRenderer(native.window.get(), -1, 0));
        if (native.renderer == nullptr)
            native.renderer.reset(SDL_CreateRenderer(native.window.get(), -1, SDL_RENDERER_SOFTWARE));
        if (native.renderer == nullptr) {
            // The error text is copied before release, whose SDL calls could replace it. The
            // window joins the list only after this check, so events and the final cleanup see
            // complete windows.
            const std::string reason = SDL_GetError();
            release(*window);
            throw lumo::core::IllegalStateException("renderer: " + reason);
        }
        windows.push_back(window);
        SDL_RestoreWindow(native.window.get());
        SDL_SetWindowResizable(native.window.get(), SDL_FALSE);
        SDL_ShowWindow(native.window.get());
        SDL_RaiseWindow(native.window.get());
        // If the platform cannot report its borders, all four insets count as zero.
        Window::Insets insets;
        if (SDL_GetWindowBordersSize(native.window.get(), &insets.top, &insets.left, &insets.bottom, &insets.right) !=
            0)
            insets = Window::Insets{};
        window->setBorders(insets);
        // Equal minimum and maximum sizes pin the window to the logical size.
        SDL_SetWindowMinimumSize(native.window.get(), w, h);
        SDL_SetWindowMaximumSize(native.window.get(), w, h);
        // SDL delivers typed characters as SDL_TEXTINPUT events only while text input is on.
        SDL_StartTextInput();
    });
}

void EventThread::layoutWindow(const std::shared_ptr<Window>& window, const std::optional<DisplayMode>& mode,
                               const DisplayMode& desktop)
{
    call([&] {
        auto* native = window->native.window.get();
        // When setMode gives no place, the native size and position stay untouched, but the actual
        // size is still read back below.
        const auto place = window->setMode(mode, desktop);
        if (native != nullptr && place) {
            const std::int32_t w = window->getScreens()->getWidth();
            const std::int32_t h = window->getScreens()->getHeight();
            SDL_SetWindowMinimumSize(native, w, h);
            SDL_SetWindowMaximumSize(native, w, h);
            SDL_SetWindowSize(native, w, h);
            SDL_SetWindowPosition(native, place->x, place->y);
        }
        if (native != nullptr) {
            // The picture is stretched over the whole drawable when presented, so the window's own size (the
            // unit of its mouse positions) is what the letterbox is laid out in.
            int actualW = 0;
            int actualH = 0;
            // The size is read back because the platform may not grant exactly what was asked, and
            // mouse positions follow the real window.
            SDL_GetWindowSize(native, &actualW, &actualH);
            window->takeSize(actualW, actualH);
        }
        window->getScreens()->validate();
        paintPending = true;
    });
}

// Returns false for a null or closed window. Without a mode it goes back to windowed display.
bool EventThread::setFullScreen(const std::shared_ptr<Window>& window, const std::optional<DisplayMode>& mode)
{
    bool ok = false;
    call([&] {
        auto* native = window ? window->native.window.get() : nullptr;
        if (native == nullptr)
            return;
        if (!mode) {
            ok = SDL_SetWindowFullscreen(native, 0) == 0;
            return;
        }
        SDL_DisplayMode wanted{};
        wanted.w = mode->width;
        wanted.h = mode->height;
        wanted.refresh_rate = mode->refreshRate;
        SDL_DisplayMode closest{};
        // The steps depend on each other: a supported mode is found, assigned to the window, and
        // only then is full screen entered. The first failure skips the rest and is logged.
        if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr ||
            SDL_SetWindowDisplayMode(native, &closest) != 0 ||
            SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN) != 0) {
            lumo::core::Log::error(std::string("full screen ") + mode->toString() + " : " + SDL_GetError());
            return;
        }
        ok = true;
    });
    return ok;
}

bool EventThread::isFullScreen(const std::shared_ptr<Window>& window)
{
    bool result = false;
    call([&] {
        auto* native = window ? window->native.window.get() : nullptr;
        result = native != nullptr && (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) != 0;
    });
    return result;
}

// Has to run on the event thread. It can be repeated, since resetting empty handles does nothing,
// and it leaves the windows list to its callers.
void EventThread::release(Window& window)
{
    auto& native = window.native;
    native.presenter.reset(); // its textures go before their renderer
    native.renderer.reset();
    native.window.reset();
    native.id = 0;
}

// Closing a window that is not open changes nothing: there is no handle to hide or free and no
// list entry to erase.
void EventThread::closeWindow(const std::shared_ptr<Window>& window)
{
    call([&] {
        if (window->native.window != nullptr)
            SDL_HideWindow(window->native.window.get());
        release(*window);
        std::erase(windows, window);
    });
}

void EventThread::iconify(const std::shared_ptr<Window>& window)
{
    call([&] {
        if (window->native.window != nullptr)
            SDL_MinimizeWindow(window->native.window.get());
    });
}

void EventThread::toFront(const std::shared_ptr<Window>& window)
{
    call([&] {
        if (window->native.window != nullptr) {
            // Restoring comes first, since raising alone does not bring a minimized window back.
            SDL_RestoreWindow(window->native.window.get());
            SDL_RaiseWindow(window->native.window.get());
        }
    });
}

// A null image, or one without pixels, leaves the present icon in place. SDL copies the surface,
// so it can be freed on return.
void EventThread::setIcon(const std::shared_ptr<Window>& window, const std::shared_ptr<lumo::core::Image>& image)
{
    call([&] {
        if (window->native.window == nullptr || !image)
            return;
        if (const se::core::SdlSurface surface = surfaceOf(*image))
            SDL_SetWindowIcon(window->native.window.get(), surface.get());
    });
}

} // namespace lumo::se::app
