/*
 * Drives an animator's targets from a float clock in milliseconds. update advances t, getRate
 * turns it into a rate by repeat mode and direction, and the end conditions lead to finish, which
 * gives the targets their last rate and fires the event. A negative t is delay still to run. fmaxt
 * holds the reciprocal of maxt, so the two must change together, as setMaxTime does.
 */
#include "lumo/core/TimerAnimator.h"

#include "lumo/core/Exceptions.h"
#include "lumo/xml/Attributes.h"

#include "lumo/util/Numeric.h"

#include <cmath>

namespace lumo::core {

TimerAnimator::TimerAnimator(std::int64_t time)
{
    setMaxTime(time);
}

TimerAnimator::TimerAnimator(std::int64_t time, std::int32_t repeatMode)
{
    repeat = repeatMode;
    setMaxTime(time);
}

TimerAnimator::TimerAnimator(std::int64_t time, std::int32_t repeatMode, std::int32_t directionMode)
{
    repeat = repeatMode;
    direction = directionMode;
    setMaxTime(time);
}

TimerAnimator::TimerAnimator(std::int64_t time, const std::vector<std::shared_ptr<Animated>>& targets, bool start)
{
    setMaxTime(time);
    for (const auto& target : targets)
        addTask(target);
    if (start)
        this->start();
}

void TimerAnimator::setMaxTime(std::int64_t ms)
{
    const float newMax = static_cast<float>(ms);
    // At 50 of 200, a new period of 400 moves the clock to 100. A zero period has no rate to keep
    // and cannot be divided by.
    if (maxt != 0.0f)
        t = static_cast<float>(util::Numeric::toLong(t * newMax / maxt));
    maxt = newMax;
    fmaxt = 1.0f / maxt; // infinite for 0; getRate never uses it then
}

void TimerAnimator::setDelay(std::int64_t ms)
{
    mint = -static_cast<float>(ms);
    reset();
}

void TimerAnimator::restart()
{
    reset();
    start();
}

std::int64_t TimerAnimator::getTime() const
{
    return util::Numeric::toLong(t);
}

std::int64_t TimerAnimator::getLoopTime() const
{
    return util::Numeric::toLong(maxt);
}

float TimerAnimator::getRate() const
{
    float r;
    if (maxt <= 0.0f) {
        // An empty period is over as soon as it begins; the rate formulas would give 0 * inf or fmod by 0.
        r = 1.0f;
    } else if (repeat == Repeat::CYCLE) {
        // With a period of 200, a clock at 250 gives 0.25.
        r = std::fmod(t, maxt) * fmaxt;
    } else if (repeat == Repeat::REVERSED) {
        // Odd loops run backwards: with a period of 200, a clock at 250 gives c = 1.25, n = 1,
        // part = 0.25 and a rate of 0.75.
        const float c = t * fmaxt;
        const std::int64_t n = util::Numeric::toLong(c);
        const float part = c - static_cast<float>(n);
        r = (n & 1) != 0 ? 1.0f - part : part;
    } else {
        r = clamped(t * fmaxt);
    }
    return direction == Direction::BACKWARD ? 1.0f - r : r;
}

bool TimerAnimator::pastEnd() const
{
    // A repCount of 3 with a period of 200 ends once the clock passes 600; -1 sets no limit.
    return finishedFlag || (repeat == Repeat::NONE && t > maxt) ||
           (repCount != -1 && t > maxt * static_cast<float>(repCount));
}

bool TimerAnimator::finished() const
{
    // Without a period only the flag counts: the clock conditions would hold for a fresh, unstarted animator,
    // and its owner's list would drop it before it ever ran.
    return maxt <= 0.0f ? finishedFlag : pastEnd();
}

bool TimerAnimator::update(std::int64_t dt)
{
    if (!startedFlag)
        return finished();
    const float step = static_cast<float>(dt);
    // A negative speed adds dt unchanged; 0.5 turns a 20 ms frame into 10.
    t += speed < 0.0f ? step : speed * step;
    if (finished() || (maxt <= 0.0f && t >= 0.0f))
        finish();
    else if (t >= 0.0f)
        updateTasks(getRate());
    return finished();
}

bool TimerAnimator::finish()
{
    if (!startedFlag)
        return false;
    stop();
    // Set before the targets are called, so one that asks finished() already gets true.
    finishedFlag = true;
    updateTasks(1.0f);
    finishTasks();
    return fireEvent();
}

void TimerAnimator::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>&)
{
    if (!attributes)
        throw NullPointerException("no attributes");
    autokillFlag = attributes->get("autokill", autokillFlag);
    if (attributes->get("start", false))
        start();
}

} // namespace lumo::core
