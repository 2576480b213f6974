#pragma once

#include <cstdint>

namespace lumo::se::app {

// The time the embedded component's loops pace themselves by; tests give a clock of their own.
class AppletClock {
public:
    virtual ~AppletClock() = default;

    // Milliseconds, steadily growing.
    virtual std::int64_t now();
    virtual void sleep(std::int64_t ms);
    // Lets other threads run.
    virtual void yield();

    // The real clock.
    static AppletClock& system();
};

} // namespace lumo::se::app
