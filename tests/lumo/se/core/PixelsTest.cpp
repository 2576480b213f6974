#include "lumo/se/core/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>

using lumo::se::core::Pixels;

namespace {

std::uint32_t argb(std::uint32_t a, std::uint32_t c)
{
    return a << 24 | c << 16 | c << 8 | c;
}

std::uint32_t channel(std::uint32_t pixel, int shift)
{
    return pixel >> shift & 0xFF;
}

} // namespace

// Every alpha and colour value, on each of the three colour channels, against the rational definitions:
// premultiplied = round(c·a / 255), straight = min(255, round(p·255 / a)), ties upward.
TEST(Pixels, ConversionsRoundToNearestForEveryValue)
{
    for (std::uint32_t a = 1; a < 256; ++a)
        for (std::uint32_t c = 0; c < 256; ++c)
            for (int shift : {0, 8, 16}) {
                const std::uint32_t pixel = a << 24 | c << shift;
                const std::uint32_t pre = Pixels::premultiply(pixel);
                ASSERT_EQ(pre >> 24, a);
                ASSERT_EQ(channel(pre, shift), (2 * c * a + 255) / 510) << "a=" << a << " c=" << c;
                const std::uint32_t back = Pixels::unpremultiply(pixel);
                const std::uint32_t exact = (2 * c * 255 + a) / (2 * a);
                ASSERT_EQ(channel(back, shift), exact > 255 ? 255 : exact) << "a=" << a << " c=" << c;
                // the other channels stay 0
                ASSERT_EQ(pre & ~(0xFFu << shift) & 0xFFFFFF, 0u);
                ASSERT_EQ(back & ~(0xFFu << shift) & 0xFFFFFF, 0u);
            }
}

// Straight → premultiplied → straight loses at most what the alpha can carry; premultiplied → straight →
// premultiplied is the identity, so pixels read and written back never drift.
TEST(Pixels, RoundTripsOfSemiTransparentPixels)
{
    for (std::uint32_t a = 1; a < 256; ++a) {
        const std::uint32_t bound = (255 + a) / (2 * a); // round(127.5 / a)
        for (std::uint32_t c = 0; c < 256; ++c) {
            const std::uint32_t straight = argb(a, c);
            const std::uint32_t trip = Pixels::unpremultiply(Pixels::premultiply(straight));
            ASSERT_EQ(trip >> 24, a);
            const auto diff = static_cast<std::int32_t>(channel(trip, 0)) - static_cast<std::int32_t>(c);
            ASSERT_LE(diff < 0 ? -diff : diff, static_cast<std::int32_t>(bound)) << "a=" << a << " c=" << c;
            if (c <= a) {
                const std::uint32_t pre = argb(a, c);
                ASSERT_EQ(Pixels::premultiply(Pixels::unpremultiply(pre)), pre) << "a=" << a << " c=" << c;
            }
        }
    }
}

struct PixelCase {
    std::uint32_t straight;
    std::uint32_t premultiplied;
    std::uint32_t readBack;
};

constexpr PixelCase pixelCases[] = {
    {0xFF123456, 0xFF123456, 0xFF123456}, // opaque: unchanged both ways
    {0x80FFFFFF, 0x80808080, 0x80FFFFFF}, // half-transparent white survives
    {0x800000FF, 0x80000080, 0x800000FF},
    {0x7F336699, 0x7F19334C, 0x7F326699}, // one step lost in red at this alpha
    {0x01FFFFFF, 0x01010101, 0x01FFFFFF},
    {0x017F7F7F, 0x01000000, 0x01000000}, // alpha 1 keeps no colour below the half
    {0x00FFFFFF, 0x00000000, 0x00000000}, // alpha 0 carries no colour
    {0x00000000, 0x00000000, 0x00000000},
};

TEST(Pixels, KnownValues)
{
    for (const auto& c : pixelCases) {
        EXPECT_EQ(Pixels::premultiply(c.straight), c.premultiplied) << std::hex << c.straight;
        EXPECT_EQ(Pixels::unpremultiply(c.premultiplied), c.readBack) << std::hex << c.straight;
    }
    // a colour above its alpha is clamped rather than wrapped, and alpha 0 reads as 0 whatever Cairo holds
    EXPECT_EQ(Pixels::unpremultiply(0x10FF2010), 0x10FFFFFFu);
    EXPECT_EQ(Pixels::unpremultiply(0x00FF2010), 0u);
}
