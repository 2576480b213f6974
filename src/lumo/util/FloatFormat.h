#pragma once

#include <string>

namespace lumo::util {

// The text form of a float stored in attribute sets and in the profile storage: the fewest decimal digits that
// read back as the same float, plain for magnitudes in [0.001, 10000000) ("1234.5", "0.001", "1.0") and
// otherwise one digit, a point, more digits, "E" and the exponent ("1.0E7", "1.5E-4"); NaN and the infinities are
// "NaN", "Infinity" and "-Infinity", and zero keeps its sign ("0.0", "-0.0"). Where one digit would do but the form
// shows two anyway, the nearer two-digit decimal is written (the smallest subnormal is "1.4E-45").
class FloatFormat {
public:
    static std::string toString(float value);
};

} // namespace lumo::util
