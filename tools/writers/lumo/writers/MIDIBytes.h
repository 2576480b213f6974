#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumo::writers {

// Builds the bytes of a standard MIDI file for the music generator, tests, benchmarks and fuzz seeds: a header, then tracks written
// event by event with delta times in ticks. Running status is not used unless raw bytes spell it out.
class MIDIBytes {
public:
    // division: ticks per quarter note, or the raw 16-bit division word (SMPTE when its top bit is set).
    MIDIBytes(std::int32_t format, std::uint16_t division);

    // Starts a new track; the events below go into it.
    MIDIBytes& track();

    MIDIBytes& noteOn(std::uint32_t delta, std::int32_t channel, std::int32_t key, std::int32_t velocity);
    MIDIBytes& noteOff(std::uint32_t delta, std::int32_t channel, std::int32_t key);
    MIDIBytes& control(std::uint32_t delta, std::int32_t channel, std::int32_t controller, std::int32_t value);
    MIDIBytes& program(std::uint32_t delta, std::int32_t channel, std::int32_t program);
    MIDIBytes& tempo(std::uint32_t delta, std::uint32_t microsPerQuarter);
    MIDIBytes& meta(std::uint32_t delta, std::int32_t type, std::initializer_list<std::uint8_t> data);
    MIDIBytes& sysex(std::uint32_t delta, std::initializer_list<std::uint8_t> data);
    MIDIBytes& endOfTrack(std::uint32_t delta);
    // Bytes appended to the current track as they are (delta times included).
    MIDIBytes& raw(std::initializer_list<std::uint8_t> bytes);
    MIDIBytes& delta(std::uint32_t ticks);

    // The track count the header states; by default the number of tracks written.
    MIDIBytes& declareTracks(std::int32_t count);

    // The whole file: "MThd" with its six bytes, then one "MTrk" chunk per track.
    std::vector<std::uint8_t> bytes() const;

    // The variable-length quantity of a value below 2^28.
    static std::vector<std::uint8_t> varLen(std::uint32_t value);

private:
    std::vector<std::uint8_t>& current();

    std::int32_t format;
    std::uint16_t division;
    std::int32_t declared = -1;
    std::vector<std::vector<std::uint8_t>> tracks;
};

} // namespace lumo::writers
