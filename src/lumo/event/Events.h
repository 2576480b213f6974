#pragma once

#include "lumo/core/EventProxy.h"
#include "lumo/core/Object.h"
#include "lumo/event/Event.h"
#include "lumo/util/Vector.h"

#include <memory>

namespace lumo::event {

// The one global first-in-first-out queue of (event, handler) items, posted to from any thread and drained on
// the main thread at the start of every frame. Items whose handler is not a core::EventHandler go to the
// fallback receiver (the screen manager installs itself there); with none installed they are dropped.
class Events {
public:
    // A queued event and the object that is to handle it; the item keeps both alive until it is drained.
    class Item {
    public:
        Item(std::shared_ptr<Event> event, std::shared_ptr<core::Object> handler)
            : event(std::move(event)), handler(std::move(handler))
        {
        }

        const std::shared_ptr<Event> event;
        const std::shared_ptr<core::Object> handler; // may be null
    };

    Events() = delete;

    // Appends the item; always true. A null event is a NullPointerException.
    static bool post(const std::shared_ptr<Event>& event, const std::shared_ptr<core::Object>& handler);

    // Drains the queue, including what the receivers post meanwhile. Each item is removed before it is
    // dispatched, so a receiver's failure passes out of here having lost only its own event. True when at
    // least one item went to an EventHandler.
    static bool dispatch();

    static bool hasItems();

    // Removes the first item and returns its event; null when the queue is empty.
    static std::shared_ptr<Event> next();

    // Removes and returns the first item; null when the queue is empty.
    static std::shared_ptr<Item> pop();

    static util::Vector<Item>& getList();

    // The receiver of items without an EventHandler; null drops them.
    static void setFallback(std::shared_ptr<core::EventProxy> proxy);
};

} // namespace lumo::event
