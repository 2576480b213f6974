/*
 * Turns the bytes of a WAV file into an in-memory stream of signed little-endian samples. The
 * stream overload only gathers its input, up to the size limit, and hands it to the span overload,
 * which lets SDL decode it and then picks a conversion by the sample format SDL reports. Input
 * that is too large, that SDL rejects or whose format has no case ends in an
 * UnsupportedAudioFileException.
 */
#include "lumo/se/media/AudioFileReader.h"

#include "lumo/se/core/Handles.h"
#include "lumo/se/media/UnsupportedAudioFileException.h"
#include "lumo/util/Numeric.h"

#include <SDL.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace lumo::se::media {

namespace {

// Puts the bytes together low first, whatever the byte order of the machine: 00 00 80 3F gives
// 0x3F800000, the bits of 1.0f. Each byte is widened to unsigned first, because shifting a
// promoted int by 24 could run into its sign bit.
std::int32_t little32(const Uint8* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Float samples in [-1, 1] to signed 32 bits; louder samples saturate, NaN becomes silence.
std::vector<std::uint8_t> floatToSigned32(const Uint8* in, std::size_t length)
{
    // Bytes after the last whole sample are dropped: a length of 10 gives 8 bytes out, and the
    // loop stops at i = 8.
    std::vector<std::uint8_t> out(length - length % 4);
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
        float sample;
        const std::int32_t bits = little32(in + i);
        std::memcpy(&sample, &bits, sizeof sample);
        // 0.5 becomes 1073741824, while 1.0 scales to 2147483648, one more than the type holds,
        // and saturates to 2147483647. The result is kept unsigned for the byte shifts below.
        const auto value = static_cast<std::uint32_t>(
            util::Numeric::saturate<std::int32_t>(static_cast<double>(sample) * 2147483648.0));
        out[i] = static_cast<std::uint8_t>(value);
        out[i + 1] = static_cast<std::uint8_t>(value >> 8);
        out[i + 2] = static_cast<std::uint8_t>(value >> 16);
        out[i + 3] = static_cast<std::uint8_t>(value >> 24);
    }
    return out;
}

} // namespace

std::unique_ptr<MemoryPCMStream> AudioFileReader::getAudioInputStream(std::span<const std::uint8_t> bytes)
{
    // The second test keeps the cast to int below lossless.
    if (bytes.size() > MAX_BYTES || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw UnsupportedAudioFileException("audio file too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Empty input ends here too, as SDL refuses a memory block of size zero.
    if (!rw)
        throw UnsupportedAudioFileException(std::string(SDL_GetError()));
    SDL_AudioSpec spec{};
    Uint8* decoded = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw on success and on failure, so neither path may close it
    // again.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &decoded, &length))
        throw UnsupportedAudioFileException("could not get audio input stream from input stream: " +
                                            std::string(SDL_GetError()));
    const auto rate = static_cast<float>(spec.freq);
    const std::int32_t channels = spec.channels;
    const se::core::SdlWav wav(decoded); // freed however we leave
    const Uint8* in = wav.get();
    switch (spec.format) {
    case AUDIO_U8: {
        std::vector<std::uint8_t> out(in, in + length);
        // The midpoint 0x80 becomes 0 and the lowest value 0x00 becomes 0x80, which is -128.
        for (auto& b : out)
            b ^= 0x80; // offset binary to two's complement
        return std::make_unique<MemoryPCMStream>(AudioFormat::pcm(rate, 8, channels, false), std::move(out));
    }
    case AUDIO_S8:
        return std::make_unique<MemoryPCMStream>(AudioFormat::pcm(rate, 8, channels, false),
                                                 std::vector<std::uint8_t>(in, in + length));
    case AUDIO_S16LSB:
        return std::make_unique<MemoryPCMStream>(AudioFormat::pcm(rate, 16, channels, false),
                                                 std::vector<std::uint8_t>(in, in + length));
    case AUDIO_S32LSB:
        return std::make_unique<MemoryPCMStream>(AudioFormat::pcm(rate, 32, channels, false),
                                                 std::vector<std::uint8_t>(in, in + length));
    // A four-byte float becomes a four-byte integer, so the sample count and frame size stay as
    // they were.
    case AUDIO_F32LSB:
        return std::make_unique<MemoryPCMStream>(AudioFormat::pcm(rate, 32, channels, false),
                                                 floatToSigned32(in, length));
    // Big-endian sample formats end up here as well, since the cases above name only little-endian
    // and 8-bit ones.
    default:
        throw UnsupportedAudioFileException("unsupported sample format " + std::to_string(spec.format));
    }
}

std::unique_ptr<MemoryPCMStream> AudioFileReader::getAudioInputStream(std::istream& in)
{
    std::vector<std::uint8_t> bytes;
    std::vector<char> block(std::size_t{64} * 1024);
    // The last read usually comes up short and puts the stream in a failed state, but gcount still
    // tells how many bytes arrived, so they are appended before the loop condition ends the loop.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // Tested before the insert, so bytes never grows past MAX_BYTES, even for a stream without
        // an end.
        if (bytes.size() + got > MAX_BYTES)
            throw UnsupportedAudioFileException("audio file too large");
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
    }
    return getAudioInputStream(std::span<const std::uint8_t>(bytes));
}

} // namespace lumo::se::media
