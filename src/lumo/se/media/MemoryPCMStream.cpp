/*
 * Hands out PCM bytes held in a vector by copying whole frames from a moving position, so a reader
 * never receives part of a frame.
 */
#include "lumo/se/media/MemoryPCMStream.h"

#include <algorithm>
#include <cstring>

namespace lumo::se::media {

namespace {

std::size_t frameBytes(const AudioFormat& format)
{
    return format.frameSize > 0 ? static_cast<std::size_t>(format.frameSize) : 1;
}

} // namespace

MemoryPCMStream::MemoryPCMStream(AudioFormat format, std::vector<std::uint8_t> bytes)
    : format(format), data(std::move(bytes))
{
    data.resize(data.size() - data.size() % frameBytes(format));
}

std::int32_t MemoryPCMStream::read(std::uint8_t* destination, std::int32_t length)
{
    if (position >= data.size())
        return END;
    if (length <= 0)
        return 0;
    const std::size_t frame = frameBytes(format);
    std::size_t n = std::min(static_cast<std::size_t>(length), data.size() - position);
    // With 4-byte frames a request for 10 bytes copies 8; one for 3 bytes copies nothing, answers
    // 0 and leaves the position alone.
    n -= n % frame;
    std::memcpy(destination, data.data() + position, n);
    position += n;
    return static_cast<std::int32_t>(n);
}

} // namespace lumo::se::media
