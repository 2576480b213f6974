/*
 * Keeps packets circulating between a queue and a pool of spares under one lock. A push fills a
 * spare, or a new packet when the pool is empty; pop and clear hand packets back.
 */
#include "lumo/se/media/vogg/PacketBuffer.h"

namespace lumo::se::media::vogg {

void PacketBuffer::push(const Packet& packet)
{
    std::lock_guard guard(lock);
    Slot slot;
    if (pool.empty()) {
        slot = std::make_unique<Packet>();
    } else {
        slot = std::move(pool.back());
        pool.pop_back();
    }
    slot->copyFrom(packet);
    data.push_back(std::move(slot));
}

const Packet* PacketBuffer::next() const
{
    std::lock_guard guard(lock);
    return data.empty() ? nullptr : data.front().get();
}

bool PacketBuffer::pop(Packet& destination)
{
    std::lock_guard guard(lock);
    if (data.empty())
        return false;
    Slot slot = std::move(data.front());
    data.pop_front();
    // Copied out before the slot joins the pool, where a later push overwrites it.
    destination.copyFrom(*slot);
    pool.push_back(std::move(slot));
    return true;
}

void PacketBuffer::clear()
{
    std::lock_guard guard(lock);
    while (!data.empty()) {
        pool.push_back(std::move(data.front()));
        data.pop_front();
    }
}

std::size_t PacketBuffer::size() const
{
    std::lock_guard guard(lock);
    return data.size();
}

void PacketBuffer::reset()
{
    // clear takes the lock itself and the mutex is not recursive, so reset must not hold it.
    clear();
    closed.store(false);
}

std::size_t PacketBuffer::pooled() const
{
    std::lock_guard guard(lock);
    return pool.size();
}

} // namespace lumo::se::media::vogg
