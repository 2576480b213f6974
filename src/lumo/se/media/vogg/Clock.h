#pragma once

#include <cstdint>
#include <memory>

namespace lumo::se::media::vogg {

// The wall clock a video's worker reads and sleeps on, in milliseconds. Playing uses the system's steady clock;
// tests give a clock of their own so that a long pause or a whole clip takes no real time.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start; never goes back.
    virtual std::int64_t now() = 0;
    // Sleeps about ms milliseconds (at least 1).
    virtual void sleep(std::int64_t ms) = 0;

    // The steady clock of the system, shared.
    static std::shared_ptr<Clock> system();

protected:
    Clock() = default;
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;
};

} // namespace lumo::se::media::vogg
