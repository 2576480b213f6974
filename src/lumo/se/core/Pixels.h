#pragma once

#include <cstdint>

namespace lumo::se::core {

// The engine hands out straight ARGB (0xAARRGGBB, colour independent of alpha); Cairo stores premultiplied ARGB
// (each colour already multiplied by alpha/255). These two conversions of one pixel are the only place where
// the two forms meet, so every pixel that crosses between engine and Cairo is rounded the same way.
//
// Both round to the nearest value: premultiply gives round(c·a / 255), unpremultiply gives round(c·255 / a)
// clamped to 255 (a colour above its alpha is not valid premultiplied data, but Cairo may hold it). A pixel of
// alpha 0 carries no colour: premultiplying it, or reading it back, gives 0. Straight → premultiplied →
// straight is exact for opaque pixels and moves a channel of a semi-transparent pixel by at most
// round(127.5 / a); premultiplied → straight → premultiplied always gives back the same value, so reading
// pixels and writing them back never drifts.
class Pixels {
public:
    // Without a shortcut for alpha 0 or 255 (the rounding gives 0 and the channel itself there), so that a loop
    // over many pixels can convert several at once.
    static constexpr std::uint32_t premultiply(std::uint32_t argb)
    {
        const std::uint32_t a = argb >> 24;
        return (a << 24) | (scale(argb >> 16 & 0xFF, a) << 16) | (scale(argb >> 8 & 0xFF, a) << 8) |
               scale(argb & 0xFF, a);
    }

    static constexpr std::uint32_t unpremultiply(std::uint32_t argb)
    {
        const std::uint32_t a = argb >> 24;
        if (a == 255)
            return argb;
        if (a == 0)
            return 0;
        return (a << 24) | (unscale(argb >> 16 & 0xFF, a) << 16) | (unscale(argb >> 8 & 0xFF, a) << 8) |
               unscale(argb & 0xFF, a);
    }

private:
    // round(c·a / 255) without a division; exact for every c, a in 0..255.
    static constexpr std::uint32_t scale(std::uint32_t c, std::uint32_t a)
    {
        const std::uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    }

    // round(c·255 / a); no tie can fall between two values for odd a, and a/2 is exact for even a.
    static constexpr std::uint32_t unscale(std::uint32_t c, std::uint32_t a)
    {
        const std::uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255 : v;
    }
};

} // namespace lumo::se::core
