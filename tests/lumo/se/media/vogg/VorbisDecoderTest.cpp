/*
 * Checks the sample conversion alone, the decoder fed with broken packets by hand, and the decoder
 * fed by a whole encoded clip. In the last case the demultiplexer takes in every page first, which
 * opens the sound, and the test then pumps the mixer until two seconds have passed. Sound position
 * and key time are compared while nothing pumps. The log is checked last, after release.
 */
#include "lumo/se/media/vogg/VorbisDecoder.h"

#include "../ManualOutput.h"
#include "VideoFixture.h"
#include "lumo/se/media/LineManager.h"
#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/RawSound.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/Packet.h"
#include "lumo/test/LogCapture.h"
#include "lumo/writers/OggClip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using lumo::se::media::LineManager;
using lumo::se::media::Mixer;
using lumo::se::media::vogg::ImageBuffer;
using lumo::se::media::vogg::Packet;
using lumo::se::media::vogg::VorbisDecoder;
using lumo::writers::OggClip;

namespace {

constexpr std::int32_t audioSerial = 0x7E02; // the serial number OggClip gives its soundtrack

TEST(VorbisDecoder, SamplesToSixteenBits)
{
    // Full scale is 32767 for both signs and the fraction is dropped towards zero: 0.5 × 32767 =
    // 16383.5 gives 16383, and -0.5 gives -16383. Values beyond full scale are clamped to the
    // 16-bit range, so -1.5 reaches -32768, which -1.0 does not.
    const struct {
        float sample;
        std::int16_t pcm;
    } cases[] = {
        {1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767}, {-1.5f, -32768},
        {0.5f, 16383}, {-0.5f, -16383}, {0.0f, 0},     {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VorbisDecoder::toPcm(c.sample), c.pcm) << c.sample;
}

// Headers libvorbis refuses are logged once; the stream then asks for nothing and plays nothing (no stream
// without a channel count reaches the decoding).
TEST(VorbisDecoder, FailedHeadersLeaveAnEmptyStream)
{
    lumo::test::LogCapture log;
    VorbisDecoder decoder;
    // Three header packets by their type bytes 1, 3 and 5, then one with the even first byte of an
    // audio packet. The first breaks off after a channel count of 0, the next two within the
    // signature.
    const std::vector<std::vector<std::uint8_t>> packets = {
        {0x01, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0}, {0x03, 'v'}, {0x05, 'v'}, {0x00, 1, 2, 3}};
    for (std::size_t n = 0; n < packets.size(); ++n) {
        Packet p;
        p.assign(packets[n].data(), packets[n].size());
        p.packetno = static_cast<std::int64_t>(n);
        decoder.consume(p);
    }
    EXPECT_TRUE(decoder.discards());
    EXPECT_FALSE(decoder.needFeed(0));
    EXPECT_EQ(decoder.sound(), nullptr);
    // -1 stands for no time yet; a working decoder answers the same until something has played.
    EXPECT_EQ(decoder.getKeyTime(), -1);
    // A matching line adds 1, so a second report by a later header or by the audio packet would
    // make the sum 2.
    std::size_t errors = 0;
    for (const auto& line : log.lines())
        errors += line.find("does not contain Vorbis audio data.") != std::string::npos;
    EXPECT_EQ(errors, 1u);
}

class VorbisDecoderThreads : public lumo::test::ManualOutput {
protected:
    // The reference owns nothing: demux, whose stream holds the decoder, must outlive it. A clip
    // without this serial number throws from at().
    VorbisDecoder& soundtrackOf(lumo::test::video::Demux& demux)
    {
        auto* vorbis = dynamic_cast<VorbisDecoder*>(demux.stream(audioSerial).getConsumer().get());
        // Null when the stream has no consumer or one of another type. It throws because a fatal
        // assertion cannot be used in a function that returns a value.
        if (!vorbis)
            throw std::runtime_error("no soundtrack decoder");
        return *vorbis;
    }
};

// The first audio packet opens the soundtrack's sound in the stream's format; the sound's position becomes the
// stream's key time once something has played.
TEST_F(VorbisDecoderThreads, SoundtrackPlaysInTheStreamFormatAndGivesTheClock)
{
    const struct {
        std::int32_t channels;
        std::int32_t rate;
    } cases[] = {{2, 44100}, {1, 22050}};
    for (const auto& c : cases) {
        // A new capture for each case, so the second cannot pass on lines logged by the first.
        lumo::test::LogCapture log;
        OggClip::Settings settings;
        settings.channels = c.channels;
        settings.audioRate = c.rate;
        // Longer than the two seconds played below, so the position can reach 2000 before the clip
        // ends.
        settings.frames = 75; // 3 s
        lumo::test::video::Demux demux(std::make_shared<ImageBuffer>());
        demux.play(OggClip::encode(settings));
        VorbisDecoder& vorbis = soundtrackOf(demux);
        const auto sound = vorbis.sound();
        ASSERT_NE(sound, nullptr);
        const auto format = sound->getFormat();
        ASSERT_TRUE(format.has_value());
        EXPECT_EQ(format->channels, c.channels);
        EXPECT_EQ(format->sampleRate, static_cast<float>(c.rate));
        // Two bytes per 16-bit sample: 4 for stereo, 2 for mono.
        EXPECT_EQ(format->frameSize, 2 * c.channels);
        EXPECT_EQ(vorbis.getKeyTime(), -1) << "nothing has played yet";

        // Play two seconds through the mixer, as the device would.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<float> out(2 * 64);
        // Past the deadline the loop gives up and the assertion below fails, instead of the test
        // hanging.
        while (sound->getSegmentPos() < 2000 && std::chrono::steady_clock::now() < deadline) {
            mixer->pump(out.data(), 64);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const std::int64_t position = sound->getSegmentPos();
        ASSERT_GE(position, 2000);
        // Nothing pumps between the two reads, so both see the same position: 2000 would give a
        // key time of 1999.
        EXPECT_EQ(vorbis.getKeyTime(), position - 1) << "the start time of a soundtrack is -1";

        vorbis.setPaused(true);
        EXPECT_TRUE(sound->paused());
        vorbis.setPaused(false);
        EXPECT_FALSE(sound->paused());

        vorbis.release(); // returns once the sound's worker, which logs too, has ended
        const std::string text = log.text();
        EXPECT_NE(text.find(std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + "Hz"),
                  std::string::npos);
        EXPECT_NE(text.find("BPS : " + std::to_string(c.rate)), std::string::npos);
        EXPECT_NE(text.find("TITLE=test clip"), std::string::npos) << "the comments are logged";
    }
}

} // namespace
