/*
 * Reads the standard library's monotonic clock as whole milliseconds.
 */
#include "lumo/util/SteadyClock.h"

#include <chrono>

namespace lumo::util {

std::int64_t SteadyClock::millis()
{
    using namespace std::chrono;
    // The cast truncates: 1999 microseconds give 1.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace lumo::util
