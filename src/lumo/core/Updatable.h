#pragma once

#include <cstdint>

namespace lumo::core {

// Something advanced once per frame by the milliseconds since the previous frame.
class Updatable {
public:
    virtual ~Updatable() = default;

    // Advances by dt milliseconds; what the result means is the implementer's (a timer reports whether it
    // has finished, a task list its own outcome).
    virtual bool update(std::int64_t dt) = 0;
};

} // namespace lumo::core
