#include "lumo/se/media/AudioFileReader.h"

#include "lumo/se/media/UnsupportedAudioFileException.h"
#include "lumo/writers/SoundFiles.h"

#include <gtest/gtest.h>

#include <sstream>

using lumo::se::media::AudioFileReader;
using lumo::se::media::AudioFormat;
using lumo::se::media::MemoryPCMStream;
using lumo::se::media::PCMStream;
using lumo::se::media::UnsupportedAudioFileException;
using lumo::writers::SoundFiles;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct ReaderCase {
    const char* what;
    std::uint16_t tag;
    std::uint16_t bits;
    Bytes data;           // one channel
    std::int32_t outBits; // the sample size that comes out, always signed little-endian
    Bytes expected;
};

// The reader's output is signed PCM: unsigned 8-bit samples are shifted to signed, floats become signed 32-bit
// (saturating), 24-bit samples come out widened to 32 bits, and law-coded samples decoded to 16 bits.
const ReaderCase readerCases[] = {
    {"16-bit signed plays as it is", SoundFiles::PCM, 16, {0x00, 0x01, 0xFE, 0xFF}, 16, {0x00, 0x01, 0xFE, 0xFF}},
    {"8-bit unsigned becomes signed", SoundFiles::PCM, 8, {0x80, 0xFF, 0x00, 0x81}, 8, {0x00, 0x7F, 0x80, 0x01}},
    {"24-bit widened to 32", SoundFiles::PCM, 24, {0x01, 0x02, 0x83}, 32, {0x00, 0x01, 0x02, 0x83}},
    {"32-bit signed plays as it is", SoundFiles::PCM, 32, {0x04, 0x03, 0x02, 0x81}, 32, {0x04, 0x03, 0x02, 0x81}},
    {"float: half scale, full scale saturates",
     SoundFiles::FLOAT,
     32,
     {0x00, 0x00, 0x00, 0x3F, /* 0.5 */ 0x00, 0x00, 0x80, 0xBF, /* -1.0 */ 0x00, 0x00, 0x00, 0x40 /* 2.0 */},
     32,
     {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}},
    // G.711: μ-law 0xFF is zero, 0x80 and 0x00 the extremes; A-law 0xD5 and 0x55 the smallest steps.
    {"mu-law decoded to 16 bits", SoundFiles::MULAW, 8, {0xFF, 0x80, 0x00}, 16, {0x00, 0x00, 0x7C, 0x7D, 0x84, 0x82}},
    {"A-law decoded to 16 bits", SoundFiles::ALAW, 8, {0xD5, 0x55}, 16, {0x08, 0x00, 0xF8, 0xFF}},
};

Bytes readAll(PCMStream& stream)
{
    Bytes out;
    std::uint8_t block[64];
    for (std::int32_t n; (n = stream.read(block, sizeof block)) != PCMStream::END;)
        out.insert(out.end(), block, block + n);
    return out;
}

} // namespace

TEST(AudioFileReader, DeliversSignedLittleEndianPCM)
{
    for (const auto& c : readerCases) {
        SCOPED_TRACE(c.what);
        const auto stream = AudioFileReader::getAudioInputStream(SoundFiles::wav(c.tag, c.bits, 1, 22050, c.data));
        const AudioFormat& format = stream->getFormat();
        EXPECT_EQ(format.encoding, AudioFormat::Encoding::PCM_SIGNED);
        EXPECT_EQ(format.sampleSizeInBits, c.outBits);
        EXPECT_EQ(format.frameSize, c.outBits / 8);
        EXPECT_FALSE(format.bigEndian);
        EXPECT_EQ(format.sampleRate, 22050.0f);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(readAll(*stream), c.expected);
    }
}

// A compressed source states 4 bits; it comes out as 16-bit PCM. One IMA ADPCM block: the header's predictor
// (1000) and eight zero steps, which keep it.
TEST(AudioFileReader, CompressedSourceBecomes16Bit)
{
    const Bytes block = {0xE8, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const Bytes samplesPerBlock = {9, 0};
    const auto stream = AudioFileReader::getAudioInputStream(
        SoundFiles::wav(SoundFiles::IMA_ADPCM, 4, 1, 8000, block, 8, samplesPerBlock));
    EXPECT_EQ(stream->getFormat(), AudioFormat::pcm(8000.0f, 16, 1, false));
    Bytes expected;
    for (int i = 0; i < 9; ++i)
        expected.insert(expected.end(), {0xE8, 0x03});
    EXPECT_EQ(readAll(*stream), expected);
}

TEST(AudioFileReader, KeepsChannelsAndGoesBackToItsStart)
{
    const Bytes frames = {1, 0, 2, 0, 3, 0, 4, 0}; // two stereo frames of 16 bits
    std::istringstream in(SoundFiles::text(SoundFiles::wav(SoundFiles::PCM, 16, 2, 8000, frames)));
    const auto stream = AudioFileReader::getAudioInputStream(in);
    EXPECT_EQ(stream->getFormat().channels, 2);
    EXPECT_EQ(stream->getFormat().frameSize, 4);

    std::uint8_t part[6];
    EXPECT_EQ(stream->read(part, 6), 4) << "whole frames only";
    ASSERT_TRUE(stream->markSupported());
    stream->reset();
    EXPECT_EQ(readAll(*stream), frames);
    EXPECT_EQ(stream->read(part, 6), PCMStream::END);
}

TEST(AudioFileReader, RefusesWhatNoReaderUnderstands)
{
    const Bytes valid = SoundFiles::wav16({1, 2, 3});
    const Bytes cases[] = {
        {},
        Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, // a MIDI file
        Bytes(valid.begin(), valid.begin() + 20),                 // cut inside the format chunk
        SoundFiles::wav(0x55, 16, 1, 44100, {0, 0, 0, 0}),        // MPEG layer 3: no reader
        SoundFiles::wav(SoundFiles::PCM, 16, 1, 0, {0, 0}),       // no sample rate
    };
    for (const auto& bytes : cases)
        EXPECT_THROW(AudioFileReader::getAudioInputStream(bytes), UnsupportedAudioFileException) << bytes.size();
}
