#pragma once

#include "lumo/geom/Rectangle.h"

#include <algorithm>
#include <cstdint>

namespace lumo::vo {

// The alpha hit tests of the objects that show a picture (an image, or one frame of a set): whether a point or
// an area of their parent's space falls on a pixel whose alpha byte is above a threshold. The picture's top-left
// corner sits at the object's rectangle's; pixels are read through pixelAt(u, v), so that plain images and frames
// share one walk. Offsets are taken in 64 bits: a rectangle far out at the 32-bit edges must not wrap them back
// into the picture.
class AlphaHit {
public:
    // Whether the alpha byte of an ARGB pixel is greater than threshold.
    static bool alphaAbove(std::int32_t argb, std::int32_t threshold)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(argb) >> 24) > threshold;
    }

    // (x, y) lies inside rect and on a pixel of the width × height picture whose alpha is above threshold.
    template <class PixelAt>
    static bool point(const geom::Rectangle& rect, std::int32_t width, std::int32_t height, std::int32_t x,
                      std::int32_t y, std::int32_t threshold, PixelAt pixelAt)
    {
        if (!rect.contains(x, y))
            return false;
        const std::int64_t u = std::int64_t{x} - rect.x;
        const std::int64_t v = std::int64_t{y} - rect.y;
        if (u < 0 || u >= width || v < 0 || v >= height)
            return false;
        return alphaAbove(pixelAt(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v)), threshold);
    }

    // The area (x, y, w, h) meets rect and one pixel of the scanned block has an alpha above threshold. The block
    // starts at the area's start clamped into the picture and runs w columns and h rows from there, cut at the
    // picture's size: its ends count from the clamped start, not from the area's far edges, so an area that
    // starts left of or above the picture still scans w columns and h rows of it.
    template <class PixelAt>
    static bool area(const geom::Rectangle& rect, std::int32_t width, std::int32_t height, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold, PixelAt pixelAt)
    {
        // In floating point: an empty rectangle or area meets nothing, and x + w cannot wrap.
        if (!rect.intersects(static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                             static_cast<double>(h)))
            return false;
        const std::int64_t cs = std::max<std::int64_t>(0, std::int64_t{x} - rect.x);
        const std::int64_t rs = std::max<std::int64_t>(0, std::int64_t{y} - rect.y);
        const std::int64_t ce = std::min<std::int64_t>(width, cs + w);
        const std::int64_t re = std::min<std::int64_t>(height, rs + h);
        for (std::int64_t u = cs; u < ce; ++u) {
            for (std::int64_t v = rs; v < re; ++v) {
                if (alphaAbove(pixelAt(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v)), threshold))
                    return true;
            }
        }
        return false;
    }
};

} // namespace lumo::vo
