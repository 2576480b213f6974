/*
 * A locked task list that any thread may fill and drain() empties in posting order, repeating
 * until it finds nothing left, so tasks posted meanwhile run in the same call.
 */
#include "lumo/se/app/MainQueue.h"

#include <utility>

namespace lumo::se::app {

void MainQueue::post(Task task)
{
    std::lock_guard guard(lock);
    tasks.push_back(std::move(task));
}

std::size_t MainQueue::drain()
{
    std::size_t count = 0;
    for (;;) {
        {
            std::lock_guard guard(lock);
            if (tasks.empty())
                return count;
            running.swap(tasks);
        }
        // The tasks run outside the lock, so a task may post again.
        std::size_t i = 0;
        try {
            for (; i < running.size(); ++i) {
                Task task = std::move(running[i]);
                ++count;
                task();
            }
        } catch (...) {
            std::lock_guard guard(lock);
            // Task i threw and is dropped; those after it go back ahead of newer posts, keeping
            // the order for the next drain.
            tasks.insert(tasks.begin(), std::make_move_iterator(running.begin() + static_cast<std::ptrdiff_t>(i + 1)),
                         std::make_move_iterator(running.end()));
            running.clear();
            throw;
        }
        running.clear();
    }
}

bool MainQueue::empty() const
{
    std::lock_guard guard(lock);
    return tasks.empty();
}

} // namespace lumo::se::app
