#pragma once

#include "lumo/se/media/PCMStream.h"

#include <cstdint>
#include <vector>

namespace lumo::se::media {

// Decoded sound held whole in memory (what the audio-file readers deliver); it can always go back to its start.
class MemoryPCMStream final : public PCMStream {
public:
    // bytes is cut to whole frames of format.
    MemoryPCMStream(AudioFormat format, std::vector<std::uint8_t> bytes);

    const AudioFormat& getFormat() const override { return format; }
    std::int32_t read(std::uint8_t* destination, std::int32_t length) override;
    bool markSupported() const override { return true; }
    void reset() override { position = 0; }

    const std::vector<std::uint8_t>& bytes() const { return data; }

private:
    const AudioFormat format;
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
};

} // namespace lumo::se::media
