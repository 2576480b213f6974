#include "lumo/event/Events.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/ScopeGuard.h"

#include <atomic>
#include <utility>

namespace lumo::event {

namespace {

Events::Queue& queue()
{
    static Events::Queue list;
    return list;
}

std::mutex fallbackMutex;
std::shared_ptr<core::EventProxy> fallback;

std::shared_ptr<core::EventProxy> currentFallback()
{
    std::lock_guard<std::mutex> guard(fallbackMutex);
    return fallback;
}

// The drain's own buffer, swapped with the queue's so that both keep their capacity from frame to frame. A
// drain started from inside a drain takes a buffer of its own.
std::atomic<bool> draining{false};

} // namespace

std::int32_t Events::Queue::size() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return static_cast<std::int32_t>(entries.size());
}

void Events::Queue::clear()
{
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> guard(mutex);
        dropped.swap(entries);
    }
    // The references are let go outside the lock: a handler's destructor may post.
}

const std::shared_ptr<core::Object>& Events::Queue::handlerOf(const std::vector<Entry>& entries, std::size_t at)
{
    while (entries[at].shared)
        --at;
    return entries[at].handler;
}

void Events::Queue::own(std::vector<Entry>& entries, std::size_t at)
{
    if (at < entries.size() && entries[at].shared) {
        entries[at].handler = handlerOf(entries, at);
        entries[at].shared = false;
    }
}

bool Events::post(const std::shared_ptr<Event>& event, const std::shared_ptr<core::Object>& handler)
{
    if (!event)
        throw core::NullPointerException("null event posted");
    core::EventHandler* target = handler ? handler->asEventHandler() : nullptr;
    Queue& list = queue();
    std::lock_guard<std::mutex> guard(list.mutex);
    // Behind an item for the same receiver, the item reads the handler through that one.
    if (target != nullptr && !list.entries.empty() && list.entries.back().target == target)
        list.entries.push_back(Queue::Entry{event, nullptr, target, true});
    else
        list.entries.push_back(Queue::Entry{event, handler, target, false});
    return true;
}

bool Events::dispatch()
{
    static std::vector<Queue::Entry> drainBuffer;
    std::vector<Queue::Entry> own;
    const bool outer = !draining.exchange(true);
    std::vector<Queue::Entry>& batch = outer ? drainBuffer : own;
    const core::ScopeGuard end([&batch, outer] {
        batch.clear();
        if (outer)
            draining.store(false);
    });

    bool handled = false;
    Queue& list = queue();
    // The queue is taken a batch at a time, so draining n events costs O(n) rather than a shift of the rest
    // for every item. Receivers run outside the queue's lock and may post; what they post forms the next batch
    // of this same drain, behind everything already taken.
    for (;;) {
        batch.clear();
        {
            std::lock_guard<std::mutex> guard(list.mutex);
            batch.swap(list.entries);
        }
        if (batch.empty())
            return handled;
        // The batch is out of the queue before any item is dispatched, so an item is gone whatever its receiver
        // does; the batch lets go of the items' references when it is cleared.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const Queue::Entry& item = batch[i];
            try {
                if (item.target != nullptr) {
                    handled = true;
                    item.target->dispatch(item.event);
                } else if (std::shared_ptr<core::EventProxy> proxy = currentFallback()) {
                    proxy->dispatch(item.event);
                }
            } catch (...) {
                // That one event is lost; the rest of the batch goes back in front of whatever was posted
                // meanwhile, so the queue keeps its order for the next drain.
                Queue::own(batch, i + 1);
                std::lock_guard<std::mutex> guard(list.mutex);
                list.entries.insert(list.entries.begin(),
                                    std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i + 1)),
                                    std::make_move_iterator(batch.end()));
                throw;
            }
        }
    }
}

bool Events::hasItems()
{
    return queue().size() > 0;
}

std::shared_ptr<Event> Events::next()
{
    std::shared_ptr<Item> item = pop();
    return item ? item->event : nullptr;
}

std::shared_ptr<Events::Item> Events::pop()
{
    Queue& list = queue();
    Queue::Entry first;
    {
        std::lock_guard<std::mutex> guard(list.mutex);
        if (list.entries.empty())
            return nullptr;
        Queue::own(list.entries, 1);
        first = std::move(list.entries.front());
        list.entries.erase(list.entries.begin());
    }
    return std::make_shared<Item>(std::move(first.event), std::move(first.handler));
}

Events::Queue& Events::getList()
{
    return queue();
}

void Events::setFallback(std::shared_ptr<core::EventProxy> proxy)
{
    std::lock_guard<std::mutex> guard(fallbackMutex);
    fallback = std::move(proxy);
}

} // namespace lumo::event
