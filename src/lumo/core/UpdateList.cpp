#include "lumo/core/UpdateList.h"

#include "lumo/core/ScopeGuard.h"
#include "lumo/core/Timed.h"

namespace lumo::core {

void UpdateList::addElement(std::shared_ptr<Object> item)
{
    if (item)
        static_cast<void>(item->asUpdatable());
    const Guard guard(lock());
    Vector::addElement(std::move(item));
    filled.store(true, std::memory_order_release);
}

bool UpdateList::update(std::int64_t dt)
{
    if (!filled.load(std::memory_order_acquire))
        return false;
    const WalkOwner::Scope owned(walkOwner, "task list");
    // One lock for the whole walk rather than one per step: the lock is re-entrant, so the items may still add
    // and remove items while they are updated, and the held list keeps those removed alive until the walk ends.
    const Held held(*this);
    // The walk runs over the items present at its start, so an item that adds, removes or moves items while it
    // is updated can neither make the walk visit an item twice nor skip one. The buffer is kept between frames
    // so that a steady frame allocates nothing; a walk started from inside a walk uses a buffer of its own.
    std::vector<Object*> own;
    const bool outer = !walking.exchange(true);
    std::vector<Object*>& items = outer ? walkBuffer : own;
    // The walk buffer goes back empty (keeping its capacity) however the walk ends.
    const ScopeGuard end([&items, outer, this] {
        items.clear();
        if (outer)
            walking.store(false);
        if (elements.empty())
            filled.store(false, std::memory_order_release);
    });
    items.clear();
    for (const std::shared_ptr<Object>& element : elements)
        items.push_back(element.get());

    std::int32_t expected = static_cast<std::int32_t>(items.size()) - 1;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Object* item = *it;
        if (item == nullptr) {
            --expected;
            continue;
        }
        if (elements.empty())
            break;
        const std::int32_t at = positionOf(item, expected);
        if (at < 0) // removed by an item updated before it
            continue;
        expected = at - 1;
        if (Updatable* updatable = item->asUpdatable())
            updatable->update(dt);
        const Timed* timed = item->asTimed();
        if (timed != nullptr && timed->finished() && timed->autokill()) {
            if (const std::int32_t now = positionOf(item, at); now >= 0) {
                removeElementAt(now);
                expected = now - 1;
            }
        }
    }
    return false;
}

bool UpdateList::dispatch(const std::shared_ptr<event::Event>& event)
{
    return parent != nullptr && parent->dispatch(event);
}

std::int32_t UpdateList::positionOf(const Object* item, std::int32_t guess) const
{
    if (guess >= 0 && static_cast<std::size_t>(guess) < elements.size() &&
        elements[static_cast<std::size_t>(guess)].get() == item)
        return guess;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].get() == item)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace lumo::core
