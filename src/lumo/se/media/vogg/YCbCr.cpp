#include "lumo/se/media/vogg/YCbCr.h"

namespace lumo::se::media::vogg {

namespace {

// Rows of one output row's three sources, then the row converted with chroma shared by 1 << xs pixels.
template <int xs>
void convertRow(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr, std::uint32_t* out,
                std::int32_t width)
{
    for (std::int32_t i = 0; i < width; ++i)
        out[i] = YCbCr::pixel(y[i], cb[i >> xs], cr[i >> xs]);
}

} // namespace

bool YCbCr::convert(const Planes& planes, std::uint32_t* out)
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
        std::uint32_t* line = out + static_cast<std::ptrdiff_t>(row) * luma.width;
        if (xs == 1)
            convertRow<1>(y, blue.data + c, red.data + d, line, luma.width);
        else
            convertRow<0>(y, blue.data + c, red.data + d, line, luma.width);
    }
    return true;
}

} // namespace lumo::se::media::vogg
