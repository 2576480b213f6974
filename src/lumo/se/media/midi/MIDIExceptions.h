#pragma once

#include "lumo/core/Exceptions.h"

// The failures of the MIDI facility; the log shows their kind names.
namespace lumo::se::media::midi {

// Bytes that are no standard MIDI file we can play, or a message whose values do not fit MIDI's ranges.
class InvalidMIDIDataException : public core::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// No synthesizer can be had: FluidSynth failed to start or no sound font loads.
class MIDIUnavailableException : public core::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace lumo::se::media::midi
