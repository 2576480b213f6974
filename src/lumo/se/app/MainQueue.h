#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace lumo::se::app {

// Work handed to the main thread by the window system's event thread: window activation, iconify, the close
// request and the debug keys touch screens, media and fonts, which belong to the main thread. The event thread
// posts; the frame loop drains at the start of every turn, also while the screen manager is paused (the engine's
// event queue is not drained then, and activation is what ends the pause).
class MainQueue {
public:
    using Task = std::function<void()>;

    // Safe on any thread.
    void post(Task task);

    // Runs every task posted before the call and those the tasks post themselves, in order, on the calling
    // thread; returns how many ran. A task that throws ends the drain with that exception; the tasks after it
    // stay queued.
    std::size_t drain();

    bool empty() const;

private:
    mutable std::mutex lock;
    std::vector<Task> tasks;
    std::vector<Task> running; // reused between drains
};

} // namespace lumo::se::app
