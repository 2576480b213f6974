/*
 * Keeps a named float behind relaxed atomic access and prints it as name=number.
 */
#include "lumo/game/stats/Value.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/util/FloatFormat.h"

namespace lumo::game::stats {

Value::Value(std::string name, float value, const std::shared_ptr<Stats>& stats)
    : name(std::move(name)), value(value), stats(stats)
{}

Value::Value(float value, const std::shared_ptr<Stats>& stats) : Value(std::string(), value, stats)
{
    // Done in the body, since hashCode may only be called once the Object base is constructed.
    name = std::string("v").append(std::to_string(hashCode()));
}

void Value::reset()
{
    set(0.0f);
}

std::string Value::toString() const
{
    return name + "=" + util::FloatFormat::toString(get());
}

} // namespace lumo::game::stats
