#pragma once

#include "lumo/core/EventHandler.h"
#include "lumo/core/EventProxy.h"
#include "lumo/core/Object.h"
#include "lumo/event/Event.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo::event {

// The one global first-in-first-out queue of (event, handler) items, posted to from any thread and drained on
// the main thread at the start of every frame. Items whose handler is not a core::EventHandler go to the
// fallback receiver (the screen manager installs itself there); with none installed they are dropped.
class Events {
public:
    // A queued event and the object that is to handle it, as pop hands it out.
    class Item {
    public:
        Item(std::shared_ptr<Event> event, std::shared_ptr<core::Object> handler)
            : event(std::move(event)), handler(std::move(handler))
        {}

        const std::shared_ptr<Event> event;
        const std::shared_ptr<core::Object> handler; // may be null
    };

    // The queue itself. Items are stored by value in a buffer that keeps its capacity, with the handler's
    // EventHandler side found when the item is posted, so a steady frame posts and drains without allocating.
    // Every operation is atomic under the queue's lock; an item keeps its event and handler alive until it is
    // drained. A run of items for one handler holds one reference to it, in the run's first item: a frame's
    // input mostly goes to one receiver, and a count raised and dropped per item was most of a drain's work.
    class Queue {
    public:
        std::int32_t size() const;
        bool isEmpty() const { return size() == 0; }
        void clear();
        void removeAllElements() { clear(); }

    private:
        friend class Events;

        struct Entry {
            std::shared_ptr<Event> event;
            // Null for an item that shares its handler with the one before it (see shared).
            std::shared_ptr<core::Object> handler;
            core::EventHandler* target = nullptr; // the handler as an EventHandler, null when it is none
            // The item's handler is the one the nearest earlier item holds: never so for a buffer's first item.
            bool shared = false;
        };

        // The handler of entries[at], wherever the reference to it is held.
        static const std::shared_ptr<core::Object>& handlerOf(const std::vector<Entry>& entries, std::size_t at);
        // Gives entries[at] a reference of its own when it shares one, before the items in front of it go.
        static void own(std::vector<Entry>& entries, std::size_t at);

        mutable std::mutex mutex;
        std::vector<Entry> entries;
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

    static Queue& getList();

    // The receiver of items without an EventHandler; null drops them.
    static void setFallback(std::shared_ptr<core::EventProxy> proxy);
};

} // namespace lumo::event
