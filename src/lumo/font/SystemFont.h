#pragma once

#include "lumo/font/Font.h"

namespace lumo::font {

// An outline font that the host makes and draws. The engine only passes its native object back to the host.
class SystemFont : public Font {
public:
    // The host's own font object, opaque to the engine (the wrapper fonts return their wrapped font's).
    virtual void* getNative() const = 0;
};

} // namespace lumo::font
