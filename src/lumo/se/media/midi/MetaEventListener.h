#pragma once

#include <cstdint>

namespace lumo::se::media::midi {

// Told about the meta events of a playing sequence. The sequencer calls it from its synthesizer's event
// thread, never from the rendering thread, so an implementation may block and take locks.
class MetaEventListener {
public:
    static constexpr std::int32_t END_OF_TRACK = 0x2F;

    virtual ~MetaEventListener() = default;

    virtual void meta(std::int32_t type) = 0;
};

} // namespace lumo::se::media::midi
