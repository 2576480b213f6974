#include "lumo/core/WalkOwner.h"

#ifndef NDEBUG

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"

#include <string>

namespace lumo::core {

void WalkOwner::enter(const char* walk)
{
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id expected{};
    if (owner.compare_exchange_strong(expected, me, std::memory_order_acquire)) {
        depth = 1;
        return;
    }
    if (expected == me) {
        ++depth;
        return;
    }
    // Two threads in the same list: its objects were not handed over through the event queue.
    const std::string message = std::string(walk) + " walked by a second thread while another thread walks it";
    Log::error(message);
    throw IllegalStateException(message);
}

void WalkOwner::leave()
{
    if (--depth == 0)
        owner.store(std::thread::id{}, std::memory_order_release);
}

} // namespace lumo::core

#endif
