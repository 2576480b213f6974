#pragma once

#include "lumo/core/RuntimeException.h"

namespace lumo::se::media {

// Bytes that no audio-file reader understands, or that hold a sound an output line cannot play.
class UnsupportedAudioFileException : public lumo::core::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace lumo::se::media
