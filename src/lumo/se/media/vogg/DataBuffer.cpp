/*
 * Moves bytes through a deque of fixed-size chunks: writes fill the last one, reads drain the
 * first, and used chunks go to a pool that is tried before anything is allocated. in and out pick
 * the chunk for each pass of the loops in write and read. total is updated under the same lock as
 * the chunks, so read can rely on it to bound its loop.
 */
#include "lumo/se/media/vogg/DataBuffer.h"

#include "lumo/core/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace lumo::se::media::vogg {

std::size_t DataBuffer::Buffer::read(std::uint8_t* destination, std::size_t offset, std::size_t n)
{
    const std::size_t taken = std::min(n, count());
    std::memcpy(destination + offset, data.data() + start, taken);
    start += taken;
    return taken;
}

std::size_t DataBuffer::Buffer::write(const std::uint8_t* source, std::size_t offset, std::size_t n)
{
    const std::size_t put = std::min(n, available());
    std::memcpy(data.data() + end, source + offset, put);
    end += put;
    return put;
}

std::int32_t DataBuffer::write(const std::uint8_t* bytes, std::int32_t offset, std::int32_t length)
{
    if (offset < 0 || length < 0)
        throw core::IllegalArgumentException("write of " + std::to_string(length) + " bytes at " +
                                             std::to_string(offset));
    std::lock_guard guard(lock);
    auto at = static_cast<std::size_t>(offset);
    std::size_t left = static_cast<std::size_t>(length);
    while (left > 0) {
        // in never returns a full chunk, so each pass makes progress; 5000 bytes written to an
        // empty queue become 4096 in one chunk and 904 in the next.
        const std::size_t put = in().write(bytes, at, left);
        at += put;
        left -= put;
        total += put;
    }
    return length;
}

std::int32_t DataBuffer::read(std::uint8_t* destination, std::int32_t offset, std::int32_t length)
{
    if (offset < 0 || length < 0)
        throw core::IllegalArgumentException("read of " + std::to_string(length) + " bytes at " +
                                             std::to_string(offset));
    std::lock_guard guard(lock);
    // Limiting n to total makes the loop end: while bytes remain, out returns a chunk that has
    // some.
    const std::size_t n = std::min(static_cast<std::size_t>(length), total);
    std::size_t done = 0;
    while (done < n) {
        done += out().read(destination, static_cast<std::size_t>(offset) + done, n - done);
    }
    total -= n;
    return static_cast<std::int32_t>(n);
}

std::int32_t DataBuffer::count() const
{
    std::lock_guard guard(lock);
    return static_cast<std::int32_t>(total);
}

void DataBuffer::clear()
{
    std::lock_guard guard(lock);
    while (!data.empty()) {
        pool.push_back(std::move(data.front()));
        data.pop_front();
    }
    total = 0;
}

void DataBuffer::reset()
{
    // clear takes the lock itself and the mutex is not recursive, so reset must not hold it here.
    clear();
    closed.store(false);
}

std::size_t DataBuffer::chunks() const
{
    std::lock_guard guard(lock);
    return data.size();
}

std::size_t DataBuffer::freeChunks() const
{
    std::lock_guard guard(lock);
    return pool.size();
}

DataBuffer::Buffer& DataBuffer::in()
{
    if (data.empty() || data.back()->isFull())
        data.push_back(next(pool, true));
    return *data.back();
}

DataBuffer::Buffer& DataBuffer::out()
{
    // A chunk that is read empty but not yet full stays in place, because later writes still go
    // into its free end.
    while (!data.empty() && data.front()->isFull() && data.front()->isEmpty()) {
        pool.push_back(std::move(data.front()));
        data.pop_front();
    }
    if (data.empty())
        data.push_back(next(pool, true));
    return *data.front();
}

DataBuffer::Chunk DataBuffer::next(std::vector<Chunk>& list, bool reset)
{
    if (list.empty())
        return std::make_unique<Buffer>();
    Chunk chunk = std::move(list.back()); // the most recently freed chunk is the likeliest to be in cache
    list.pop_back();
    // A pooled chunk keeps its old start and end; without the reset, one that had been written
    // full would offer no room.
    if (reset)
        chunk->reset();
    return chunk;
}

} // namespace lumo::se::media::vogg
