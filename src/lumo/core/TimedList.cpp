#include "lumo/core/TimedList.h"

namespace lumo::core {

bool TimedList::update(std::int64_t)
{
    // Asking an item whether it has finished does not reach back into the list, so the walk is one step.
    Guard guard(lock());
    for (auto it = elements.begin(); it != elements.end();) {
        if (*it && (*it)->finished())
            it = elements.erase(it);
        else
            ++it;
    }
    return false;
}

} // namespace lumo::core
