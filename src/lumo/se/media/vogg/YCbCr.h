#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumo::se::media::vogg {

// Y'CbCr pictures to opaque ARGB with the ITU-R BT.601 video-range formulas (luma 16 to 235, chroma 16 to 240
// around 128), in 8.8 fixed point. The chroma planes may be subsampled 4:2:0, 4:2:2 or not at all (4:4:4); the
// subsampling is read from the plane sizes.
class YCbCr {
public:
    // One plane: row r starts at data + r × stride (the stride may be negative for a picture stored bottom-up).
    struct Plane {
        const std::uint8_t* data = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::ptrdiff_t stride = 0;
    };
    using Planes = std::array<Plane, 3>; // Y', Cb, Cr

    // One pixel.
    static constexpr std::uint32_t pixel(std::int32_t y, std::int32_t cb, std::int32_t cr)
    {
        const std::int32_t l = 298 * y - 4768; // 298 × (Y − 16)
        // The constants hold the offsets of Cb and Cr and the rounding term 128.
        return 0xFF000000u | clamp(l + 409 * cr - 52224) << 16 | clamp(l - 100 * cb - 208 * cr + 39552) << 8 |
               clamp(l + 516 * cb - 65920);
    }

    // Converts the luma plane's width × height pixels into out, row r at out + r × stride (stride 0: the width).
    // False, leaving out alone, when the chroma planes are too small for the subsampling their sizes imply.
    static bool convert(const Planes& planes, std::uint32_t* out, std::size_t stride = 0);

private:
    static constexpr std::uint32_t clamp(std::int32_t v)
    {
        if (v < 0)
            return 0;
        if (v > 65280) // 255 × 256
            return 255;
        return static_cast<std::uint32_t>(v) >> 8;
    }
};

} // namespace lumo::se::media::vogg
