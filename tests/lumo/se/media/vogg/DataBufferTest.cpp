#include "lumo/se/media/vogg/DataBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using lumo::se::media::vogg::DataBuffer;

namespace {

std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first); // wraps at 256, which is fine for order checks
    return bytes;
}

} // namespace

TEST(DataBuffer, KeepsBytesInChunksAndRecyclesThoseReadEmpty)
{
    DataBuffer queue;
    const auto bytes = counting(10000);
    EXPECT_EQ(queue.write(bytes.data(), 0, 10000), 10000);
    EXPECT_EQ(queue.count(), 10000);
    EXPECT_EQ(queue.chunks(), 3u); // 4096 + 4096 + 1808

    std::vector<std::uint8_t> out(6000, 0xEE);
    EXPECT_EQ(queue.read(out.data(), 1000, 5000), 5000);
    EXPECT_EQ(queue.count(), 5000);
    EXPECT_EQ(queue.freeChunks(), 1u); // the first chunk, read empty
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 1000, out.end()),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5000));
    EXPECT_EQ(out[999], 0xEE); // nothing before the offset

    // Asking for more than is queued gives what is queued.
    std::vector<std::uint8_t> rest(8000);
    EXPECT_EQ(queue.read(rest.data(), 0, 8000), 5000);
    EXPECT_EQ(std::vector<std::uint8_t>(rest.begin(), rest.begin() + 5000),
              std::vector<std::uint8_t>(bytes.begin() + 5000, bytes.end()));
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.read(rest.data(), 0, 10), 0);
}

TEST(DataBuffer, WritesFromAnOffsetAndAppendsInOrder)
{
    DataBuffer queue;
    const auto a = counting(5000, 1);
    const auto b = counting(300, 7);
    queue.write(a.data(), 4000, 1000);
    queue.write(b.data(), 0, 300);
    std::vector<std::uint8_t> out(1300);
    ASSERT_EQ(queue.read(out.data(), 0, 1300), 1300);
    std::vector<std::uint8_t> expected(a.begin() + 4000, a.end());
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(out, expected);
}

TEST(DataBuffer, ClearDropsEverythingAndResetAlsoReopens)
{
    DataBuffer queue;
    const auto bytes = counting(9000);
    queue.write(bytes.data(), 0, 9000);
    queue.close();
    queue.clear();
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.chunks(), 0u);
    EXPECT_EQ(queue.freeChunks(), 3u);
    EXPECT_TRUE(queue.isClosed()); // clear leaves the producer's mark alone
    queue.reset();
    EXPECT_FALSE(queue.isClosed());

    // Reused chunks start empty: only what is written after the clear comes out.
    queue.write(bytes.data(), 100, 10);
    std::vector<std::uint8_t> out(10);
    EXPECT_EQ(queue.read(out.data(), 0, 100), 10);
    EXPECT_EQ(out, std::vector<std::uint8_t>(bytes.begin() + 100, bytes.begin() + 110));
}

// Steady streaming through the queue uses the same few chunks over and over.
TEST(DataBuffer, SteadyStreamingNeedsNoNewChunks)
{
    DataBuffer queue;
    const auto bytes = counting(3000);
    std::vector<std::uint8_t> out(3000);
    for (int i = 0; i < 200; ++i) {
        queue.write(bytes.data(), 0, 3000);
        ASSERT_EQ(queue.read(out.data(), 0, 3000), 3000);
        ASSERT_EQ(out, bytes) << i;
    }
    EXPECT_LE(queue.chunks() + queue.freeChunks(), 3u);
}
