#pragma once

#include <atomic>
#include <thread>

namespace lumo::core {

// The frame walks of a list (a container's update, draw and dispatch, a task list's update) are made by one
// thread at a time: a scene is owned by one thread and handed to another only through the event queue. In debug
// builds this check records the walking thread when a walk begins and fails loudly (an error line in the log,
// then an IllegalStateException) when another thread begins a walk of the same list before it has ended; walks
// nested on the same thread are fine. Release builds compile it out.
class WalkOwner {
public:
    // Marks one walk, from construction to destruction.
    class Scope {
    public:
#ifdef NDEBUG
        Scope(WalkOwner&, const char*) {}
#else
        Scope(WalkOwner& owner, const char* walk) : owner(owner)
        {
            owner.enter(walk);
        }
        ~Scope()
        {
            owner.leave();
        }

    private:
        WalkOwner& owner;
#endif
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    WalkOwner() = default;
    // A copied list is a new list, with no walk running.
    WalkOwner(const WalkOwner&) noexcept {}
    WalkOwner& operator=(const WalkOwner&) noexcept
    {
        return *this;
    }

#ifndef NDEBUG
private:
    void enter(const char* walk);
    void leave();

    std::atomic<std::thread::id> owner{};
    int depth = 0; // touched only by the owning thread
#endif
};

} // namespace lumo::core
