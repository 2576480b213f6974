#pragma once

#include "lumo/core/EventProxy.h"
#include "lumo/core/Object.h"
#include "lumo/core/Updatable.h"
#include "lumo/core/UpdateList.h"
#include "lumo/core/Visible.h"
#include "lumo/geom/Rectangle.h"
#include "lumo/util/Vector.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace lumo::screen {
class Screen;
}

namespace lumo::engine {

// Keeper of the one stack of open screens and runner of the engine's frame: the host calls updateTo(now) once
// per frame (queued events first, then the screens), show(render) to draw, and posts input with the manager
// as handler. Screens are opened, switched to by object or by name ("file.xml", "class", "class#file"), cut
// back to, and dropped once closed. It also answers for the logical screen size that every screen unit is
// measured against (kept in ScreenSize), and holds a dirty rectangle.
//
// Threads and locks: the stack is a thread-safe list and every walk over it re-reads the size at each step,
// because worker threads that build screens opened without the loader add and remove entries meanwhile. The
// manager's own re-entrant lock (lock()) is the one the host's input thread holds while posting; the lock
// order is the manager's lock, then lists, then the back buffer. No worker thread outlives the manager: the
// manager joins them when it is destroyed or reset.
class ScreenManager : public core::Object, public core::Updatable, public core::EventProxy, public core::Visible {
public:
    // Makes a new instance of a registered screen class; anything that is not a screen is refused by Create.
    using ScreenFactory = std::function<std::shared_ptr<core::Object>()>;

    // Builds one screen: hides and pushes it, initialises it, queues its focus events, shows and starts it.
    // Runs on the thread that opens the screen, or on a worker thread of its own; a worker hands the showing
    // and starting to the main thread through the event queue (ahead of the focus events), so that a built
    // screen's objects are only ever touched by the main thread. The task keeps the screen and the manager
    // alive while it runs.
    class OpenTask {
    public:
        OpenTask(std::shared_ptr<screen::Screen> screen, std::shared_ptr<ScreenManager> manager, bool threaded);
        // A failure takes the screen off the stack again, closes it and passes on.
        void run();

    private:
        std::shared_ptr<screen::Screen> screen;
        std::shared_ptr<ScreenManager> manager;
        bool threaded;
    };

    ScreenManager();
    ~ScreenManager() override;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // The one instance, made when first asked for; it installs itself as the event queue's fallback, so queued
    // items without an event handler reach dispatch.
    static std::shared_ptr<ScreenManager> getInstance();

    // Drops the instance (after its worker threads have ended); the next getInstance makes a new one.
    static void Reset();

    // The logical screen size (ScreenSize); reading it neither needs nor makes the instance.
    static void setScreenSize(std::int32_t width, std::int32_t height);
    static std::int32_t getScreenWidth();
    static std::int32_t getScreenHeight();

    // screenWidth · f in single precision, truncated toward zero (no half-pixel rounding).
    static std::int32_t screenX(float f);
    // screenHeight · f, the same way.
    static std::int32_t screenY(float f);

    // --- screen classes by name ---

    // Registers the class under its full name (as settings and screen names write it); a later registration
    // of the name replaces the earlier one.
    static void RegisterScreen(std::string_view className, const std::type_info& type, ScreenFactory factory);

    template <class T>
    requires std::derived_from<T, core::Object> && std::is_default_constructible_v<T>
    static void RegisterScreen(std::string_view className)
    {
        RegisterScreen(className, typeid(T),
                       [] { return std::static_pointer_cast<core::Object>(std::make_shared<T>()); });
    }

    // A new screen for a name: "file.xml" is an XMLScreen reading that file, "class" an instance of the
    // registered class, "class#file" one that reads file when it is an XMLScreen. Failures are logged as
    // errors; the result is then absent.
    static std::shared_ptr<screen::Screen> Create(const std::string& name);
    static std::shared_ptr<screen::Screen> Open(const std::shared_ptr<screen::Screen>& screen, bool threaded);
    static std::shared_ptr<screen::Screen> SwitchTo(const std::shared_ptr<screen::Screen>& screen, bool modalInput,
                                                    bool modalUpdate, bool withLoader);

    // The lock the host's input thread holds while it posts events with the manager as handler.
    std::recursive_mutex& lock() const { return managerLock; }

    // --- frame ---

    // The host's per-frame entry: the first call after resetUpdateTime only records the time; otherwise the
    // event queue is drained and the screens are advanced by the elapsed time, at most 100 ms.
    virtual void updateTo(std::int64_t now);
    // Drops closed screens, updates the open ones from the top down to the first modal-for-update one, then
    // the manager's own tasks, whose result is returned.
    bool update(std::int64_t dt) override;
    virtual void resetUpdateTime();
    // Offers an input event to the screens from the top down; every other event ends here, refused.
    bool dispatch(const std::shared_ptr<event::Event>& event) override;
    // Draws the visible screens, bottom first.
    void show(core::Render& render) override;
    void show() override {}
    void hide() override {}
    bool visible() const override { return true; }
    virtual bool addTask(const std::shared_ptr<core::Object>& task);
    virtual void clearTasks();

    // --- the stack ---

    // Runs the open task on the calling thread, or on a new worker thread when threaded; returns the screen
    // at once.
    virtual std::shared_ptr<screen::Screen> open(const std::shared_ptr<screen::Screen>& screen, bool threaded);
    virtual std::shared_ptr<screen::Screen> switchTo(const std::shared_ptr<screen::Screen>& screen);
    virtual std::shared_ptr<screen::Screen> switchTo(const std::shared_ptr<screen::Screen>& screen, bool modal,
                                                     bool withLoader);
    // Absent once finished. With the loader the screen is built now on this thread while the host draws its
    // loading screen (stopped again however the build ends); without it, on a worker thread.
    virtual std::shared_ptr<screen::Screen> switchTo(const std::shared_ptr<screen::Screen>& screen, bool modalInput,
                                                     bool modalUpdate, bool withLoader);
    // With reuseTop, a top screen of exactly the named class (reading the named file, when one is named)
    // is returned instead of a new one.
    virtual std::shared_ptr<screen::Screen> switchTo(const std::string& name, bool reuseTop, bool modal,
                                                     bool withLoader);

    // The top screen, or absent.
    virtual std::shared_ptr<screen::Screen> top() const;
    virtual std::int32_t size() const;
    virtual bool contains(const std::shared_ptr<screen::Screen>& screen) const;
    // Takes the screen off the stack (by identity); nothing else is done to it.
    virtual bool remove(const std::shared_ptr<screen::Screen>& screen);

    // The topmost screen of class T or a subclass, or absent.
    template <class T>
    std::shared_ptr<T> findScreenByClass() const
    {
        for (std::int32_t i = size() - 1; i >= 0; --i) {
            if (auto found = std::dynamic_pointer_cast<T>(at(i)))
                return found;
        }
        return nullptr;
    }

    // Takes screens off the top until target is the top; each one is told it lost the focus and is closed.
    // The new top is told it has the focus. False when the stack ran empty.
    virtual bool backTo(const std::shared_ptr<screen::Screen>& target);

    // The same, stopping at a screen of class T or a subclass.
    template <class T>
    bool backTo()
    {
        return backToMatch([](const screen::Screen& screen) { return dynamic_cast<const T*>(&screen) != nullptr; });
    }

    // Takes every screen off, bottom first, closing each.
    virtual void clear();
    // clear, and the application may run again.
    virtual void reset();
    // Ends the application's frame loop.
    virtual void finish() { finishedFlag.store(true); }
    virtual bool finished() const { return finishedFlag.load(); }
    virtual void pause();
    virtual void resume();
    virtual bool paused() const { return pausedFlag.load(); }
    // One note per screen, bottom first: "closed=true" or "closed=false".
    virtual void dump() const;

    // The stack, bottom first.
    util::Vector<screen::Screen>& getList() { return list; }

    // Drops the closed screens and those whose opener screen is closed; the new top gets a focus GET directly
    // after each drop. An empty stack finishes the application.
    void checkClosedScreens();

    // --- dirty rectangle ---

    virtual bool invalidate(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    virtual bool invalidate(const geom::Rectangle& rectangle);
    virtual bool invalidated() const;
    // The dirty rectangle's size becomes 0 × 0; its position stays.
    void validate() override;
    virtual geom::Rectangle& getDirtyRect() { return dirtyRect; }
    virtual void setParent(const std::shared_ptr<core::Object>& object);

    // Waits for the worker threads that build screens; a worker calling this does not wait for itself.
    void joinWorkers();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // The screen at index, or absent outside the stack (another thread may have changed it meanwhile).
    std::shared_ptr<screen::Screen> at(std::int32_t index) const;
    bool backToMatch(const std::function<bool(const screen::Screen&)>& isTarget);
    void focusGet(const std::shared_ptr<screen::Screen>& screen);
    void startWorker(std::shared_ptr<OpenTask> task);

    std::atomic<std::int64_t> lastUpdateTime{-1};
    util::Vector<screen::Screen> list;
    core::UpdateList tasks;
    geom::Rectangle dirtyRect;
    std::weak_ptr<core::Object> parent;
    std::atomic<bool> finishedFlag{false};
    std::atomic<bool> pausedFlag{false};

    mutable std::recursive_mutex managerLock;

    std::mutex workersLock;
    std::vector<Worker> workers;
};

} // namespace lumo::engine
