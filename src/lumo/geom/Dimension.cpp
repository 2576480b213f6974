/*
 * Gives a pixel size equality, hash and text based on its two integers, and converts fractional
 * sizes for the integer setter.
 */
#include "lumo/geom/Dimension.h"

#include "lumo/core/ClassName.h"
#include "lumo/util/Numeric.h"

#include <cmath>

namespace lumo::geom {

using util::Numeric;

bool Dimension::equals(const core::Object& other) const
{
    const auto* dimension = dynamic_cast<const Dimension*>(&other);
    return dimension != nullptr && width == dimension->width && height == dimension->height;
}

std::int32_t Dimension::hashCode() const
{
    const std::int32_t sum = Numeric::wrapAdd(width, height);
    // For 3 by 4 this is 7 * 8 / 2 + 3 = 31, for 4 by 3 it is 32; the product wraps before it is
    // halved.
    return Numeric::wrapAdd(Numeric::wrapMul(sum, Numeric::wrapAdd(sum, 1)) / 2, width);
}

std::string Dimension::toString() const
{
    return core::ClassName::full(*this) + "[width=" + std::to_string(width) + ",height=" + std::to_string(height) + "]";
}

void Dimension::setSize(double w, double h)
{
    setSize(Numeric::toInt(std::ceil(w)), Numeric::toInt(std::ceil(h)));
}

} // namespace lumo::geom
