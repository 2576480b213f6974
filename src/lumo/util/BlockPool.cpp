#include "lumo/util/BlockPool.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace lumo::util {

namespace {

constexpr std::size_t classes = BlockPool::largest / BlockPool::granule;
// Whole batches a shelf holds besides the one it fills or empties, before it hands one to the store.
constexpr std::size_t shelfBatches = 2;
// How much of the next block of a shelf is fetched ahead (see prefetch).
constexpr std::size_t fetched = 512;

// A block while the pool keeps it: the next block of its batch and, in a batch's first block, the next batch.
struct Kept {
    Kept* next;
    Kept* nextBatch;
};
static_assert(sizeof(Kept) <= BlockPool::granule);

constexpr std::size_t classOf(std::size_t size)
{
    return (size - 1) / BlockPool::granule;
}

constexpr std::size_t sizeOf(std::size_t sizeClass)
{
    return (sizeClass + 1) * BlockPool::granule;
}

// Under AddressSanitizer a kept block is poisoned past its links, so that a use after it was given back is
// reported as it is for freed memory, and a block handed out is open only as far as the size asked for. The links
// stay open: the leak checker follows no pointer kept in poisoned memory, and would report every kept block.
// Without the sanitizer these do nothing.
void close(void* block, std::size_t sizeClass)
{
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(Kept), sizeOf(sizeClass) - sizeof(Kept));
}

void open(void* block, std::size_t size)
{
    ASAN_UNPOISON_MEMORY_REGION(block, size);
}

// The blocks of a shelf were freed in whatever order their objects went, each far from the last, so the next
// allocation's read of its links would miss the cache, and the object made in it would miss again line by line:
// the block is fetched, for writing, while the caller fills this one.
void prefetch(const Kept* block, std::size_t sizeClass)
{
    if (block == nullptr)
        return;
    constexpr std::size_t line = 64;
    const std::size_t bytes = std::min(sizeOf(sizeClass), fetched);
    for (std::size_t at = 0; at < bytes; at += line)
        __builtin_prefetch(reinterpret_cast<const char*>(block) + at, 1);
}

// Hands the blocks of a chain back to operator new.
void release(Kept* chain, std::size_t sizeClass)
{
    while (chain != nullptr) {
        Kept* next = chain->next;
        open(chain, sizeOf(sizeClass));
        ::operator delete(chain);
        chain = next;
    }
}

// One thread's blocks of each size: the batch it fills or empties (open), and up to shelfBatches whole ones.
struct Shelf {
    Kept* open = nullptr;
    std::size_t openCount = 0;
    Kept* full = nullptr;
    std::size_t fullCount = 0;
};

struct Cache {
    std::array<Shelf, classes> shelves{};
    // Whether the thread's end will hand its shelves to the store; a thread takes blocks onto its shelves only
    // once it is.
    bool enrolled = false;
    // The thread's end has passed: its blocks go straight back to operator new.
    bool closed = false;
};

constinit thread_local Cache cache;

// The whole batches every thread takes from.
struct Store {
    std::mutex mutex;
    std::array<Kept*, classes> batches{};
    std::array<std::size_t, classes> counts{};
};

Store& store()
{
    // Never destroyed: threads ending after main and objects dropped by static destructors still give blocks back.
    static Store* const shared = new Store;
    return *shared;
}

// A whole batch into the store, or back to operator new when the store holds its limit of the size.
void stow(Kept* batchHead, std::size_t sizeClass)
{
    constexpr std::size_t most = BlockPool::storeLimit / BlockPool::batch;
    Store& s = store();
    {
        const std::lock_guard<std::mutex> guard(s.mutex);
        if ((s.counts[sizeClass] + 1) * sizeOf(sizeClass) <= most) {
            batchHead->nextBatch = s.batches[sizeClass];
            s.batches[sizeClass] = batchHead;
            ++s.counts[sizeClass];
            return;
        }
    }
    release(batchHead, sizeClass);
}

Kept* takeFromStore(std::size_t sizeClass)
{
    Store& s = store();
    const std::lock_guard<std::mutex> guard(s.mutex);
    Kept* head = s.batches[sizeClass];
    if (head != nullptr) {
        s.batches[sizeClass] = head->nextBatch;
        --s.counts[sizeClass];
    }
    return head;
}

// Hands the thread's shelves to the store when the thread ends.
struct Closer {
    Closer() = default;
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    ~Closer()
    {
        for (std::size_t c = 0; c < classes; ++c) {
            Shelf& shelf = cache.shelves[c];
            if (shelf.openCount == BlockPool::batch)
                stow(shelf.open, c);
            else
                release(shelf.open, c);
            while (shelf.full != nullptr) {
                Kept* head = shelf.full;
                shelf.full = head->nextBatch;
                stow(head, c);
            }
            shelf = Shelf();
        }
        cache.enrolled = false;
        cache.closed = true;
    }
};

// False once the thread's end has passed.
bool enroll()
{
    if (cache.closed)
        return false;
    thread_local Closer closer;
    cache.enrolled = true;
    return true;
}

// The shelf's open batch is empty: the next whole one from the shelf or the store; false when neither has one.
bool refill(Shelf& shelf, std::size_t sizeClass)
{
    Kept* head = nullptr;
    if (shelf.full != nullptr) {
        head = shelf.full;
        shelf.full = head->nextBatch;
        --shelf.fullCount;
    } else {
        if (!cache.enrolled && !enroll())
            return false;
        head = takeFromStore(sizeClass);
        if (head == nullptr)
            return false;
    }
    shelf.open = head;
    shelf.openCount = BlockPool::batch;
    return true;
}

// The open batch is whole: it joins the shelf's whole batches, the oldest of which goes to the store when there
// are more than shelfBatches (the newer ones were used last, and are likelier to be in the cache).
void retire(Shelf& shelf, std::size_t sizeClass)
{
    shelf.open->nextBatch = shelf.full;
    shelf.full = shelf.open;
    shelf.open = nullptr;
    shelf.openCount = 0;
    if (++shelf.fullCount <= shelfBatches)
        return;
    Kept* last = shelf.full;
    for (std::size_t i = 2; i < shelf.fullCount; ++i)
        last = last->nextBatch;
    Kept* oldest = last->nextBatch;
    last->nextBatch = nullptr;
    --shelf.fullCount;
    stow(oldest, sizeClass);
}

} // namespace

[[gnu::hot]] void* BlockPool::allocate(std::size_t size)
{
    if (size == 0)
        size = 1;
    if (size > largest)
        return ::operator new(size);
    const std::size_t c = classOf(size);
    Shelf& shelf = cache.shelves[c];
    if (shelf.open == nullptr && !refill(shelf, c)) {
        void* fresh = ::operator new(sizeOf(c));
        ASAN_POISON_MEMORY_REGION(fresh, sizeOf(c));
        open(fresh, size);
        return fresh;
    }
    Kept* block = shelf.open;
    shelf.open = block->next;
    --shelf.openCount;
    prefetch(shelf.open, c);
    open(block, size);
    return block;
}

[[gnu::hot]] void BlockPool::deallocate(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size == 0)
        size = 1;
    if (size > largest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = classOf(size);
    if (!cache.enrolled && !enroll()) {
        ::operator delete(block);
        return;
    }
    Shelf& shelf = cache.shelves[c];
    if (shelf.openCount == batch)
        retire(shelf, c);
    auto* kept = static_cast<Kept*>(block);
    open(kept, sizeof(Kept)); // a block asked for as smaller than its links
    kept->next = shelf.open;
    close(kept, c);
    shelf.open = kept;
    ++shelf.openCount;
}

} // namespace lumo::util
