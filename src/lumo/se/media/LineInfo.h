#pragma once

#include "lumo/se/media/AudioFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo::se::media {

// What a caller asks a mixer for: an output line of a format (any format when none is given) and a buffer size
// range in bytes.
class LineInfo {
public:
    static constexpr std::int32_t NOT_SPECIFIED = -1;

    LineInfo() = default;
    explicit LineInfo(std::optional<AudioFormat> format, std::int32_t minBufferSize = NOT_SPECIFIED,
                      std::int32_t maxBufferSize = NOT_SPECIFIED)
        : format(std::move(format)), minBufferSize(minBufferSize), maxBufferSize(maxBufferSize)
    {}

    std::optional<AudioFormat> format;
    std::int32_t minBufferSize = NOT_SPECIFIED;
    std::int32_t maxBufferSize = NOT_SPECIFIED;

    // E.g. "output line, format PCM_SIGNED 44100.0 Hz, …, buffer 4096 to 4096 bytes".
    std::string toString() const
    {
        std::string text = "output line, format ";
        text += format ? format->toString() : std::string("any");
        auto size = [](std::int32_t n) { return n == NOT_SPECIFIED ? std::string("any") : std::to_string(n); };
        return text + ", buffer " + size(minBufferSize) + " to " + size(maxBufferSize) + " bytes";
    }
};

} // namespace lumo::se::media
