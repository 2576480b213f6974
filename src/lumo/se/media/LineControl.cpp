/*
 * Keeps one line control as atomics, so a setter and a reader on different threads need no lock.
 * Float values are clamped to the fixed range before they are stored, and a reset copies the
 * neutral value over the current one.
 */
#include "lumo/se/media/LineControl.h"

#include "lumo/util/FloatFormat.h"

#include <algorithm>
#include <cmath>

namespace lumo::se::media {

// Needs minimum <= maximum, as std::clamp requires. A neutral outside the range is pulled to its
// nearer end.
LineControl::LineControl(Type type, float minimum, float maximum, float neutral, float precision,
                         std::int32_t updatePeriod, std::string units)
    : type(type), boolean(false), minimum(minimum), maximum(maximum), precision(precision), updatePeriod(updatePeriod),
      units(std::move(units)), neutral(std::clamp(neutral, minimum, maximum)),
      value(std::clamp(neutral, minimum, maximum))
{}

LineControl::LineControl(Type type)
    : type(type), boolean(true), minimum(0.0f), maximum(1.0f), precision(-1.0f), updatePeriod(-1), neutral(0.0f),
      value(0.0f)
{}

const char* LineControl::name(Type type)
{
    switch (type) {
    case Type::MASTER_GAIN:
        return "Master Gain";
    case Type::PAN:
        return "Pan";
    case Type::BALANCE:
        return "Balance";
    case Type::MUTE:
        return "Mute";
    case Type::SAMPLE_RATE:
        return "Sample Rate";
    }
    return "?";
}

void LineControl::setValue(float v)
{
    // std::clamp would let NaN through, since every comparison with it is false.
    if (std::isnan(v))
        return;
    value.store(std::clamp(v, minimum, maximum), std::memory_order_relaxed);
}

void LineControl::setNeutral(float v)
{
    if (std::isnan(v))
        return;
    // The current value stays as it is until reset copies the neutral over.
    neutral.store(std::clamp(v, minimum, maximum), std::memory_order_relaxed);
}

void LineControl::reset()
{
    // Two separate relaxed stores, so no order between them is promised to other threads.
    value.store(neutral.load(std::memory_order_relaxed), std::memory_order_relaxed);
    flag.store(false, std::memory_order_relaxed);
}

std::string LineControl::toString() const
{
    std::string text = name(type);
    if (boolean)
        return text + (getBoolean() ? " true" : " false");
    text += ' ' + util::FloatFormat::toString(getValue());
    if (!units.empty())
        text += ' ' + units;
    return text + " (" + util::FloatFormat::toString(minimum) + " to " + util::FloatFormat::toString(maximum) + ")";
}

} // namespace lumo::se::media
