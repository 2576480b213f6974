/*
 * Keeps a list of tempo segments, each holding its starting tick, the time reached there and the
 * length of a tick as a fraction. setTempo appends to the list and toMicros searches it by tick,
 * so it has to stay sorted and starts with a segment at tick 0.
 */
#include "lumo/se/media/midi/TempoMap.h"

#include <algorithm>

namespace lumo::se::media::midi {

TempoMap::TempoMap(std::int64_t numerator, std::int64_t denominator, bool smpte)
    : segments{Segment{0, 0, numerator, denominator}}, fixed(smpte)
{}

TempoMap TempoMap::metrical(std::int32_t ticksPerQuarter)
{
    return TempoMap(DEFAULT_TEMPO, ticksPerQuarter, false);
}

TempoMap TempoMap::smpte(std::int32_t framesPerSecond, std::int32_t ticksPerFrame)
{
    // Drop-frame time code runs at 30000 / 1001 frames a second.
    if (framesPerSecond == 29)
        return TempoMap(std::int64_t{1000000} * 1001, std::int64_t{30000} * ticksPerFrame, true);
    return TempoMap(1000000, std::int64_t{framesPerSecond} * ticksPerFrame, true);
}

void TempoMap::setTempo(std::int64_t tick, std::int32_t microsPerQuarter)
{
    if (fixed)
        return;
    const std::int64_t denominator = segments.back().denominator;
    if (segments.back().tick == tick) {
        segments.back().numerator = microsPerQuarter;
        return;
    }
    // toMicros runs before the new segment exists, so the time up to the change is measured at the
    // old tempo.
    segments.push_back(Segment{tick, toMicros(tick), microsPerQuarter, denominator});
}

std::int64_t TempoMap::toMicros(std::int64_t tick) const
{
    // The last segment that starts at or before tick.
    auto after = std::upper_bound(segments.begin(), segments.end(), tick,
                                  [](std::int64_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *(after - 1);
    // At 480 ticks a quarter and 500000, tick 480 is 500000; after a change to 250000 there, tick
    // 960 is 500000 + 480 * 250000 / 480 = 750000.
    return s.micros + (tick - s.tick) * s.numerator / s.denominator;
}

} // namespace lumo::se::media::midi
