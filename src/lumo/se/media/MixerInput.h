#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo::se::media {

// Something a mixer pulls sound from on its rendering thread (the audio device's callback, or whoever pumps a
// manual mixer). Output lines and the MIDI synthesizer are inputs; the mixer sums them.
class MixerInput {
public:
    virtual ~MixerInput() = default;

    // Adds frames interleaved stereo float frames at rate Hz into out. Runs on the rendering thread: never
    // blocks, never allocates, never throws.
    virtual void mix(float* out, std::size_t frames, std::int32_t rate) noexcept = 0;

protected:
    MixerInput() = default;
    MixerInput(const MixerInput&) = default;
    MixerInput& operator=(const MixerInput&) = default;
};

} // namespace lumo::se::media
