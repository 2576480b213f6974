#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo::se::media::vogg {

// A queue of bytes between a producer (a decoder, a video's soundtrack) and the worker that feeds an output
// line, kept in chunks of 4096 bytes. Chunks that have been read are recycled, so steady playback allocates
// nothing; the queue grows without limit while the producer is ahead.
//
// Threads: every operation but close and isClosed takes the queue's lock; nothing waits for data.
class DataBuffer {
public:
    // One chunk: bytes [start, end) are queued; 0 <= start <= end <= SIZE.
    class Buffer {
    public:
        static constexpr std::size_t SIZE = 4096;

        std::size_t available() const { return SIZE - end; }
        std::size_t count() const { return end - start; }
        bool isEmpty() const { return start == end; }
        bool isFull() const { return end == SIZE; }
        // Copies min(n, count) bytes to destination + offset; returns how many.
        std::size_t read(std::uint8_t* destination, std::size_t offset, std::size_t n);
        // Copies min(n, available) bytes from source + offset; returns how many.
        std::size_t write(const std::uint8_t* source, std::size_t offset, std::size_t n);
        void reset() { start = end = 0; }

        std::array<std::uint8_t, SIZE> data{};
        std::size_t start = 0;
        std::size_t end = 0;
    };

    DataBuffer() = default;
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    // Queues all length bytes from bytes + offset; returns length.
    std::int32_t write(const std::uint8_t* bytes, std::int32_t offset, std::int32_t length);
    // Takes min(length, count) bytes, oldest first, into destination + offset; returns how many.
    std::int32_t read(std::uint8_t* destination, std::int32_t offset, std::int32_t length);
    // Bytes queued.
    std::int32_t count() const;
    // Drops every queued byte (the chunks go back to the free list).
    void clear();
    // clear, and the closed mark off.
    void reset();

    // A mark for the producer ("no more data"); the queue itself ignores it.
    void close() { closed.store(true); }
    bool isClosed() const { return closed.load(); }

    // Chunks holding queued bytes, and free chunks kept for reuse (for tests).
    std::size_t chunks() const;
    std::size_t freeChunks() const;

private:
    using Chunk = std::unique_ptr<Buffer>;

    // The chunk to write into: the last one unless there is none or it is full. Lock held.
    Buffer& in();
    // The chunk to read from, after recycling leading chunks that are written full and read empty. Lock held.
    Buffer& out();
    // The first chunk of list, or a new one; reset when asked. Lock held.
    static Chunk next(std::vector<Chunk>& list, bool reset);

    mutable std::mutex lock;
    std::deque<Chunk> data;
    std::vector<Chunk> pool;
    std::size_t total = 0; // the sum of the chunks' counts, kept so that count needs no walk
    std::atomic<bool> closed{false};
};

} // namespace lumo::se::media::vogg
