#pragma once

#include "lumo/se/media/Mixer.h"
#include "lumo/se/media/midi/Synthesizer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::test {

// A synthesizer on a manual mixer, for tests that listen to MIDI: pump renders a number of frames and keeps
// count of every frame rendered so far, so that times come from frames, never from the clock.
class Rendering {
public:
    static constexpr std::int32_t RATE = 44100;
    static constexpr std::size_t BLOCK = 512;

    Rendering();
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;
    ~Rendering();

    // Renders frames stereo frames in blocks of BLOCK (the last one shorter) and returns them.
    std::vector<float> pump(std::size_t frames);
    // Renders one block.
    std::vector<float> block() { return pump(BLOCK); }

    std::int64_t framesRendered() const { return rendered; }

    // Root mean square of samples.
    static double rms(const std::vector<float>& samples);
    // The frames of a whole number of microseconds at RATE, rounded up.
    static std::int64_t framesOf(std::int64_t micros);

    std::shared_ptr<se::media::Mixer> mixer;
    std::shared_ptr<se::media::midi::Synthesizer> synthesizer;

private:
    std::int64_t rendered = 0;
};

} // namespace lumo::test
