/*
 * Checks how a stream queues packets, times them and hands them to a decoder. The timing tests
 * install a fake consumer and push packets straight into the stream's queue, so that no page or
 * codec is involved; updateTo then decides for the front packet whether it is decoded, skipped or
 * left waiting. The codec tests go the other way: they build Ogg bytes, play them through the
 * demultiplexer and look at which decoder the first packet brought in. The last test reads the
 * serial number directly from a page header.
 */
#include "lumo/se/media/vogg/OggStream.h"

#include "VideoFixture.h"
#include "lumo/se/media/vogg/Consumer.h"
#include "lumo/se/media/vogg/EmptyDecoder.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/Packet.h"
#include "lumo/se/media/vogg/TheoraDecoder.h"
#include "lumo/se/media/vogg/VorbisDecoder.h"
#include "lumo/test/LogCapture.h"
#include "lumo/writers/OggClip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using lumo::se::media::vogg::Consumer;
using lumo::se::media::vogg::EmptyDecoder;
using lumo::se::media::vogg::ImageBuffer;
using lumo::se::media::vogg::OggStream;
using lumo::se::media::vogg::Packet;
using lumo::se::media::vogg::TheoraDecoder;
using lumo::se::media::vogg::VorbisDecoder;
using lumo::writers::OggClip;

namespace {

// A decoder whose packets are due at their granule position (ms) and are key frames when their first byte is 1;
// it records what it decodes and what it skips.
class FakeConsumer : public Consumer {
public:
    // Stays 0 although updateTo is called with 20 below: the lead time a test works with is the
    // one it passes to updateTo.
    std::int64_t avgDecodeTime() override { return 0; }
    // Only packet numbers are recorded, so the tests can check order and choice without keeping
    // the packets themselves.
    void consume(const Packet& p) override { consumed.push_back(p.packetno); }
    void skip(const Packet& p) override { skipped.push_back(p.packetno); }
    std::int64_t getKeyTime() override { return -1; }
    // The identity mapping lets a test write a packet's due time straight into its granule
    // position, and -1 stays -1, meaning no time.
    std::int64_t getTime(std::int64_t granulepos) override { return granulepos; }
    bool isActive() override { return true; }
    // The size is tested first because an empty packet has no first byte to look at.
    bool isKeyFrame(const Packet& p) override { return p.size() > 0 && p.data[0] == 1; }
    bool needFeed(std::int64_t) override { return wants; }
    void release() override {}
    void setPaused(bool) override {}

    std::vector<std::int64_t> consumed;
    std::vector<std::int64_t> skipped;
    // Tests switch this to false to play a decoder that has enough data, whatever the number of
    // packets queued.
    bool wants = true;
};

// Builds a packet of a single byte, 1 for a key frame and 0 otherwise, which is what
// FakeConsumer::isKeyFrame reads. The time goes in as the granule position, which
// FakeConsumer::getTime hands back unchanged.
Packet packet(std::int64_t packetno, std::int64_t time, bool key)
{
    Packet p;
    const std::uint8_t first = key ? 1 : 0;
    p.assign(&first, 1);
    p.packetno = packetno;
    p.granulepos = time;
    return p;
}

struct DueCase {
    std::int64_t time;
    bool key;
    bool consumed, skipped;
    // What updateTo must return: the time of the packet left waiting at the front, or -1 when the
    // queue was emptied.
    std::int64_t returned;
    const char* why;
};

// The clock stands at 1000 ms and pictures decode 20 ms early.
TEST(OggStream, DueLateAndSkippedPackets)
{
    const DueCase cases[] = {
        {1015, false, true, false, -1, "due within the decode time: decoded now"},
        {1020, false, true, false, -1, "exactly the decode time early"},
        {1025, false, false, false, 1025, "not due yet: waits, its time returned"},
        {900, false, true, false, -1, "exactly 100 ms late is still shown"},
        {899, false, false, true, -1, "101 ms late: skipped, yet decoded for the pictures after it"},
        {850, true, true, false, -1, "a late key frame is shown"},
        {-1, false, true, false, -1, "no time (a header): decoded at once"},
    };
    for (const auto& c : cases) {
        // Log, stream and consumer are new for each case, so neither a SKIP line nor a recorded
        // packet from an earlier case can satisfy a later one.
        lumo::test::LogCapture log;
        OggStream stream(1);
        auto consumer = std::make_shared<FakeConsumer>();
        stream.setConsumer(consumer);
        stream.packets().push(packet(7, c.time, c.key));
        // A packet is due once its time minus 1000 is at most 20, so 1020 is decoded and 1025
        // waits. On the late side the limit is 100 ms for pictures that are not key frames: 900 is
        // 100 late and shown, 899 is 101 late and skipped.
        EXPECT_EQ(stream.updateTo(1000, 20), c.returned) << c.why;
        EXPECT_EQ(consumer->consumed.size(), c.consumed ? 1u : 0u) << c.why;
        EXPECT_EQ(consumer->skipped.size(), c.skipped ? 1u : 0u) << c.why;
        // A consumed or skipped packet has left the queue; only the one that waits is still
        // counted.
        EXPECT_EQ(stream.available(), c.returned > 0 ? 1u : 0u) << c.why;
        // The wt value is the packet's time minus the clock, 899 - 1000 = -101, and avg is the
        // second argument of updateTo. Psz is the size of the one-byte packet.
        const bool logged = log.text().find("SKIP#7 pt=899 wt=-101 avg=20 Psz:1") != std::string::npos;
        EXPECT_EQ(logged, c.skipped) << c.why << "\n" << log.text();
    }
}

TEST(OggStream, PacketsAreServedInOrderUpToTheFirstThatWaits)
{
    OggStream stream(1);
    auto consumer = std::make_shared<FakeConsumer>();
    stream.setConsumer(consumer);
    stream.packets().push(packet(1, 700, false)); // late
    stream.packets().push(packet(2, 990, false));
    stream.packets().push(packet(3, 1100, false)); // waits
    stream.packets().push(packet(4, 1000, false)); // due, but behind one that waits
    // One call works through several packets: 700 is 300 ms late and skipped, 990 is 10 ms late
    // and decoded, and 1100 stops the loop. Packet 4 would be due at 1000 but stays queued, since
    // overtaking would break the decoding order.
    EXPECT_EQ(stream.updateTo(1000, 0), 1100);
    EXPECT_EQ(consumer->skipped, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(consumer->consumed, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(stream.available(), 2u);
}

TEST(OggStream, AsksForDataWhileFewerThanTwoPacketsWait)
{
    OggStream stream(1);
    EXPECT_TRUE(stream.needFeed(0)) << "no decoder yet: its first packet is still to come";
    auto consumer = std::make_shared<FakeConsumer>();
    stream.setConsumer(consumer);
    stream.packets().push(packet(1, 5000, false));
    // One packet waits, which is below the limit of two, so the answer now depends on the
    // consumer; both conditions must hold for the stream to ask for data.
    EXPECT_TRUE(stream.needFeed(0));
    consumer->wants = false;
    EXPECT_FALSE(stream.needFeed(0)) << "the decoder has enough";
    consumer->wants = true;
    stream.packets().push(packet(2, 5040, false));
    EXPECT_FALSE(stream.needFeed(0)) << "two packets wait";
}

struct CodecCase {
    std::vector<std::uint8_t> first;
    const char* kind;
    // Text the log must contain, or null when the codec is not recognised and no find may be
    // reported at all.
    const char* logged;
};

TEST(OggStream, TheFirstPacketChoosesTheDecoder)
{
    const CodecCase cases[] = {
        {{0x80, 't', 'h', 'e', 'o', 'r', 'a'}, "theora", "found THEORA VIDEO"},
        {{0x01, 'v', 'o', 'r', 'b', 'i', 's'}, "vorbis", "found VORBIS AUDIO"},
        {{0x80, 's', 'm', 'o', 'k', 'e'}, "empty", "found SMOKE VIDEO"},
        {{0x7F, 'F', 'L', 'A', 'C'}, "empty", nullptr},
        {{0x7F}, "empty", nullptr}, // too short to name a codec
    };
    for (const auto& c : cases) {
        lumo::test::LogCapture log;
        lumo::test::video::Demux demux(std::make_shared<ImageBuffer>());
        demux.play(OggClip::streamOf(5, {c.first}));
        const auto consumer = demux.stream(5).getConsumer();
        // The stream hands out only the Consumer interface, so the concrete type is found by
        // casting. A missing consumer fails every cast and ends as "none", which no case expects.
        const std::string kind = dynamic_cast<TheoraDecoder*>(consumer.get())   ? "theora"
                                 : dynamic_cast<VorbisDecoder*>(consumer.get()) ? "vorbis"
                                 : dynamic_cast<EmptyDecoder*>(consumer.get())  ? "empty"
                                                                                : "none";
        EXPECT_EQ(kind, c.kind) << c.kind;
        if (c.logged)
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.logged;
        else
            EXPECT_EQ(log.text().find("found"), std::string::npos) << log.text();
    }
}

// A stream of a codec we do not play keeps nothing, asks for nothing and sets no clock.
TEST(OggStream, ForeignStreamsDropTheirPackets)
{
    lumo::test::video::Demux demux(std::make_shared<ImageBuffer>());
    demux.play(OggClip::streamOf(5, {{0x7F, 'F', 'L', 'A', 'C'}, {1, 2, 3}, {4, 5, 6}}));
    OggStream& stream = demux.stream(5);
    EXPECT_TRUE(stream.discards());
    EXPECT_TRUE(stream.isEmpty());
    EXPECT_FALSE(stream.needFeed(0));
    EXPECT_EQ(stream.getKeyTime(), -1);
    // With nothing queued there is no waiting packet whose time could be returned, hence -1.
    EXPECT_EQ(stream.updateTo(0, 0), -1);
}

TEST(OggStream, SerialNumberIsReadLittleEndianFromTheHeader)
{
    const auto file = OggClip::streamOf(0x12345678, {{1, 2, 3}});
    const auto pages = lumo::test::video::pagesOf(file);
    ASSERT_EQ(pages.size(), 1u);
    // The four bytes stand in the header as 78 56 34 12, lowest first; all differ, so any wrong
    // order would give another number.
    EXPECT_EQ(OggStream::serialOf(pages[0]), 0x12345678);
    // The serial number takes up bytes 14 to 17, so a header cut to 17 bytes lacks its last byte.
    EXPECT_EQ(OggStream::serialOf(OggStream::Page{pages[0].header.first(17), {}}), 0) << "header too short";
}

} // namespace
