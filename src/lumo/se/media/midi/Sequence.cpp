/*
 * Puts the events of all tracks in time order and stamps each with its microsecond time.
 */
#include "lumo/se/media/midi/Sequence.h"

#include <algorithm>
#include <utility>

namespace lumo::se::media::midi {

// this->tempo is the member, initialised before micros; the parameter of that name is already
// moved from.
Sequence::Sequence(TempoMap tempo, std::int32_t tracks, std::vector<Event> events, std::int64_t tickLength)
    : tempo(std::move(tempo)), tracks(tracks), list(std::move(events)), ticks(tickLength),
      micros(this->tempo.toMicros(tickLength))
{
    std::stable_sort(list.begin(), list.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    for (auto& e : list)
        e.micros = this->tempo.toMicros(e.tick);
}

} // namespace lumo::se::media::midi
