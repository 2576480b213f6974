#pragma once

#include "lumo/core/Object.h"
#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"

#include <cstdint>

namespace lumo::core {

// A plain millisecond clock that counts up to maxt while started and stops there. A timer without a positive
// maxt is finished from the start.
class Timer : public Object, public Updatable, public Timed {
public:
    Timer(std::int64_t time, std::int64_t maxTime, bool start);
    Timer(std::int64_t maxTime, bool start) : Timer(0, maxTime, start) {}
    explicit Timer(bool start) : Timer(0, -1, start) {}

    void start() { startedFlag = true; }
    void stop() { startedFlag = false; }
    bool started() const { return startedFlag; }
    void reset() { t = 0; }

    std::int64_t getTime() const { return t; }
    void setTime(std::int64_t ms) { t = ms; }
    std::int64_t getMaxTime() const { return maxt; }
    void setMaxTime(std::int64_t ms) { maxt = ms; }

    // t / maxt; 1 without a positive maxt (the timer is finished then).
    float getRate() const;
    // t = rate * maxt, or rate * t without a positive maxt; whole milliseconds.
    void setRate(float rate);

    bool autokill() const override { return autokillFlag; }
    void setAutokill(bool on) override { autokillFlag = on; }
    bool finished() const override { return t >= maxt || maxt <= 0; }

    // Advances while started and stops on reaching maxt; the result is finished().
    bool update(std::int64_t dt) override;

private:
    bool startedFlag = false;
    bool autokillFlag = true;
    std::int64_t t = 0;
    std::int64_t maxt = -1;
};

} // namespace lumo::core
