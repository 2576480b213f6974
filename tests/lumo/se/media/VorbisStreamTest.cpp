/*
 * Checks Vorbis decoding on Ogg data built in memory, so no sound files are needed. The tests wrap
 * the encoded bytes in a string stream, open a VorbisStream on it and mostly drain it through
 * decodeAll, then compare length, level or raw bytes. They cover normal decoding, going back to
 * the start, input refused on construction and damage met while decoding.
 */
#include "lumo/se/media/VorbisStream.h"

#include "lumo/core/RuntimeException.h"
#include "lumo/se/media/UnsupportedAudioFileException.h"
#include "lumo/writers/SoundFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using lumo::se::media::AudioFormat;
using lumo::se::media::PCMStream;
using lumo::se::media::UnsupportedAudioFileException;
using lumo::se::media::VorbisStream;
using lumo::writers::SoundFiles;

namespace {

std::vector<std::uint8_t> decodeAll(PCMStream& stream, std::int32_t block = 4096)
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(block));
    // A read may return fewer bytes than asked for, so only END stops the loop and just the n
    // bytes delivered are kept.
    for (std::int32_t n; (n = stream.read(buffer.data(), block)) != PCMStream::END;)
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    return out;
}

// Joins two bytes, low byte first; index counts samples over all channels, so frame f of a stereo
// stream starts at 2 * f.
std::int16_t sampleAt(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
    return static_cast<std::int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

} // namespace

TEST(VorbisStream, DecodesToSigned16BitAtTheFilesRateAndLength)
{
    struct Case {
        int channels;
        long rate;
        std::size_t frames;
    };
    for (const Case c : {Case{2, 44100, 10000}, Case{1, 22050, 3001}}) {
        std::vector<float> tone;
        for (std::size_t i = 0; i < c.frames; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(c.rate);
            for (int ch = 0; ch < c.channels; ++ch)
                tone.push_back(0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * t)));
        }
        std::istringstream in(SoundFiles::text(SoundFiles::ogg(tone, c.channels, c.rate)));
        VorbisStream stream(in);
        EXPECT_EQ(stream.getFormat(), AudioFormat::pcm(static_cast<float>(c.rate), 16, c.channels, false));
        const auto pcm = decodeAll(stream, 1000 * c.channels); // not a multiple of any packet
        // Two bytes per sample and channel: 10000 stereo frames give 40000 bytes, 3001 mono frames
        // 6002.
        ASSERT_EQ(pcm.size(), c.frames * 2 * static_cast<std::size_t>(c.channels));
        // A quarter period in, the tone is at its peak: lossy, but close.
        const auto peak = static_cast<std::size_t>(std::lround(10.25 * static_cast<double>(c.rate) / 440.0));
        // Ten whole periods are skipped as well: at 44100 Hz the peak is at frame 1027. The tone's
        // amplitude of 0.5 becomes 0.5 * 32768 = 16384.
        EXPECT_NEAR(sampleAt(pcm, peak * static_cast<std::size_t>(c.channels)), 16384, 1200);
    }
}

TEST(VorbisStream, GoesBackToItsStart)
{
    std::istringstream in(SoundFiles::text(SoundFiles::oggLevel(0.25f, 5000)));
    VorbisStream stream(in);
    ASSERT_TRUE(stream.markSupported());
    const auto first = decodeAll(stream);
    stream.reset();
    // Equal bytes over the whole length show that reset leaves no decoder state behind that
    // changes the output.
    EXPECT_EQ(decodeAll(stream), first);
}

TEST(VorbisStream, RefusesBytesThatAreNoOggVorbis)
{
    const auto wav = SoundFiles::wav16({1, 2, 3, 4});
    const auto ogg = SoundFiles::oggLevel(0.25f, 2000);
    const std::vector<std::uint8_t> cases[] = {
        {}, wav, std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 40), // cut in the first header page
    };
    for (const auto& bytes : cases) {
        std::istringstream in(SoundFiles::text(bytes));
        // The constructor itself must throw, as nothing is read from the stream here.
        EXPECT_THROW(VorbisStream{in}, UnsupportedAudioFileException) << bytes.size();
    }
}

// Damage after the headers: decoding stops with an error or at a shortened end, never past the data.
TEST(VorbisStream, DamagedAudioEndsCleanly)
{
    std::vector<float> noise;
    std::uint32_t seed = 1;
    for (int i = 0; i < 2 * 20000; ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same noise on every run; the top
        // 24 bits are then scaled to -0.5 up to just below 0.5.
        seed = seed * 1664525u + 1013904223u;
        noise.push_back(static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    auto ogg = SoundFiles::ogg(noise, 2, 44100); // noise: the audio pages outweigh the headers
    for (std::size_t i = ogg.size() * 3 / 4; i < ogg.size() * 3 / 4 + 200; ++i)
        ogg[i] ^= 0x5A;
    std::istringstream in(SoundFiles::text(ogg));
    VorbisStream stream(in);
    std::size_t decoded = 0;
    try {
        // If decoding throws, the assignment is skipped and decoded stays 0, which also passes the
        // check below.
        decoded = decodeAll(stream).size();
    } catch (const lumo::core::RuntimeException&) {}
    // The full length would be 20000 frames of 4 bytes, 80000 in all, so the damage must cost some
    // output.
    EXPECT_LT(decoded, 20000u * 4);
}
