// Feeds arbitrary bytes to the Ogg Vorbis decoding that an Ogg sound plays through: the file is opened from a
// resource stream, decoded in the sound's blocks to its end, sent back to its start and decoded again. Bytes that
// are no Ogg Vorbis file must be refused when the stream is opened; damage further in must end the decoding with
// a failure or a short end, never a fault.
#include "lumo/core/RuntimeException.h"
#include "lumo/se/media/DecodedSound.h"
#include "lumo/se/media/VorbisStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::array<std::uint8_t, lumo::se::media::DecodedSound::BLOCK> block{};
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        lumo::se::media::VorbisStream stream(in);
        for (int pass = 0; pass < 2; ++pass) {
            // Bounded however the file lies about its length: the decoder cannot make more than this from it.
            for (int blocks = 0; blocks < 100000; ++blocks) {
                if (stream.read(block.data(), static_cast<std::int32_t>(block.size())) < 0)
                    break;
            }
            if (!stream.markSupported())
                break;
            stream.reset();
        }
    } catch (const lumo::core::RuntimeException&) {
        return 0;
    }
    return 0;
}
