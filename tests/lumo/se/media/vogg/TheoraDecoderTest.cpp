#include "lumo/se/media/vogg/TheoraDecoder.h"

#include "VideoFixture.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/Packet.h"
#include "lumo/test/LogCapture.h"
#include "lumo/writers/OggClip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using lumo::se::media::vogg::ImageBuffer;
using lumo::se::media::vogg::Packet;
using lumo::se::media::vogg::TheoraDecoder;
using lumo::test::video::Demux;
using lumo::writers::OggClip;

namespace {

constexpr std::int32_t videoSerial = 0x7E01; // the serial number OggClip gives its picture stream

TheoraDecoder& theoraOf(Demux& demux)
{
    auto consumer = demux.stream(videoSerial).getConsumer();
    auto* theora = dynamic_cast<TheoraDecoder*>(consumer.get());
    if (!theora)
        throw std::runtime_error("no picture decoder");
    return *theora;
}

// The largest difference of any channel between the decoded frame and the source picture, over the picture's
// whole 16 × 16 blocks: libtheora's encoder spends nothing on the hidden part of a block that the picture edge
// cuts, so the visible part of such a block is not held to the source.
int worstChannel(const std::vector<std::uint32_t>& frame, std::int32_t frameWidth, const OggClip::Settings& settings,
                 std::int32_t n)
{
    int worst = 0;
    const std::int32_t left = (settings.picX + 15) & ~15, top = (settings.picY + 15) & ~15;
    const std::int32_t right = (settings.picX + settings.width) & ~15, bottom = (settings.picY + settings.height) & ~15;
    for (std::int32_t fy = top; fy < bottom; ++fy) {
        for (std::int32_t fx = left; fx < right; ++fx) {
            const std::uint32_t got = frame[static_cast<std::size_t>(fy * frameWidth + fx)];
            const std::uint32_t want = OggClip::sourcePixel(n, fx, fy);
            for (int shift : {24, 16, 8, 0})
                worst = std::max(
                    worst, std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)));
        }
    }
    return worst;
}

struct FormatCase {
    OggClip::Chroma chroma;
    std::int32_t width, height, picX, picY;
    bool framePerPage;
    const char* why;
};

// Every picture of each layout comes back as the encoder's source within ±2 per channel, at its own time: with
// many pictures on one page, each still gets its own granule position by counting.
TEST(TheoraDecoder, PicturesMatchTheSourceInEveryLayout)
{
    const FormatCase cases[] = {
        {OggClip::Chroma::C420, 64, 48, 0, 0, false, "4:2:0, many pictures per page"},
        {OggClip::Chroma::C422, 64, 48, 0, 0, true, "4:2:2, one picture per page"},
        {OggClip::Chroma::C444, 64, 48, 0, 0, false, "4:4:4"},
        {OggClip::Chroma::C420, 50, 38, 2, 4, false, "odd picture size inside a padded frame"},
    };
    for (const auto& c : cases) {
        OggClip::Settings settings;
        settings.chroma = c.chroma;
        settings.width = c.width;
        settings.height = c.height;
        settings.picX = c.picX;
        settings.picY = c.picY;
        settings.framePerPage = c.framePerPage;
        settings.frames = 12;
        settings.keyFrameInterval = 5;
        settings.audio = false;
        auto image = std::make_shared<ImageBuffer>();
        std::vector<std::int64_t> times;
        std::vector<int> worst;
        image->setFrameListener([&](std::int64_t time) {
            times.push_back(time);
            worst.push_back(worstChannel(image->pixels(), image->getWidth(), settings,
                                         static_cast<std::int32_t>(times.size()) - 1));
        });
        Demux demux(image);
        demux.play(OggClip::encode(settings));
        ASSERT_EQ(times.size(), 12u) << c.why;
        EXPECT_EQ(image->getWidth(), (c.picX + c.width + 15) & ~15) << c.why << ": the frame, padding included";
        EXPECT_EQ(image->getHeight(), (c.picY + c.height + 15) & ~15) << c.why;
        for (std::size_t n = 0; n < times.size(); ++n) {
            EXPECT_EQ(times[n], 40 * static_cast<std::int64_t>(n + 1)) << c.why << " picture " << n;
            EXPECT_LE(worst[n], 2) << c.why << " picture " << n;
        }
    }
}

struct GranuleCase {
    std::int32_t numerator, denominator;
    std::int64_t granulepos;
    std::int64_t ms;
    const char* why;
};

TEST(TheoraDecoder, GranulePositionsToMilliseconds)
{
    const GranuleCase cases[] = {
        {25, 1, 1 << 6, 40, "the first picture ends one frame in"},
        {25, 1, (10 << 6) + 3, 520, "key frame 10 and 3 pictures after it: 13 frames"},
        {25, 1, 0, 0, "position 0"},
        {25, 1, -1, -1, "no position"},
        {30000, 1001, 30 << 6, 1001, "NTSC: 30 frames"},
        {30000, 1001, (29 << 6) + 1, 1001, "the same frame count split differently"},
        {30000, 1001, 1 << 6, 33, "NTSC: one frame truncated"},
    };
    for (const auto& c : cases) {
        OggClip::Settings settings;
        settings.fpsNumerator = c.numerator;
        settings.fpsDenominator = c.denominator;
        settings.frames = 1;
        settings.audio = false;
        Demux demux(std::make_shared<ImageBuffer>());
        demux.play(OggClip::encode(settings));
        EXPECT_EQ(theoraOf(demux).getTime(c.granulepos), c.ms) << c.why;
    }
}

TEST(TheoraDecoder, FrameDurationIsLoggedWithTheHeaders)
{
    const struct {
        std::int32_t numerator, denominator;
        std::int64_t fdt;
    } cases[] = {{25, 1, 40}, {30000, 1001, 33}};
    for (const auto& c : cases) {
        lumo::test::LogCapture log;
        OggClip::Settings settings;
        settings.fpsNumerator = c.numerator;
        settings.fpsDenominator = c.denominator;
        settings.frames = 1;
        settings.audio = false;
        Demux demux(std::make_shared<ImageBuffer>());
        demux.play(OggClip::encode(settings));
        EXPECT_EQ(theoraOf(demux).frameDuration(), c.fdt);
        EXPECT_NE(log.text().find("frame shift: " + std::to_string(c.fdt) + " ms"), std::string::npos);
    }
}

Packet packetOf(std::vector<std::uint8_t> bytes, std::int64_t granulepos = -1, std::int64_t packetno = 3)
{
    Packet p;
    p.assign(bytes.data(), bytes.size());
    p.granulepos = granulepos;
    p.packetno = packetno;
    return p;
}

TEST(TheoraDecoder, KeyFramesAreNonEmptyIntraPictures)
{
    TheoraDecoder decoder(std::make_shared<ImageBuffer>());
    EXPECT_TRUE(decoder.isKeyFrame(packetOf({0x00, 0x12})));
    EXPECT_FALSE(decoder.isKeyFrame(packetOf({0x40, 0x12}))) << "inter picture";
    EXPECT_FALSE(decoder.isKeyFrame(packetOf({}))) << "an empty packet repeats the last picture";
    EXPECT_FALSE(decoder.isKeyFrame(packetOf({0x80, 't'}))) << "a header";
}

// An empty packet repeats the picture: libtheora answers it as a duplicate, which is no error, and the picture
// is shown again at the packet's time.
TEST(TheoraDecoder, EmptyPacketShowsThePictureAgain)
{
    OggClip::Settings settings;
    settings.frames = 2;
    settings.audio = false;
    auto image = std::make_shared<ImageBuffer>();
    Demux demux(image);
    demux.play(OggClip::encode(settings));
    const auto before = image->pixels();
    ASSERT_EQ(image->frames(), 2);
    lumo::test::LogCapture log;
    theoraOf(demux).consume(packetOf({}, 3 << 6, 5));
    EXPECT_EQ(image->frames(), 3);
    EXPECT_EQ(image->lastTime(), 120);
    EXPECT_EQ(image->pixels(), before);
    EXPECT_EQ(log.text().find("[E]"), std::string::npos) << log.text();
}

// Pictures between two positions of their own are numbered by counting; a key frame starts a new group, and a
// packet that carries a position sets the count.
TEST(TheoraDecoder, PicturesAreNumberedByCounting)
{
    OggClip::Settings settings;
    settings.frames = 1;
    settings.audio = false;
    Demux demux(std::make_shared<ImageBuffer>());
    demux.play(OggClip::encode(settings)); // headers: shift 6, and picture 1
    TheoraDecoder& theora = theoraOf(demux);
    const struct {
        std::vector<std::uint8_t> bytes;
        std::int64_t given;
        std::int64_t numbered;
    } steps[] = {
        {{0x40}, -1, (1 << 6) + 1},                                       // picture 2 counts on from key frame 1
        {{}, -1, (1 << 6) + 2},                                           // an empty packet is a picture too
        {{0x00}, -1, 4 << 6},                                             // key frame: picture 4 starts a group
        {{0x40}, -1, (4 << 6) + 1}, {{0x40}, (9 << 6) + 2, (9 << 6) + 2}, // a position of its own re-synchronises
        {{0x40}, -1, (9 << 6) + 3},
    };
    for (const auto& s : steps) {
        Packet p = packetOf(s.bytes, s.given);
        EXPECT_TRUE(theora.intake(p, 999 << 6)) << "the page's position is not used";
        EXPECT_EQ(p.granulepos, s.numbered);
    }
}

// Headers that libtheora refuses are logged once; the stream then drops its packets, asks for no data and shows
// nothing.
TEST(TheoraDecoder, FailedHeadersLeaveAnEmptyStream)
{
    lumo::test::LogCapture log;
    auto image = std::make_shared<ImageBuffer>();
    TheoraDecoder decoder(image);
    Packet bad = packetOf({0x80, 't', 'h', 'e', 'o', 'r', 'a', 0xFF, 0xFF}, -1, 0);
    EXPECT_FALSE(decoder.intake(bad, -1));
    Packet picture = packetOf({0x00, 1, 2, 3});
    EXPECT_FALSE(decoder.intake(picture, 64));
    decoder.consume(picture);
    EXPECT_TRUE(decoder.discards());
    EXPECT_FALSE(decoder.needFeed(0));
    EXPECT_EQ(image->frames(), 0);
    std::size_t errors = 0;
    for (const auto& line : log.lines())
        errors += line.find("does not contain Theora video data.") != std::string::npos;
    EXPECT_EQ(errors, 1u);
}

} // namespace

namespace {

// Late inter pictures are dropped from the screen but still decoded, so the pictures after them, which refer to
// them, come out exactly as in a playback that dropped nothing.
TEST(TheoraDecoder, SkippedPicturesStillFeedThePicturesAfterThem)
{
    OggClip::Settings settings;
    settings.frames = 12;
    settings.grain = 20; // a key frame, then inter frames
    settings.audio = false;
    const auto file = OggClip::encode(settings);

    auto reference = std::make_shared<ImageBuffer>();
    Demux whole(reference);
    whole.play(file);
    ASSERT_EQ(reference->frames(), 12);

    lumo::test::LogCapture log;
    auto image = std::make_shared<ImageBuffer>();
    lumo::se::media::vogg::OggStream stream(videoSerial);
    for (const auto& page : lumo::test::video::pagesOf(file))
        stream.process(page, image);
    stream.updateTo(300, 0); // pictures before 200 ms are late: 80, 120 and 160 are dropped
    EXPECT_EQ(image->frames(), 4) << "the key frame at 40 and the pictures at 200 to 280";
    stream.updateTo(0, std::int64_t{1} << 40);
    EXPECT_EQ(image->frames(), 9);
    EXPECT_EQ(image->pixels(), reference->pixels());
    std::size_t skipped = 0;
    for (const auto& line : log.lines())
        skipped += line.find("SKIP#") != std::string::npos;
    EXPECT_EQ(skipped, 3u);
    stream.release();
}

} // namespace
