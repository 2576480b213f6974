#pragma once

#include "lumo/se/media/midi/TempoMap.h"

#include <cstdint>
#include <vector>

namespace lumo::se::media::midi {

// A standard MIDI file as the sequencer plays it: the channel messages of every track merged into one list in
// time order, each with its time in microseconds already worked out through the tempo map. Immutable, so any
// number of sequencers can share one.
class Sequence {
public:
    struct Event {
        std::int64_t micros;
        std::int64_t tick;
        std::int32_t track;
        std::uint8_t status;
        std::uint8_t data1;
        std::uint8_t data2;
    };

    // events in the file's order per track, tracks in order; tickLength the tick of the last event of the
    // longest track (its end-of-track event). Sorts the events by tick, keeping that order for equal ticks.
    Sequence(TempoMap tempo, std::int32_t tracks, std::vector<Event> events, std::int64_t tickLength);

    std::int32_t trackCount() const { return tracks; }
    const std::vector<Event>& events() const { return list; }
    const TempoMap& tempoMap() const { return tempo; }

    std::int64_t getTickLength() const { return ticks; }
    std::int64_t getMicrosecondLength() const { return micros; }

private:
    TempoMap tempo;
    std::int32_t tracks;
    std::vector<Event> list;
    std::int64_t ticks;
    std::int64_t micros;
};

} // namespace lumo::se::media::midi
