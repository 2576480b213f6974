/*
 * Drives a synthesizer through a manual mixer: the constructor attaches it, pump pulls interleaved
 * stereo blocks and counts their frames, and the destructor detaches it again.
 */
#include "Rendering.h"

#include <algorithm>
#include <cmath>

namespace lumo::test {

Rendering::Rendering()
    : mixer(se::media::Mixer::manual("midi", RATE)), synthesizer(std::make_shared<se::media::midi::Synthesizer>(RATE))
{
    mixer->attach(synthesizer);
}

Rendering::~Rendering()
{
    mixer->detach(synthesizer.get());
}

std::vector<float> Rendering::pump(std::size_t frames)
{
    std::vector<float> out(2 * frames);
    for (std::size_t done = 0; done < frames;) {
        // 44100 frames, for example, make 86 full blocks and a last one of 68.
        const std::size_t n = std::min(BLOCK, frames - done);
        mixer->pump(out.data() + 2 * done, n);
        done += n;
        rendered += static_cast<std::int64_t>(n);
    }
    return out;
}

double Rendering::rms(const std::vector<float>& samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::int64_t Rendering::framesOf(std::int64_t micros)
{
    // Adding 999999 makes the integer division round up: 14513 microseconds are 640.02 frames and
    // give 641.
    return (micros * RATE + 999999) / 1000000;
}

} // namespace lumo::test
