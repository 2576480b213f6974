#include "lumo/util/FloatFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace lumo::util {

namespace {

// The significant digits of a value (no sign, no trailing zeros beyond the first digit) and the decimal
// exponent of the first one.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// precision < 0: the shortest round-trip digits; otherwise that many digits after the first, correctly rounded.
Digits scientific(float value, int precision)
{
    char buffer[48];
    const auto result =
        precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific)
                      : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Digits out;
    for (char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9')
            out.digits += c;
    }
    while (out.digits.size() > 1 && out.digits.back() == '0')
        out.digits.pop_back();
    // The exponent is "e+07" or "e-45": a sign and two digits.
    std::from_chars(text.data() + e + 2, text.data() + text.size(), out.exponent);
    if (text[e + 1] == '-')
        out.exponent = -out.exponent;
    return out;
}

bool readsBack(const Digits& d, float value)
{
    // strtof rather than from_chars: the latter reports subnormal results as out of range and leaves them unread.
    // The text has no decimal point, so the C locale's point does not matter.
    const auto scale = d.exponent - static_cast<int>(d.digits.size() - 1);
    const std::string text = d.digits + "e" + std::to_string(scale);
    return std::strtof(text.c_str(), nullptr) == std::fabs(value);
}

} // namespace

std::string FloatFormat::toString(float value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0f)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Scientific form of to_chars gives the shortest round-trip digits with one digit before the point; the
    // layout is then ours.
    Digits shortest = scientific(value, -1);
    if (shortest.digits.size() == 1) {
        // The layout shows two digits anyway ("1.0E-45"), so a single digit gives way to the two-digit decimal
        // nearest the value when that reads back too: the smallest subnormal is 1.4E-45, not 1.0E-45.
        const Digits two = scientific(value, 1);
        if (readsBack(two, value))
            shortest = two;
    }
    const std::string& digits = shortest.digits;
    const int exponent = shortest.exponent;
    const bool negative = value < 0;

    std::string out = negative ? "-" : "";
    const float magnitude = std::fabs(value);
    if (magnitude >= 1e-3f && magnitude < 1e7f) {
        if (exponent >= 0) {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits.front();
        out += '.';
        out += digits.size() > 1 ? digits.substr(1) : "0";
        out += 'E';
        out += std::to_string(exponent);
    }
    return out;
}

} // namespace lumo::util
