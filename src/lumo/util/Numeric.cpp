/*
 * Gives floating-point numbers their shortest round-trip text, and doubles a bit pattern suited to
 * hashing.
 */
#include "lumo/util/Numeric.h"

#include <bit>
#include <charconv>

namespace lumo::util {

namespace {

template <class F>
std::string shortest(F value)
{
    char buffer[32]; // the longest double, "-2.2250738585072014e-308", needs 24
    // to_chars writes no terminator, so the text ends at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string Numeric::shortestText(float value)
{
    return shortest(value);
}

std::string Numeric::shortestText(double value)
{
    return shortest(value);
}

std::uint64_t Numeric::hashBits(double value)
{
    if (std::isnan(value))
        return std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    // -0.0 compares equal to 0.0, so the literal replaces it and drops the sign bit.
    return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
}

} // namespace lumo::util
