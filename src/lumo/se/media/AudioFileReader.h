#pragma once

#include "lumo/se/media/MemoryPCMStream.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <span>

namespace lumo::se::media {

// The audio-file readers of the platform (SDL's WAV reader: PCM of 8, 16, 24 and 32 bits, float, MS and IMA
// ADPCM, A-law and μ-law), with their output turned into the signed little-endian PCM that file sounds play:
// unsigned 8-bit samples become signed, float samples become signed 32-bit, and what the reader decodes itself
// (24-bit PCM to 32 bits, the compressed and law-coded kinds to 16 bits) keeps the size it comes out with.
class AudioFileReader {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::size_t MAX_BYTES = std::size_t{256} << 20;

    AudioFileReader() = delete;

    // The decoded sound of a file's bytes. An UnsupportedAudioFileException when no reader understands them.
    static std::unique_ptr<MemoryPCMStream> getAudioInputStream(std::span<const std::uint8_t> bytes);
    // The same for the rest of a stream, read to its end (at most MAX_BYTES).
    static std::unique_ptr<MemoryPCMStream> getAudioInputStream(std::istream& in);
};

} // namespace lumo::se::media
