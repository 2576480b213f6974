#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace lumo::util {

// Memory for many objects of a few sizes that come and go together: the thousands of visual objects a screen file
// makes, dropped together with the screen. A freed block is kept for the next block of its size: first on a shelf
// of the thread that freed it, then, a batch at a time, in a store that every thread takes from, so that blocks
// dropped on the main thread serve the next screen built on a worker. The C library's allocator keeps only a few
// freed blocks of a size per thread and otherwise merges and splits its free memory on every call.
//
// Sizes up to `largest` are rounded up to a multiple of `granule`; larger ones are plain allocations. A block
// must be given back with the size it was asked for. The store keeps at most `storeLimit` bytes of each size; a
// thread's shelves go to the store when the thread ends. Blocks are aligned as operator new aligns them.
class BlockPool {
public:
    BlockPool() = delete;

    static constexpr std::size_t granule = 16;
    static constexpr std::size_t largest = 2048;
    // Blocks move between a shelf and the store this many at a time.
    static constexpr std::size_t batch = 32;
    static constexpr std::size_t storeLimit = std::size_t{4} << 20;

    // A block of at least size bytes (size 0 is taken as 1); std::bad_alloc when there is no memory.
    static void* allocate(std::size_t size);
    // Takes back a block that allocate(size) gave; null is ignored.
    static void deallocate(void* block, std::size_t size) noexcept;

    // A new T made from args, with its count in one pooled block: std::make_shared over the pool, for the objects
    // that come and go by the hundred with a screen's objects.
    template <class T, class... Args>
    static std::shared_ptr<T> makeShared(Args&&... args)
    {
        return std::allocate_shared<T>(Allocator<T>(), std::forward<Args>(args)...);
    }

    // One block of the pool and its size, given back when its owner lets it go: a buffer that an object keeps for
    // as long as it lives. Empty when default-made or moved from.
    class Block {
    public:
        Block() = default;
        explicit Block(std::size_t size) : data(BlockPool::allocate(size)), bytes(size) {}
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        Block(Block&& other) noexcept : data(std::exchange(other.data, nullptr)), bytes(std::exchange(other.bytes, 0))
        {}
        Block& operator=(Block&& other) noexcept
        {
            if (this != &other) {
                reset();
                data = std::exchange(other.data, nullptr);
                bytes = std::exchange(other.bytes, 0);
            }
            return *this;
        }
        ~Block() { reset(); }

        void reset() noexcept
        {
            if (data == nullptr)
                return;
            BlockPool::deallocate(data, bytes);
            data = nullptr;
            bytes = 0;
        }
        char* get() const { return static_cast<char*>(data); }
        // The size asked for (0 when empty).
        std::size_t size() const { return bytes; }

    private:
        void* data = nullptr;
        std::size_t bytes = 0;
    };

    // The standard allocator interface over the pool, for std::allocate_shared: the object and its control block
    // come as one pooled block. Types aligned beyond operator new's default are not taken.
    template <class T>
    class Allocator {
    public:
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the pool aligns as operator new does");
        using value_type = T;

        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>& /*other*/) noexcept // implicit: the library rebinds allocators
        {}

        T* allocate(std::size_t n)
        {
            if (n > static_cast<std::size_t>(-1) / sizeof(T))
                throw std::bad_array_new_length();
            return static_cast<T*>(BlockPool::allocate(n * sizeof(T)));
        }
        void deallocate(T* block, std::size_t n) noexcept { BlockPool::deallocate(block, n * sizeof(T)); }

        template <class U>
        bool operator==(const Allocator<U>& /*other*/) const noexcept
        {
            return true;
        }
    };
};

} // namespace lumo::util
