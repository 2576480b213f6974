#pragma once

#include "lumo/se/media/midi/ShortMessage.h"

namespace lumo::se::media::midi {

// Something that takes MIDI channel messages: the synthesizer, or a test's recorder.
class Receiver {
public:
    virtual ~Receiver() = default;

    // Takes one message. Implementations say from which threads they may be called.
    virtual void send(const ShortMessage& message) = 0;
};

} // namespace lumo::se::media::midi
