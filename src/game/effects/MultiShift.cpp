/*
 * Moves a container along a path of offset steps. init parses the steps into two parallel lists,
 * offsets and durations, sums the cycle length and takes the container's position as the path's
 * origin. Each update turns the clock into a step index and a sine-eased rate, and animate turns
 * those into a position. The division and modulo by the cycle length rely on init having set
 * runnable.
 */
#include "game/effects/MultiShift.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace game::effects {

using lumo::core::Log;
using lumo::util::Numeric;
using lumo::util::StringUtil;

void MultiShift::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                      const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VOList::init(attributes, resources);
    std::int32_t count = attributes->get("count", 1);
    if (count > MAX_STEPS) {
        Log::warning(this, "'count' " + std::to_string(count) + " cut to " + std::to_string(MAX_STEPS));
        count = MAX_STEPS;
    }
    shifts.clear();
    times.clear();
    total = 0;
    bool negative = false;
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string name = 'p' + std::to_string(i);
        const std::string text = attributes->get(name, "0:0:100");
        const std::vector<std::string> parts = StringUtil::split(text, ":");
        if (parts.size() != 3)
            throw lumo::core::NumberFormatException("'" + name + "' is not dx:dy:ms : " + text);
        shifts.push_back(Step{StringUtil::parseInt(parts[0]), StringUtil::parseInt(parts[1])});
        const std::int32_t time = StringUtil::parseInt(parts[2]);
        // Kept apart from the sum, because durations such as 200 and -50 still add up to a
        // positive total.
        negative = negative || time < 0;
        times.push_back(time);
        total += time;
    }
    started = attributes->get("start", started);
    loops = attributes->get("loops", loops);
    autokillShift = attributes->get("autokill", autokillShift);
    delay = attributes->get("delay", delay);
    if (started)
        start();
    // Read after the base init has applied the container's settings; animate computes every
    // position from this point.
    firstX = x;
    firstY = y;
    runnable = !negative && total > 0;
    if (count <= 0)
        Log::warning(this, "no steps in 'count' " + std::to_string(count) + ": the path does not run");
    else if (negative)
        Log::warning(this, "a negative duration in 'p1' … 'p" + std::to_string(count) + "': the path does not run");
    else if (total <= 0)
        Log::warning(this, "no time to run in 'p1' … 'p" + std::to_string(count) + "': the path does not run");
}

void MultiShift::start()
{
    t = 0;
    started = true;
    finished = false;
}

bool MultiShift::update(std::int64_t dt)
{
    if (delay > 0) {
        // Computed in 64 bits and floored at -1, so a very long frame still fits the 32-bit
        // counter. With 50 ms left, a frame of 80 ms gives -1, and the 30 ms over do not count
        // toward the path.
        delay = static_cast<std::int32_t>(std::max<std::int64_t>(delay - dt, std::int64_t{-1}));
        if (delay <= 0)
            show();
        return false;
    }
    VOList::update(dt);
    if (!runnable || !started || finished)
        return false;
    t += dt;
    if (t > total && loops != -1 && t / total >= loops) {
        finished = true;
        if (autokillShift)
            deleteObject();
        return false;
    }
    const std::int64_t a = t % total;
    std::int64_t before = 0;
    std::size_t i = 0;
    for (; i + 1 < times.size(); ++i) {
        // A time on a boundary belongs to the step that ends there. With durations 100 and 200, a
        // = 100 gives the end of step 0, and a = 150 gives step 1 with local = 0.25, eased to
        // about 0.38.
        if (before + times[i] >= a)
            break;
        before += times[i];
    }
    const std::int32_t duration = times[i];
    // A step of no length is over as soon as the time reaches it.
    const double local = duration > 0 ? static_cast<double>(a - before) / static_cast<double>(duration) : 1.0;
    animate(static_cast<float>(std::sin(local * std::numbers::pi / 2.0)), static_cast<std::int32_t>(i));
    return false;
}

void MultiShift::animate(float rate, std::int32_t i)
{
    std::int32_t px = firstX;
    std::int32_t py = firstY;
    const auto step = static_cast<std::size_t>(i);
    // Earlier steps count with their whole offsets, so rounding does not build up from frame to
    // frame, and a zero-length step that the search passes over still shifts the path.
    for (std::size_t j = 0; j < step && j < shifts.size(); ++j) {
        px = Numeric::wrapAdd(px, shifts[j].dx);
        py = Numeric::wrapAdd(py, shifts[j].dy);
    }
    if (step < shifts.size()) {
        px = Numeric::wrapAdd(px, Numeric::toInt(static_cast<double>(rate) * shifts[step].dx + 0.5));
        py = Numeric::wrapAdd(py, Numeric::toInt(static_cast<double>(rate) * shifts[step].dy + 0.5));
    }
    move(px, py);
}

} // namespace game::effects
