#pragma once

#include <cstdint>

namespace lumo::util {

// The engine's one reading of "milliseconds now": a monotonic count that never goes back when the wall clock is
// set. Only differences between two readings mean anything. Clocks that tests replace read this one by default.
class SteadyClock {
public:
    static std::int64_t millis();
};

} // namespace lumo::util
