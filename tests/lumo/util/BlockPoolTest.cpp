#include "lumo/util/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace lumo::util {
namespace {

// Fills a block with a byte pattern of its own, so that two blocks handed out over each other show.
void stamp(void* block, std::size_t size, std::uint8_t mark)
{
    std::memset(block, mark, size);
}

bool stamped(const void* block, std::size_t size, std::uint8_t mark)
{
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    return std::all_of(bytes, bytes + size, [mark](std::uint8_t b) { return b == mark; });
}

struct SizeCase {
    std::size_t size;
    const char* why;
};

constexpr SizeCase sizeCases[] = {
    {0, "taken as 1"},
    {1, "smaller than the pool's links"},
    {15, "rounded up to the first granule"},
    {16, "exactly one granule"},
    {17, "rounded up to two"},
    {336, "a visual object with its count"},
    {BlockPool::largest - 1, "the largest class, rounded up"},
    {BlockPool::largest, "the largest pooled size"},
    {BlockPool::largest + 1, "past the pool: a plain allocation"},
};

// Several blocks of each size live at once, each written whole, then given back and asked for again: no block
// is shorter than asked for or handed out over another (under AddressSanitizer a short block is reported too).
TEST(BlockPool, BlocksHoldTheirSizeAndDoNotOverlap)
{
    constexpr int live = 3 * static_cast<int>(BlockPool::batch) + 5; // across shelf batches
    for (const auto& c : sizeCases) {
        const std::size_t used = std::max<std::size_t>(c.size, 1);
        for (int round = 0; round < 2; ++round) {
            std::vector<void*> blocks;
            for (int i = 0; i < live; ++i) {
                void* block = BlockPool::allocate(c.size);
                ASSERT_NE(block, nullptr) << c.size << ": " << c.why;
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u)
                    << c.size << ": " << c.why;
                stamp(block, used, static_cast<std::uint8_t>(i));
                blocks.push_back(block);
            }
            for (int i = 0; i < live; ++i)
                EXPECT_TRUE(stamped(blocks[i], used, static_cast<std::uint8_t>(i)))
                    << c.size << ": " << c.why << ", block " << i << " of round " << round;
            for (void* block : blocks)
                BlockPool::deallocate(block, c.size);
        }
    }
    BlockPool::deallocate(nullptr, 64); // ignored
}

// A block given back serves the next request of its size class on the same thread.
TEST(BlockPool, GivenBackBlockServesTheNextOfItsClass)
{
    void* first = BlockPool::allocate(300);
    BlockPool::deallocate(first, 300);
    void* second = BlockPool::allocate(290); // the same class of 304 bytes
    EXPECT_EQ(second, first);
    BlockPool::deallocate(second, 290);
}

// An owned block is given back once, by whoever owns it last: moved along (construction and assignment), it serves
// the next request of its class only after its last owner lets it go, and an assignment gives back the block it
// replaces. (A block given back twice, or never, fails the sanitized build.)
TEST(BlockPool, OwnedBlockIsGivenBackByItsLastOwner)
{
    BlockPool::Block block(300);
    char* const first = block.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(block.size(), 300u);
    BlockPool::Block moved(std::move(block));
    EXPECT_EQ(block.get(), nullptr);
    EXPECT_EQ(block.size(), 0u);
    EXPECT_EQ(moved.get(), first);
    BlockPool::Block other(40);
    char* const small = other.get();
    other = std::move(moved); // gives back the small one
    EXPECT_EQ(other.get(), first);
    BlockPool::Block again(40);
    EXPECT_EQ(again.get(), small);
    other.reset();
    EXPECT_EQ(other.get(), nullptr);
    BlockPool::Block next(290); // the class of 304 bytes
    EXPECT_EQ(next.get(), first);
}

#if defined(__SANITIZE_ADDRESS__)
#define LUMO_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMO_POOL_POISONS 1
#endif
#endif

#if defined(LUMO_POOL_POISONS)
// The pool keeps what was given back, but a use of it is still reported as a use of freed memory would be.
TEST(BlockPoolDeathTest, UseOfAGivenBackBlockIsReported)
{
    EXPECT_DEATH(
        {
            auto* block = static_cast<volatile char*>(BlockPool::allocate(200));
            BlockPool::deallocate(const_cast<char*>(block), 200);
            block[100] = 1;
        },
        "use-after-poison");
}
#endif

// A size only these tests use, so that the store holds no blocks of it from elsewhere.
constexpr std::size_t threadsSize = 1504;

// Blocks a worker thread gives back and then ends with serve the next requests of another thread: a screen built
// on a worker after the last one was dropped on the main thread reuses the dropped objects' memory.
TEST(BlockPoolThreads, EndedThreadsBlocksServeOtherThreads)
{
    constexpr std::size_t count = 4 * BlockPool::batch;
    std::vector<void*> made;
    for (std::size_t i = 0; i < count; ++i)
        made.push_back(BlockPool::allocate(threadsSize));
    std::thread dropper([&made] {
        for (void* block : made)
            BlockPool::deallocate(block, threadsSize);
    });
    dropper.join();

    const std::set<void*> dropped(made.begin(), made.end());
    std::thread builder([&] {
        std::vector<void*> again;
        for (std::size_t i = 0; i < count; ++i)
            again.push_back(BlockPool::allocate(threadsSize));
        const auto reused =
            std::count_if(again.begin(), again.end(), [&](void* block) { return dropped.contains(block); });
        EXPECT_EQ(static_cast<std::size_t>(reused), count);
        for (void* block : again)
            BlockPool::deallocate(block, threadsSize);
    });
    builder.join();
}

// Threads make blocks, stamp them and pass them on; each checks the stamp of a block another thread made before
// giving it back. A block handed out twice, or given to a thread while another still holds it, breaks a stamp
// or shows up twice among the live blocks.
TEST(BlockPoolThreads, BlocksPassedBetweenThreadsAreNeverHandedOutTwice)
{
    constexpr int threadCount = 4;
    constexpr int rounds = 3000;
    constexpr std::size_t sizes[] = {48, 336, threadsSize};
    std::mutex mutex;
    std::deque<std::pair<void*, std::size_t>> passed;
    std::set<void*> live;
    int duplicates = 0;
    int broken = 0;

    auto work = [&](int id) {
        for (int r = 0; r < rounds; ++r) {
            const std::size_t size = sizes[(r + id) % 3];
            void* block = BlockPool::allocate(size);
            stamp(block, size, static_cast<std::uint8_t>(size));
            std::pair<void*, std::size_t> taken{nullptr, 0};
            {
                const std::lock_guard<std::mutex> guard(mutex);
                if (!live.insert(block).second)
                    ++duplicates;
                passed.emplace_back(block, size);
                if (passed.size() > 50) {
                    taken = passed.front();
                    passed.pop_front();
                    live.erase(taken.first);
                }
            }
            if (taken.first != nullptr) {
                if (!stamped(taken.first, taken.second, static_cast<std::uint8_t>(taken.second))) {
                    const std::lock_guard<std::mutex> guard(mutex);
                    ++broken;
                }
                BlockPool::deallocate(taken.first, taken.second);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < threadCount; ++id)
        threads.emplace_back(work, id);
    for (auto& thread : threads)
        thread.join();
    for (const auto& [block, size] : passed)
        BlockPool::deallocate(block, size);

    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(broken, 0);
}

} // namespace
} // namespace lumo::util
