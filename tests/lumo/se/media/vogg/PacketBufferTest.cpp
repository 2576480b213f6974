/*
 * Exercises the packet queue between demultiplexer and decoder: packets are copied in, come out in
 * order, and their storage returns to a pool once they are popped or cleared. The closed mark is
 * separate from the contents, and reset drops both.
 */
#include "lumo/se/media/vogg/PacketBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using lumo::se::media::vogg::Packet;
using lumo::se::media::vogg::PacketBuffer;

namespace {

Packet packetOf(std::vector<std::uint8_t> bytes, std::int64_t packetno)
{
    Packet p;
    p.assign(bytes.data(), bytes.size());
    p.packetno = packetno;
    p.granulepos = 100 + packetno;
    p.bos = packetno == 0;
    return p;
}

TEST(PacketBuffer, QueuesCopiesFirstInFirstOut)
{
    PacketBuffer queue;
    Packet mine = packetOf({1, 2, 3}, 0);
    queue.push(mine);
    mine.data[0] = 9; // the queue holds its own copy
    queue.push(packetOf({4, 5}, 1));
    ASSERT_NE(queue.next(), nullptr);
    EXPECT_EQ(queue.next()->packetno, 0);
    EXPECT_EQ(queue.size(), 2u);

    Packet out;
    ASSERT_TRUE(queue.pop(out));
    // Only the first three bytes are compared, because the buffer may be longer than the packet it
    // holds.
    EXPECT_EQ(std::vector<std::uint8_t>(out.data.begin(), out.data.begin() + 3), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(out.bos);
    EXPECT_EQ(out.granulepos, 100);
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out.size(), 2u) << "a smaller packet keeps the larger buffer but its own size";
    EXPECT_EQ(out.packetno, 1);
    EXPECT_FALSE(queue.pop(out));
    EXPECT_EQ(queue.next(), nullptr);
}

TEST(PacketBuffer, PoppedAndClearedPacketsAreReused)
{
    PacketBuffer queue;
    Packet out;
    for (int round = 0; round < 3; ++round) {
        queue.push(packetOf({1}, 0));
        queue.push(packetOf({2}, 1));
        queue.pop(out);
        queue.clear();
        // Each round returns one packet by pop and one by clear; a count above 2 would mean that
        // push ignored the pool.
        EXPECT_EQ(queue.pooled(), 2u) << "round " << round << ": no packet is made twice";
    }
    queue.close();
    EXPECT_TRUE(queue.isClosed());
    queue.push(packetOf({3}, 2));
    queue.reset();
    EXPECT_FALSE(queue.isClosed());
    EXPECT_TRUE(queue.isEmpty());
}

} // namespace
