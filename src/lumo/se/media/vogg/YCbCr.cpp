#include "lumo/se/media/vogg/YCbCr.h"

#include <algorithm>

namespace lumo::se::media::vogg {

namespace {

// Pixels converted per step: the chroma terms of a step are spread out per pixel first, so that the loop over the
// pixels is plain arithmetic.
constexpr std::int32_t chunk = 256;

// The clamp of pixel() without branches: 0 below 0, v >> 8 up to 255 × 256, 255 above (65535 >> 8 = 255).
inline std::uint32_t channel(std::int32_t v)
{
    return static_cast<std::uint32_t>(std::clamp(v, 0, 65535)) >> 8;
}

// One output row, the same as pixel() for every pixel, with chroma shared by 1 << xs pixels.
template <int xs>
void convertRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint32_t* out,
                std::int32_t width)
{
    std::int32_t r[chunk], g[chunk], b[chunk];
    for (std::int32_t start = 0; start < width; start += chunk) {
        const std::int32_t n = std::min(chunk, width - start);
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t c = (start + i) >> xs;
            r[i] = 409 * cr[c] - 52224;
            g[i] = -100 * cb[c] - 208 * cr[c] + 39552;
            b[i] = 516 * cb[c] - 65920;
        }
        const std::uint8_t* luma = y + start;
        std::uint32_t* to = out + start;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t l = 298 * luma[i] - 4768;
            to[i] = 0xFF000000u | channel(l + r[i]) << 16 | channel(l + g[i]) << 8 | channel(l + b[i]);
        }
    }
}

} // namespace

bool YCbCr::convert(const Planes& planes, std::uint32_t* out, std::size_t stride)
{
    const Plane& luma = planes[0];
    const Plane& blue = planes[1];
    const Plane& red = planes[2];
    if (luma.width <= 0 || luma.height <= 0)
        return true;
    if (blue.width != red.width || blue.height != red.height)
        return false;
    // Shorter chroma planes: 4:2:0; as wide as luma: 4:4:4; else 4:2:2.
    const int ys = blue.height < luma.height ? 1 : 0;
    const int xs = ys == 1 || blue.width != luma.width ? 1 : 0;
    if (blue.width < (luma.width + xs) >> xs || blue.height < (luma.height + ys) >> ys)
        return false;
    for (std::int32_t row = 0; row < luma.height; ++row) {
        const std::uint8_t* y = luma.data + row * luma.stride;
        const std::ptrdiff_t c = (row >> ys) * blue.stride;
        const std::ptrdiff_t d = (row >> ys) * red.stride;
        std::uint32_t* line = out + static_cast<std::size_t>(row) * (stride == 0 ? luma.width : stride);
        if (xs == 1)
            convertRow<1>(y, blue.data + c, red.data + d, line, luma.width);
        else
            convertRow<0>(y, blue.data + c, red.data + d, line, luma.width);
    }
    return true;
}

} // namespace lumo::se::media::vogg
