#pragma once

#include "lumo/se/media/vogg/Packet.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo::se::media::vogg {

// The queue of one stream's packets waiting to be due, first in, first out. Queued packets are copies held in
// pooled packets, and a packet taken out goes back to the pool, so its byte buffer serves a later packet.
//
// Threads: push, next, pop, clear and size take the queue's lock. The packet next returns stays valid only until
// the queue changes, which is safe because one thread (the video's worker) pushes, pops and reads.
class PacketBuffer {
public:
    PacketBuffer() = default;
    PacketBuffer(const PacketBuffer&) = delete;
    PacketBuffer& operator=(const PacketBuffer&) = delete;

    // Queues a copy of packet; the caller keeps its own.
    void push(const Packet& packet);
    // The first queued packet without removing it, or null.
    const Packet* next() const;
    // Removes the first queued packet into destination; false when the queue is empty.
    bool pop(Packet& destination);
    // Drops every queued packet (into the pool).
    void clear();
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }

    // A mark for the producer ("no more packets"); the queue itself ignores it.
    void close() { closed.store(true); }
    bool isClosed() const { return closed.load(); }
    // clear, and the mark off.
    void reset();

    // Packets kept for reuse (for tests).
    std::size_t pooled() const;

private:
    using Slot = std::unique_ptr<Packet>;

    mutable std::mutex lock;
    std::deque<Slot> data;
    std::vector<Slot> pool;
    std::atomic<bool> closed{false};
};

} // namespace lumo::se::media::vogg
