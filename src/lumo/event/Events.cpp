#include "lumo/event/Events.h"

#include "lumo/core/EventHandler.h"
#include "lumo/core/Exceptions.h"

#include <mutex>

namespace lumo::event {

namespace {

util::Vector<Events::Item>& queue()
{
    static util::Vector<Events::Item> list;
    return list;
}

std::mutex fallbackMutex;
std::shared_ptr<core::EventProxy> fallback;

std::shared_ptr<core::EventProxy> currentFallback()
{
    std::lock_guard<std::mutex> guard(fallbackMutex);
    return fallback;
}

} // namespace

bool Events::post(const std::shared_ptr<Event>& event, const std::shared_ptr<core::Object>& handler)
{
    if (!event)
        throw core::NullPointerException(std::string("null event posted"));
    queue().add(std::make_shared<Item>(event, handler));
    return true;
}

bool Events::dispatch()
{
    bool handled = false;
    // The queue is taken a batch at a time, so draining n events costs O(n) rather than a shift of the rest
    // for every item. Receivers run outside the list's lock and may post; what they post forms the next batch
    // of this same drain, behind everything already taken.
    std::vector<std::shared_ptr<Item>> batch;
    for (;;) {
        queue().drainTo(batch);
        if (batch.empty())
            return handled;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const std::shared_ptr<Item> item = std::move(batch[i]);
            try {
                if (auto* handler = dynamic_cast<core::EventHandler*>(item->handler.get())) {
                    handled = true;
                    handler->dispatch(item->event);
                } else if (std::shared_ptr<core::EventProxy> proxy = currentFallback()) {
                    proxy->dispatch(item->event);
                }
            } catch (...) {
                // That one event is lost; the rest of the batch goes back in front of whatever was posted
                // meanwhile, so the queue keeps its order for the next drain.
                util::Vector<Item>& list = queue();
                std::lock_guard<std::recursive_mutex> guard(list.lock());
                for (std::size_t j = batch.size(); j > i + 1; --j)
                    list.insert(std::move(batch[j - 1]), 0);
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
    util::Vector<Item>& list = queue();
    std::lock_guard<std::recursive_mutex> guard(list.lock());
    return list.size() > 0 ? list.remove(0) : nullptr;
}

util::Vector<Events::Item>& Events::getList()
{
    return queue();
}

void Events::setFallback(std::shared_ptr<core::EventProxy> proxy)
{
    std::lock_guard<std::mutex> guard(fallbackMutex);
    fallback = std::move(proxy);
}

} // namespace lumo::event
