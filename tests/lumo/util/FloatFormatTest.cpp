#include "lumo/util/FloatFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using lumo::util::FloatFormat;

namespace {

struct FormatCase {
    float value;
    const char* expected;
};

const FormatCase formatCases[] = {
    {0.1f, "0.1"}, // the float nearest a tenth, not its 0.100000001490116... expansion
    {1.0f, "1.0"},
    {0.5f, "0.5"},
    {100.0f, "100.0"}, // trailing zeros of the whole part are digits, not an exponent
    {1234.5f, "1234.5"},
    {123456.7f, "123456.7"},
    {0.001f, "0.001"}, // lowest plain magnitude
    {0.0123f, "0.0123"},
    {9999999.0f, "9999999.0"}, // highest plain magnitude
    {1.0e7f, "1.0E7"},
    {1.5e7f, "1.5E7"},
    {1.5e-4f, "1.5E-4"},
    {1.0e-4f, "1.0E-4"},
    {std::nextafter(0.001f, 0.0f), "9.999999E-4"}, // just below the plain range
    {3.4028235e38f, "3.4028235E38"},
    {1.4e-45f, "1.4E-45"}, // smallest subnormal: the nearer of the two-digit forms
    {2.8e-45f, "2.8E-45"},
    {-2.5f, "-2.5"},
    {-1.0e10f, "-1.0E10"},
    {-0.001f, "-0.001"},
    {0.0f, "0.0"},
    {-0.0f, "-0.0"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    {std::numeric_limits<float>::infinity(), "Infinity"},
    {-std::numeric_limits<float>::infinity(), "-Infinity"},
};

} // namespace

TEST(FloatFormat, WritesShortestTextInPlainOrExponentForm)
{
    for (const auto& c : formatCases)
        EXPECT_EQ(FloatFormat::toString(c.value), c.expected) << c.expected;
}

TEST(FloatFormat, TextReadsBackAsTheSameFloat)
{
    // A stride through the finite bit patterns of both signs, subnormals included.
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 0x00012345u) {
        for (const std::uint32_t sign : {0u, 0x80000000u}) {
            const float value = std::bit_cast<float>(bits | sign);
            const std::string text = FloatFormat::toString(value);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)), bits | sign) << text;
        }
    }
}
