#pragma once

#include <cstdint>
#include <vector>

namespace lumo::se::media::midi {

// Turns tick positions of a MIDI file into microseconds. A file with metrical timing counts ticks per quarter
// note, and its tempo events (microseconds per quarter, 500000 until the first one) change how long a tick is
// from their tick on; a file with SMPTE timing has ticks of a fixed length and no tempo. Every value is whole
// microseconds, rounded down, computed from the start of its tempo segment so that errors do not add up.
class TempoMap {
public:
    static constexpr std::int32_t DEFAULT_TEMPO = 500000;

    // ticksPerQuarter > 0.
    static TempoMap metrical(std::int32_t ticksPerQuarter);
    // framesPerSecond is 24, 25, 29 (30 drop-frame: 29.97 frames a second) or 30; ticksPerFrame > 0.
    static TempoMap smpte(std::int32_t framesPerSecond, std::int32_t ticksPerFrame);

    // A tempo change at tick. Changes must come in tick order; a later change at the same tick wins. SMPTE
    // timing ignores them.
    void setTempo(std::int64_t tick, std::int32_t microsPerQuarter);

    // The time of tick; ticks must not be negative.
    std::int64_t toMicros(std::int64_t tick) const;

private:
    // From tick on, a tick lasts numerator / denominator microseconds.
    struct Segment {
        std::int64_t tick;
        std::int64_t micros;
        std::int64_t numerator;
        std::int64_t denominator;
    };

    TempoMap(std::int64_t numerator, std::int64_t denominator, bool smpte);

    std::vector<Segment> segments;
    bool fixed;
};

} // namespace lumo::se::media::midi
