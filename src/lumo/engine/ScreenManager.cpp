/*
 * Keeps the open screens as a stack, with index 0 at the bottom and the last entry on top, and
 * drives them once per frame. updateTo dispatches the queued events and then calls update, which
 * drops closed screens, updates the rest from the top down and runs the tasks; show draws from the
 * bottom up. A new screen enters through an OpenTask, run by the caller or on a worker thread, and
 * is built while hidden on the stack. Because workers change the stack too, loops fetch screens
 * through at, which gives null once an index is out of range. When checkClosedScreens removes the
 * last screen the manager counts as finished, and switchTo refuses new screens until reset.
 */
#include "lumo/engine/ScreenManager.h"

#include "lumo/core/ClassName.h"
#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Failure.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/event/Events.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/UpEvent.h"
#include "lumo/screen/InvalidateHandler.h"
#include "lumo/screen/Screen.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"

#include <algorithm>
#include <map>
#include <optional>

namespace lumo::engine {

using core::Log;
using screen::Screen;

namespace {

// Guards the instance pointer and the event queue's fallback, which are changed together.
std::mutex instanceLock;
std::shared_ptr<ScreenManager> instance;

// The longest step passed to update: after a gap of 250 the screens see 100, and the remaining 150
// is dropped rather than caught up later.
constexpr std::int64_t maxFrameTime = 100;

// What the frame asks of a screen's opener and of the manager's owner: a screen (a dialog goes with it), and
// who takes the dirty rectangle.
using OwnerKinds = core::KindTable<core::Object, Screen, screen::InvalidateHandler>;

// --- the registry of screen classes ---------------------------------------------------------------------------

struct ScreenClass {
    // Lets switchTo compare the class of the top screen with a name without making a screen first.
    const std::type_info* type;
    ScreenManager::ScreenFactory factory;
};

struct ScreenClasses {
    std::mutex mutex;
    // The transparent comparison lets find search with a string_view without building a string.
    std::map<std::string, ScreenClass, std::less<>> map;

    ScreenClasses()
    {
        // Registered from the start, so plain "file.xml" names work before any RegisterScreen
        // call.
        map.insert_or_assign("lumo::screen::XMLScreen", ScreenClass{&typeid(screen::XMLScreen), [] {
                                                                        return std::static_pointer_cast<core::Object>(
                                                                            std::make_shared<screen::XMLScreen>());
                                                                    }});
    }

    std::optional<ScreenClass> find(std::string_view name)
    {
        // The entry is returned as a copy, so the factory runs after this lock is released. The
        // mutex is not re-entrant: a factory that looked up or registered a class under it would
        // block itself.
        std::lock_guard guard(mutex);
        const auto found = map.find(name);
        return found != map.end() ? std::optional<ScreenClass>(found->second) : std::nullopt;
    }
};

ScreenClasses& screenClasses()
{
    static ScreenClasses classes;
    return classes;
}

// A screen name taken apart: "file.xml", "class" or "class#file".
struct ScreenName {
    std::string className;
    std::optional<std::string> file;
};

ScreenName resolve(const std::string& name)
{
    // "menu.xml" gives XMLScreen with the file "menu.xml", "Game#level.xml" gives the class "Game"
    // with the file "level.xml", and "Game" alone leaves the file unset. Fields after the second
    // are ignored.
    const std::vector<std::string> fields = util::StringUtil::split(name, "#");
    // The suffix test is case-sensitive: "MENU.XML" names a class, and fails as one.
    if (fields.size() == 1 && name.ends_with(".xml"))
        return {"lumo::screen::XMLScreen", name};
    ScreenName result{fields.empty() ? std::string() : fields[0], std::nullopt};
    if (fields.size() > 1)
        result.file = fields[1];
    return result;
}

// Makes the screen that a resolved name describes; every failure is logged with the source and gives null.
template <class S>
std::shared_ptr<Screen> make(const ScreenName& name, const S& source)
{
    Log::debug(source, "get  " + name.className + " with " + name.file.value_or("null"));
    try {
        // An unknown class, a product that is not a screen and an exception from the factory all
        // end in the catch below, so callers need to test for null and nothing else.
        const std::optional<ScreenClass> type = screenClasses().find(name.className);
        if (!type)
            throw core::IllegalArgumentException("no screen class " + name.className);
        std::shared_ptr<Screen> screen = std::dynamic_pointer_cast<Screen>(type->factory());
        if (!screen)
            throw core::ClassCastException(name.className + " is not a screen");
        if (name.file) {
            // The file is meaningful to an XMLScreen and its subclasses; for another class it is
            // not passed on.
            if (auto* xmlScreen = dynamic_cast<screen::XMLScreen*>(screen.get()))
                xmlScreen->setInitXML(name.file);
        }
        return screen;
    } catch (const std::exception&) {
        core::Failure::log(source, std::current_exception());
    }
    return nullptr;
}

// Shows and starts a screen built on a worker thread, on the main thread when the queue is drained, unless the
// screen left the stack or closed meanwhile.
class StartScreen : public core::Object, public core::EventHandler {
public:
    // The manager is held weakly so that an event waiting in the queue does not keep it alive.
    StartScreen(std::shared_ptr<Screen> screen, std::weak_ptr<ScreenManager> manager)
        : screen(std::move(screen)), manager(std::move(manager))
    {}

    bool dispatch(const std::shared_ptr<event::Event>& /*event*/) override
    {
        // Time passes between the post and this call. Starting a screen that was removed or closed
        // in that time would set it going with nothing left to update or stop it.
        const std::shared_ptr<ScreenManager> owner = manager.lock();
        if (!owner || !owner->contains(screen) || screen->closed())
            return false;
        screen->show();
        screen->start();
        return true;
    }

    bool process(const std::shared_ptr<event::Event>& /*event*/) override { return false; }

private:
    const std::shared_ptr<Screen> screen;
    const std::weak_ptr<ScreenManager> manager;
};

} // namespace

// --- the open task --------------------------------------------------------------------------------------------

ScreenManager::OpenTask::OpenTask(std::shared_ptr<Screen> screen, std::shared_ptr<ScreenManager> manager, bool threaded)
    : screen(std::move(screen)), manager(std::move(manager)), threaded(threaded)
{}

// Puts the screen on the stack, builds it if needed, then arranges the focus change and the start.
// It runs on the caller's thread or on a worker, and the threaded flag decides whether show and
// start happen here or through the queue.
void ScreenManager::OpenTask::run()
{
    if (!screen)
        throw core::NullPointerException("no screen to open");
    // A parent set beforehand is kept: a dialog names its opener this way, and checkClosedScreens
    // relies on it to drop the two together.
    if (!screen->getParent())
        screen->setParent(manager);
    // Read before the new screen is added, since afterwards top would return the new screen
    // itself.
    const std::shared_ptr<Screen> old = manager->top();
    // On the stack while it is built, but hidden and uninitialised: neither drawn nor updated.
    screen->hide();
    manager->list.add(screen);
    try {
        // A screen that was initialised earlier is put back on the stack without being built
        // again.
        if (!screen->initialized()) {
            Application::GC();
            // Each screen gets a resource context of its own, handed over before init builds the
            // content.
            screen->init(std::make_shared<DataRes>());
            screen->init();
            Application::GC();
        }
    } catch (...) {
        // A screen that failed to build must not stay on the stack for ever.
        manager->remove(screen);
        // close may throw on a half-built screen. That second failure is logged here, so the
        // rethrow below still carries the one that stopped the build.
        try {
            screen->close();
        } catch (...) {
            core::Failure::log(manager.get(), std::current_exception());
        }
        throw;
    }
    // The screen may have been closed during its own build. It leaves before any focus event is
    // posted, so the old screen keeps the focus.
    if (screen->closed()) {
        manager->remove(screen);
        return;
    }
    if (threaded) {
        // Ahead of the focus events: a hidden screen would refuse its GET.
        event::Events::post(std::make_shared<event::Event>(screen, 0), std::make_shared<StartScreen>(screen, manager));
    }
    // LOST is posted before GET, so the old screen is asked to give up the focus before the new
    // one receives it.
    if (old)
        event::Events::post(std::make_shared<event::FocusEvent>(old, event::FocusEvent::LOST), old);
    event::Events::post(std::make_shared<event::FocusEvent>(screen, event::FocusEvent::GET), screen);
    // On the caller's thread no StartScreen is needed: the screen is shown and started directly.
    if (!threaded) {
        screen->show();
        screen->start();
    }
}

// --- instance and size ----------------------------------------------------------------------------------------

ScreenManager::ScreenManager() = default;

ScreenManager::~ScreenManager()
{
    // A task holds a reference to the manager while it runs, so by now the threads left here have
    // released theirs and are about to end. The list is swapped out so that joining happens
    // without the lock.
    std::vector<Worker> left;
    {
        std::lock_guard guard(workersLock);
        left.swap(workers);
    }
    for (Worker& worker : left) {
        // The last reference may be dropped by a worker's own task as it ends: that thread cannot wait for
        // itself, and has nothing left to do with the manager.
        if (worker.thread.get_id() == std::this_thread::get_id())
            worker.thread.detach();
        else if (worker.thread.joinable())
            worker.thread.join();
    }
}

std::shared_ptr<ScreenManager> ScreenManager::getInstance()
{
    std::lock_guard guard(instanceLock);
    if (!instance) {
        instance = std::make_shared<ScreenManager>();
        // Set under the same lock as the instance, so a Reset on another thread cannot leave the
        // queue pointing at a different manager.
        event::Events::setFallback(instance);
    }
    return instance;
}

void ScreenManager::Reset()
{
    std::shared_ptr<ScreenManager> old;
    {
        std::lock_guard guard(instanceLock);
        old.swap(instance);
        event::Events::setFallback(nullptr);
        // The size belongs to the manager: the next one starts without a size, as the first did.
        ScreenSize::set(0, 0);
    }
    // Joined after instanceLock is released: a worker that calls getInstance while building its
    // screen would otherwise wait for this thread while this thread waits for it.
    if (old)
        old->joinWorkers();
}

void ScreenManager::setScreenSize(std::int32_t width, std::int32_t height)
{
    ScreenSize::set(width, height);
}

std::int32_t ScreenManager::getScreenWidth()
{
    return ScreenSize::width();
}

std::int32_t ScreenManager::getScreenHeight()
{
    return ScreenSize::height();
}

std::int32_t ScreenManager::screenX(float f)
{
    return ScreenSize::x(f);
}

std::int32_t ScreenManager::screenY(float f)
{
    return ScreenSize::y(f);
}

// --- screen classes -------------------------------------------------------------------------------------------

void ScreenManager::RegisterScreen(std::string_view className, const std::type_info& type, ScreenFactory factory)
{
    // Refused at registration, where the culprit is still on the call stack, rather than when the
    // screen is first opened.
    if (!factory)
        throw core::NullPointerException("no factory for " + std::string(className));
    ScreenClasses& classes = screenClasses();
    std::lock_guard guard(classes.mutex);
    // Registering a name again replaces its class and factory, the built-in XMLScreen entry
    // included.
    classes.map.insert_or_assign(std::string(className), ScreenClass{&type, std::move(factory)});
}

std::shared_ptr<Screen> ScreenManager::Create(const std::string& name)
{
    // There is no manager to name as the source of the log entries here, hence the null.
    return make(resolve(name), nullptr);
}

std::shared_ptr<Screen> ScreenManager::Open(const std::shared_ptr<Screen>& screen, bool threaded)
{
    return getInstance()->open(screen, threaded);
}

std::shared_ptr<Screen> ScreenManager::SwitchTo(const std::shared_ptr<Screen>& screen, bool modalInput,
                                                bool modalUpdate, bool withLoader)
{
    return getInstance()->switchTo(screen, modalInput, modalUpdate, withLoader);
}

// --- frame ----------------------------------------------------------------------------------------------------

void ScreenManager::updateTo(std::int64_t now)
{
    std::int64_t last = lastUpdateTime.load();
    // A negative time marks a clock that was reset. This call then just sets it, with no events
    // and no update, and the next call measures from here.
    if (last < 0) {
        lastUpdateTime.store(now);
        return;
    }
    // Events come before the update, so a screen whose start was queued by a worker can be shown
    // and started before it is updated in the same frame.
    event::Events::dispatch();
    // Subtracting as unsigned wraps where a signed subtraction could overflow, which is undefined.
    // Ordinary values are unaffected: 1016 after 1000 gives 16.
    const std::int64_t dt =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(last));
    // A clock that stood still or went back gives no update, but the stored time still moves to
    // now.
    if (dt > 0)
        update(std::min(dt, maxFrameTime));
    // A switch during this frame reset the clock: keep the reset, so the building time never reaches the
    // next frame.
    lastUpdateTime.compare_exchange_strong(last, now);
}

bool ScreenManager::update(std::int64_t dt)
{
    // Done first, so that screens closed since the last frame are not updated again.
    checkClosedScreens();
    for (std::int32_t i = size() - 1; i >= 0; --i) {
        const std::shared_ptr<Screen> screen = at(i);
        if (!screen)
            break;
        // A screen still being built on a worker is skipped, yet its modal flag below still holds
        // back the screens under it.
        if (screen->initialized())
            screen->update(dt);
        if (screen->isModalUpdate())
            break;
    }
    // The result speaks for the tasks alone; what the screens did is not reported.
    return tasks.update(dt);
}

void ScreenManager::resetUpdateTime()
{
    lastUpdateTime.store(-1);
}

bool ScreenManager::dispatch(const std::shared_ptr<event::Event>& event)
{
    // Other kinds of event are refused, so they do not travel down the stack.
    if (!event || !event->isUpEvent())
        return false;
    const std::shared_ptr<core::Object> source = event->getSource();
    for (std::int32_t i = size() - 1; i >= 0; --i) {
        const std::shared_ptr<Screen> screen = at(i);
        if (!screen)
            break;
        // The screen that sent the event is passed over together with its modal flag, so an event
        // raised by a modal screen can still reach the screens below it.
        if (screen->finished() || static_cast<core::Object*>(screen.get()) == source.get())
            continue;
        if (screen->dispatch(event))
            return true;
        // A modal screen swallows what it did not handle: true is returned so that the event
        // counts as taken and goes no further down.
        if (screen->isModalInput())
            return true;
    }
    return false;
}

void ScreenManager::show(core::Render& render)
{
    // From the bottom up, so that the upper screens are drawn over the lower ones.
    for (std::int32_t i = 0; i < size(); ++i) {
        const std::shared_ptr<Screen> screen = at(i);
        if (!screen)
            break;
        if (screen->visible())
            screen->show(render);
    }
}

bool ScreenManager::addTask(const std::shared_ptr<core::Object>& task)
{
    tasks.add(task);
    return true;
}

void ScreenManager::clearTasks()
{
    tasks.clear();
}

// --- the stack ------------------------------------------------------------------------------------------------

std::shared_ptr<Screen> ScreenManager::open(const std::shared_ptr<Screen>& screen, bool threaded)
{
    if (!screen)
        throw core::NullPointerException("no screen to open");
    // The task shares ownership of the manager, so shared_from_this requires that a shared_ptr
    // already owns it, as getInstance arranges.
    auto task =
        std::make_shared<OpenTask>(screen, std::static_pointer_cast<ScreenManager>(shared_from_this()), threaded);
    // A failed build reaches the caller as an exception when run here, but ends up in the log when
    // run on a worker. In the threaded case the returned screen may still be under construction.
    if (threaded)
        startWorker(std::move(task));
    else
        task->run();
    return screen;
}

void ScreenManager::startWorker(std::shared_ptr<OpenTask> task)
{
    // Shared with the thread and not kept in the manager, because the thread sets it after giving
    // up its reference, when the manager may be gone.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::vector<Worker> finished;
    {
        // Held until the new thread is in the list, so that joinWorkers and the destructor cannot
        // overlook one that has just started.
        std::lock_guard guard(workersLock);
        // Workers that have ended are joined here, so the list does not grow with every screen opened.
        auto ended = std::stable_partition(workers.begin(), workers.end(),
                                           [](const Worker& worker) { return !worker.done->load(); });
        std::move(ended, workers.end(), std::back_inserter(finished));
        workers.erase(ended, workers.end());
        // The task keeps the manager alive until it is released, so the manager may be named as the source.
        workers.push_back(Worker{std::thread([owner = this, task = std::move(task), done]() mutable {
                                     // An exception leaving a thread's function would terminate
                                     // the process.
                                     try {
                                         task->run();
                                     } catch (...) {
                                         core::Failure::log(owner, std::current_exception());
                                     }
                                     // Released here, on this thread: it may hold the last reference to the
                                     // manager.
                                     task.reset();
                                     done->store(true);
                                 }),
                                 done});
    }
    // Outside the lock, and short: these threads have set their flag and have nothing left but to
    // return.
    for (Worker& worker : finished)
        worker.thread.join();
}

// Waits until no worker is left, including those that the awaited workers started themselves.
void ScreenManager::joinWorkers()
{
    for (;;) {
        std::vector<Worker> running;
        {
            std::lock_guard guard(workersLock);
            running.swap(workers);
        }
        if (running.empty())
            return;
        // Joined outside the lock: a worker may open a screen of its own meanwhile.
        bool self = false;
        for (Worker& worker : running) {
            if (worker.thread.get_id() == std::this_thread::get_id()) {
                // A worker cannot join itself. It goes back on the list, and the destructor or a
                // later startWorker deals with it.
                self = true;
                std::lock_guard guard(workersLock);
                workers.push_back(std::move(worker));
            } else if (worker.thread.joinable()) {
                worker.thread.join();
            }
        }
        // Going round again would find this same thread in the list each time and never end.
        if (self)
            return;
    }
}

std::shared_ptr<Screen> ScreenManager::switchTo(const std::shared_ptr<Screen>& screen)
{
    return switchTo(screen, false, false, true);
}

std::shared_ptr<Screen> ScreenManager::switchTo(const std::shared_ptr<Screen>& screen, bool modal, bool withLoader)
{
    return switchTo(screen, modal, modal, withLoader);
}

std::shared_ptr<Screen> ScreenManager::switchTo(const std::shared_ptr<Screen>& screen, bool modalInput,
                                                bool modalUpdate, bool withLoader)
{
    // Once the last screen has closed, nothing is opened until reset clears the flag.
    if (finished())
        return nullptr;
    // However the build ends, the loading screen stops and the building time is kept from the next frame.
    const std::shared_ptr<core::Application> app = withLoader ? Application::getInstance() : nullptr;
    // Set up before the loader starts, so it also runs when startLoader or the build throws.
    const core::ScopeGuard after([this, &app] {
        if (app)
            app->stopLoader();
        resetUpdateTime();
    });
    if (app)
        app->startLoader();
    // With a loader the screen is built on this thread behind the loading screen. Without one it
    // is built on a worker, and the current screens keep running meanwhile. A null screen throws
    // here, before setModal could touch it.
    open(screen, !withLoader);
    screen->setModal(modalInput, modalUpdate);
    return screen;
}

std::shared_ptr<Screen> ScreenManager::switchTo(const std::string& name, bool reuseTop, bool modal, bool withLoader)
{
    const ScreenName resolved = resolve(name);
    if (reuseTop) {
        const std::shared_ptr<Screen> current = top();
        const std::optional<ScreenClass> type = screenClasses().find(resolved.className);
        const Screen* shown = current.get();
        // The exact class must match: a top screen of a class derived from the named one is not
        // reused.
        if (shown && type && typeid(*shown) == *type->type) {
            const auto* xmlScreen = dynamic_cast<const screen::XMLScreen*>(current.get());
            // With "menu.xml" on top, asking for "menu.xml" returns it, while "options.xml" has
            // the same class but another file and is built anew. A name without a file accepts
            // whatever the class shows.
            if (!resolved.file || xmlScreen == nullptr || xmlScreen->getInitXML() == resolved.file) {
                Log::debug(this, "return TOP " + current->toString());
                // Returned as it stands: the modal argument is not applied and no loader appears.
                return current;
            }
        }
    }
    // A failure has been logged by make, and the stack is still untouched.
    const std::shared_ptr<Screen> screen = make(resolved, this);
    if (!screen)
        return nullptr;
    return switchTo(screen, modal, modal, withLoader);
}

std::shared_ptr<Screen> ScreenManager::top() const
{
    return list.last();
}

std::int32_t ScreenManager::size() const
{
    return list.size();
}

bool ScreenManager::contains(const std::shared_ptr<Screen>& screen) const
{
    // Held over the whole search, because a removal by another thread would shift the indexes
    // under the loop.
    std::lock_guard guard(list.lock());
    for (std::int32_t i = 0; i < list.size(); ++i) {
        if (list.get(i) == screen)
            return true;
    }
    return false;
}

// Takes the screen off the stack without closing it, which is left to the caller. False tells that
// it was not there.
bool ScreenManager::remove(const std::shared_ptr<Screen>& screen)
{
    std::lock_guard guard(list.lock());
    for (std::int32_t i = 0; i < list.size(); ++i) {
        if (list.get(i) == screen) {
            list.remove(i);
            return true;
        }
    }
    return false;
}

std::shared_ptr<Screen> ScreenManager::at(std::int32_t index) const
{
    // The range test and the read share one lock, so an index that went stale since the caller
    // read the size gives null instead of failing.
    std::lock_guard guard(list.lock());
    return index >= 0 && index < list.size() ? list.get(index) : nullptr;
}

void ScreenManager::focusGet(const std::shared_ptr<Screen>& screen)
{
    // Dispatched directly rather than posted, so the screen has handled the event when this
    // returns.
    if (screen)
        screen->dispatch(std::make_shared<event::FocusEvent>(screen, event::FocusEvent::GET));
}

bool ScreenManager::backTo(const std::shared_ptr<Screen>& target)
{
    // Compared by identity. A target that is null or not on the stack matches nothing, so the
    // whole stack is closed and the result is false.
    return backToMatch([&target](const Screen& screen) { return &screen == target.get(); });
}

bool ScreenManager::backToMatch(const std::function<bool(const Screen&)>& isTarget)
{
    for (;;) {
        const std::shared_ptr<Screen> current = top();
        if (!current || isTarget(*current))
            break;
        // The screen hears of the lost focus while it is still on the stack, before it is removed
        // and closed.
        current->dispatch(std::make_shared<event::FocusEvent>(current, event::FocusEvent::LOST));
        remove(current);
        // Closed, not just dropped: its music would otherwise go on after it is gone.
        current->close();
    }
    const std::shared_ptr<Screen> current = top();
    // The target gets the focus even when it was on top already and nothing was closed.
    focusGet(current);
    Application::GC();
    return current && isTarget(*current);
}

void ScreenManager::clear()
{
    for (;;) {
        std::shared_ptr<Screen> bottom;
        {
            // Released before close is called, so a screen's closing code does not run under the
            // list's lock. The size is tested anew each round, so screens added meanwhile are
            // closed too.
            std::lock_guard guard(list.lock());
            if (list.size() == 0)
                break;
            bottom = list.remove(0);
        }
        if (bottom)
            bottom->close();
    }
    list.clear();
    Application::GC();
}

void ScreenManager::reset()
{
    clear();
    // Lets switchTo open screens again after the manager had finished.
    finishedFlag.store(false);
}

void ScreenManager::pause()
{
    pausedFlag.store(true);
    // Screens below the top are not told, and resume likewise addresses the top alone.
    if (auto screen = top())
        screen->pause();
}

void ScreenManager::resume()
{
    pausedFlag.store(false);
    // The time spent paused is not passed on to the screens: the next updateTo starts the clock
    // afresh.
    resetUpdateTime();
    if (auto screen = top())
        screen->resume();
}

void ScreenManager::dump() const
{
    for (std::int32_t i = 0; i < size(); ++i) {
        const std::shared_ptr<Screen> screen = at(i);
        if (!screen)
            break;
        Log::note(screen, std::string("closed=") + (screen->closed() ? "true" : "false"));
    }
}

void ScreenManager::checkClosedScreens()
{
    // From the top down, so that removing an entry does not shift those still to be visited. With
    // menu, game and a dialog opened by game, closing game drops the dialog at 2 and then game at
    // 1.
    for (std::int32_t i = size() - 1; i >= 0; --i) {
        const std::shared_ptr<Screen> screen = at(i);
        if (!screen)
            break;
        bool drop = screen->closed();
        if (!drop) {
            // A dialog goes with the screen that opened it.
            const std::shared_ptr<core::Object> parent = screen->getParent();
            // Null when the parent is the manager or another object that is not a screen; such a
            // screen goes by its own closed state alone.
            const Screen* opener = parent ? std::get<0>(OwnerKinds::find(parent.get())) : nullptr;
            drop = opener != nullptr && opener->closed();
        }
        if (!drop)
            continue;
        remove(screen);
        if (list.isEmpty()) {
            // With the last screen gone, the link to the owner is cut and the manager is marked
            // finished.
            parent.reset();
            finishedFlag.store(true);
            break;
        }
        focusGet(top());
    }
}

// --- dirty rectangle ------------------------------------------------------------------------------------------

bool ScreenManager::invalidate(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    const std::shared_ptr<core::Object> owner = parent.lock();
    // An owner that can take the dirty area gets it directly, and nothing is gathered here.
    if (auto* handler = owner ? std::get<1>(OwnerKinds::find(owner.get())) : nullptr)
        return handler->invalidate(x, y, w, h);
    // An empty rectangle is replaced, not extended: validate clears the size but not the position,
    // and growing from that old position would cover too much.
    if (dirtyRect.isEmpty()) {
        dirtyRect = geom::Rectangle(x, y, w, h);
    } else {
        // Two opposite corners extend the area: for x 20, y 5, width 5 and height 5 they are (20,
        // 5) and (25, 10).
        dirtyRect.add(x, y);
        dirtyRect.add(util::Numeric::wrapAdd(x, w), util::Numeric::wrapAdd(y, h));
    }
    return true;
}

bool ScreenManager::invalidate(const geom::Rectangle& rectangle)
{
    return invalidate(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

bool ScreenManager::invalidated() const
{
    return !dirtyRect.isEmpty();
}

void ScreenManager::validate()
{
    dirtyRect.setSize(0, 0);
}

void ScreenManager::setParent(const std::shared_ptr<core::Object>& object)
{
    // Held weakly: the manager does not keep its owner alive, and invalidate gathers the area
    // itself once the owner is gone.
    parent = object;
}

} // namespace lumo::engine
