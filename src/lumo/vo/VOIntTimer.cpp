#include "lumo/vo/VOIntTimer.h"

#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

using util::Numeric;

void VOIntTimer::animate(float rate)
{
    // The span in 64 bits: a range across the whole int range must not overflow before it becomes a float.
    const auto span = static_cast<float>(static_cast<std::int64_t>(maxT) - minT);
    set(Numeric::toInt(static_cast<float>(minT) + rate * span));
}

void VOIntTimer::setMinValue(float v)
{
    minT = Numeric::toInt(v);
}

void VOIntTimer::setMaxValue(float v)
{
    maxT = Numeric::toInt(v);
}

void VOIntTimer::setRange(float min, float max)
{
    setMinValue(min);
    setMaxValue(max);
}

void VOIntTimer::init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources)
{
    VOInt::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    minT = a.get("min", minT);
    maxT = a.get("max", maxT);
    autokillOn = a.get("autokill", true);
}

} // namespace lumo::vo
