/*
 * Each rate change adds a fraction of the offset to per-axis accumulators, whose whole pixels are
 * then moved out to the object.
 */
#include "lumo/vo/effect/Shift.h"

#include "lumo/util/Numeric.h"
#include "lumo/vo/VObject.h"

#include <cmath>

namespace lumo::vo::effect {

using util::Numeric;

namespace {

// The whole pixels of an accumulator, taken out of it: the nearest integer, halves upwards.
std::int32_t takeWhole(float& accumulator)
{
    // The remainder left lies between -0.5 and 0.5. For an offset of 3 in four steps of 0.25, the
    // accumulator gives out 1, 1, 0 and 1.
    const std::int32_t n = Numeric::toInt(std::floor(accumulator + 0.5f));
    accumulator -= static_cast<float>(n);
    return n;
}

} // namespace

Shift::Shift(std::shared_ptr<VObject> object, std::int32_t dx, std::int32_t dy, std::int32_t dz)
    : Effect(std::move(object)), delta(dx, dy, dz)
{}

Shift::Shift(std::shared_ptr<VObject> object, const ZPoint& delta) : Shift(std::move(object), delta.x, delta.y, delta.z)
{}

void Shift::setDest(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const VObject& object = required(src);
    // Only the offset changes; the last rate and the remainders stay until reset.
    setDelta(Numeric::wrapSub(x, object.x), Numeric::wrapSub(y, object.y), Numeric::wrapSub(z, object.z));
}

void Shift::reset()
{
    lastRate = -1.0f;
    dp.move(0.0f, 0.0f);
    dz = 0.0f;
}

void Shift::animate(float t)
{
    if (!src)
        return;
    const float d = lastRate == -1.0f ? t : t - lastRate;
    dp.x += d * static_cast<float>(delta.x);
    dp.y += d * static_cast<float>(delta.y);
    dz += d * static_cast<float>(delta.z);
    const std::int32_t nx = takeWhole(dp.x);
    const std::int32_t ny = takeWhole(dp.y);
    const std::int32_t nz = takeWhole(dz);
    // The step is added to the object's present position, which keeps moves made by others.
    if (nx != 0 || ny != 0 || nz != 0)
        src->move(Numeric::wrapAdd(src->x, nx), Numeric::wrapAdd(src->y, ny), Numeric::wrapAdd(src->z, nz));
    // Without an object this is not reached, so the next call that has one covers the whole
    // change.
    lastRate = t;
}

} // namespace lumo::vo::effect
