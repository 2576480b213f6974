/*
 * Checks the Numeric helpers: float-to-integer conversion that saturates, integer arithmetic that
 * wraps, interpolation between two integers, shortest text, and bit patterns for hashing. Tables
 * of inputs and expected results are run through in loops that stream the input after the check,
 * so a failing row names itself. Many rows sit at the edges of the integer types, where a plain
 * cast or signed addition would be undefined behaviour in C++.
 */
#include "lumo/util/Numeric.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using lumo::util::Numeric;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

struct IntCase {
    double value;
    std::int32_t expected;
};

// The limits come in pairs: 2147483647.0 is the largest value that fits, and 2147483648.0, one
// past it, must stick there instead of wrapping to intMin. NaN has no nearest integer and gives 0.
constexpr IntCase intCases[] = {
    {2.9, 2},
    {-2.9, -2},
    {0.0, 0},
    {nan, 0},
    {inf, intMax},
    {-inf, intMin},
    {2147483647.0, intMax},
    {2147483648.0, intMax},
    {-2147483648.0, intMin},
    {-2147483649.0, intMin},
    {1e300, intMax},
    {-1e300, intMin},
};

TEST(Numeric, ToIntTruncatesAndSaturates)
{
    for (const auto& c : intCases)
        EXPECT_EQ(Numeric::toInt(c.value), c.expected) << c.value;
}

TEST(Numeric, ToLongSaturatesAtTheLongLimits)
{
    // 9.3e18 lies just beyond 2^63, about 9.223e18, so it saturates.
    EXPECT_EQ(Numeric::toLong(9.3e18), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Numeric::toLong(-9.3e18), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Numeric::toLong(nan), 0);
    EXPECT_EQ(Numeric::toLong(-1.5), -1);
    EXPECT_EQ(Numeric::saturate<std::int32_t>(3.5f), 3);
}

TEST(Numeric, WrappingArithmetic)
{
    EXPECT_EQ(Numeric::wrapAdd(intMax, 1), intMin);
    EXPECT_EQ(Numeric::wrapSub(intMin, 1), intMax);
    // The true result 2147483649 does not fit; less 2^32 it is -2147483647.
    EXPECT_EQ(Numeric::wrapSub(intMax, -2), -2147483647);
    // The product is 2^32, whose low 32 bits are all zero.
    EXPECT_EQ(Numeric::wrapMul(65536, 65536), 0);
    EXPECT_EQ(Numeric::wrapAdd(std::numeric_limits<std::int64_t>::max(), std::int64_t{1}),
              std::numeric_limits<std::int64_t>::min());
}

struct BetweenCase {
    std::int32_t a, b;
    float t;
    std::int32_t expected;
};

constexpr BetweenCase betweenCases[] = {
    {0, 10, 0.25f, 2}, // 2.5 truncated toward the start
    {10, 0, 0.25f, 8}, // 10 - 2.5, truncated toward the start again, not down
    {-4, 4, 0.5f, 0},  {3, 7, 0.0f, 3}, {3, 7, 1.0f, 7}, {3, 7, 1.5f, 9}, // past the end: the line goes on
};

TEST(Numeric, BetweenTakesTheWholePixelAtAShareOfTheWay)
{
    for (const BetweenCase& c : betweenCases)
        EXPECT_EQ(Numeric::between(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
}

struct TextCase {
    double value;
    const char* expected;
};

// Each value in its own precision: the float overload must not show the double nearest 0.1f.
constexpr TextCase doubleTextCases[] = {
    {0.0, "0"},      {-0.0, "-0"},
    {1.5, "1.5"},    {0.1, "0.1"},
    {1e21, "1e+21"}, {-2.5e-7, "-2.5e-07"},
    {inf, "inf"},    {-inf, "-inf"},
    {nan, "nan"},    {static_cast<double>(0.1f), "0.10000000149011612"},
};

TEST(Numeric, ShortestTextReadsBackInTheValuesOwnPrecision)
{
    for (const auto& c : doubleTextCases)
        EXPECT_EQ(Numeric::shortestText(c.value), c.expected) << c.expected;
    // The same number widened to double is in the table above with 17 digits; the float overload
    // must stop at the digits a float needs.
    EXPECT_EQ(Numeric::shortestText(0.1f), "0.1");
    EXPECT_EQ(Numeric::shortestText(-3.25f), "-3.25");
    EXPECT_EQ(Numeric::shortestText(-1.7976931348623157e308), "-1.7976931348623157e+308"); // longest kind
}

TEST(Numeric, HashBitsAgreeForValuesThatCompareEqual)
{
    EXPECT_EQ(Numeric::hashBits(-0.0), Numeric::hashBits(0.0));
    EXPECT_EQ(Numeric::hashBits(0.0), 0u);
    // NaN never compares equal, even to itself, yet its sign and kind must not change the hash
    // bits.
    EXPECT_EQ(Numeric::hashBits(nan), Numeric::hashBits(-nan));
    EXPECT_EQ(Numeric::hashBits(std::numeric_limits<double>::signaling_NaN()), Numeric::hashBits(nan));
    EXPECT_EQ(Numeric::hashBits(1.0), 0x3FF0000000000000u);
    EXPECT_NE(Numeric::hashBits(1.0), Numeric::hashBits(-1.0));
}

} // namespace
