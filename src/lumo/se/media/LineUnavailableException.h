#pragma once

#include "lumo/core/RuntimeException.h"

namespace lumo::se::media {

// An output line could not be had: the mixer has no device behind it, or no room for another line.
class LineUnavailableException : public lumo::core::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

} // namespace lumo::se::media
