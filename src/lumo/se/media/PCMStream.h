#pragma once

#include "lumo/se/media/AudioFormat.h"

#include <cstdint>

namespace lumo::se::media {

// Decoded sound as a file sound reads it: signed PCM of one format, taken block by block. A stream that can go
// back to its start says so, so that a looping sound knows whether it can loop.
//
// Threads: one reader at a time.
class PCMStream {
public:
    // What read returns at the end of the data.
    static constexpr std::int32_t END = -1;

    virtual ~PCMStream() = default;

    virtual const AudioFormat& getFormat() const = 0;

    // Reads up to length bytes, whole frames only, into destination; the count (0 only for a length shorter than a
    // frame), or END when no data is left. Damaged data is a RuntimeException.
    virtual std::int32_t read(std::uint8_t* destination, std::int32_t length) = 0;

    // Whether reset can bring the stream back to its start.
    virtual bool markSupported() const = 0;
    // Back to the start; an IllegalStateException when the stream cannot go back.
    virtual void reset() = 0;

protected:
    PCMStream() = default;
    PCMStream(const PCMStream&) = default;
    PCMStream& operator=(const PCMStream&) = default;
};

} // namespace lumo::se::media
