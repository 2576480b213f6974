#include "lumo/util/Numeric.h"

#include <gtest/gtest.h>

#include <limits>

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

constexpr IntCase intCases[] = {
    {2.9, 2}, {-2.9, -2}, {0.0, 0}, {nan, 0}, {inf, intMax}, {-inf, intMin},
    {2147483647.0, intMax}, {2147483648.0, intMax}, {-2147483648.0, intMin}, {-2147483649.0, intMin},
    {1e300, intMax}, {-1e300, intMin},
};

TEST(Numeric, ToIntTruncatesAndSaturates)
{
    for (const auto& c : intCases)
        EXPECT_EQ(Numeric::toInt(c.value), c.expected) << c.value;
}

TEST(Numeric, ToLongSaturatesAtTheLongLimits)
{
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
    EXPECT_EQ(Numeric::wrapSub(intMax, -2), -2147483647);
    EXPECT_EQ(Numeric::wrapMul(65536, 65536), 0);
    EXPECT_EQ(Numeric::wrapAdd(std::numeric_limits<std::int64_t>::max(), std::int64_t{1}),
              std::numeric_limits<std::int64_t>::min());
}

} // namespace
