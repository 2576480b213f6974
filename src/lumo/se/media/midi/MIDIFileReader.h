#pragma once

#include "lumo/se/media/midi/Sequence.h"

#include <cstdint>
#include <memory>
#include <span>

namespace lumo::se::media::midi {

// Reads a standard MIDI file (format 0 or 1, metrical or SMPTE timing) into a Sequence: channel messages with
// running status, tempo changes and the end of each track; other meta events and system-exclusive messages are
// skipped. Everything is checked while reading, so that a damaged file fails here, when the sound is made, and
// never while it plays: a read never leaves the bytes, and a track may not run past 2^32 ticks.
class MIDIFileReader {
public:
    // An InvalidMIDIDataException, whose message says what is wrong, for anything else.
    static std::shared_ptr<const Sequence> read(std::span<const std::uint8_t> bytes);
};

} // namespace lumo::se::media::midi
