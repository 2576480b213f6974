#pragma once

#include "lumo/core/Image.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lumo::test {

// One pixel of an image as the engine reads it: straight 0xAARRGGBB.
inline std::uint32_t at(const core::Image& image, std::int32_t x, std::int32_t y)
{
    return static_cast<std::uint32_t>(image.getRGB(x, y));
}

// Each channel of the two values within tolerance of each other.
inline ::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not within " << std::dec << tolerance
                                                 << " of " << std::hex << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace lumo::test
