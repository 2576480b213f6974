/*
 * Supplies the font tests with a resource context that finds DejaVu Sans, and with helpers for
 * reading and comparing pixels.
 */
#include "FontFixture.h"

#include "lumo/core/Image.h"
#include "lumo/engine/DataRes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace lumo::se::font::test {

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, hence the empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FontResources::FontResources() : res(std::make_shared<engine::DataRes>("fonts"))
{
    source->add("fonts/DejaVuSans.ttf", fileBytes(dejaVuPath));
}

std::uint32_t pixel(const core::Image& image, std::int32_t x, std::int32_t y)
{
    // Unsigned, so that values compare directly with literals such as 0xFF00FF00.
    return static_cast<std::uint32_t>(image.getRGB(x, y));
}

std::int32_t channelDistance(std::uint32_t a, std::uint32_t b)
{
    std::int32_t most = 0;
    // Takes the four channels byte by byte: 0x80FF0000 against 0x7FFD0000 differs by 1 and 2,
    // giving 2.
    for (int shift = 0; shift < 32; shift += 8) {
        const auto ca = static_cast<std::int32_t>((a >> shift) & 0xFF);
        const auto cb = static_cast<std::int32_t>((b >> shift) & 0xFF);
        most = std::max(most, std::abs(ca - cb));
    }
    return most;
}

} // namespace lumo::se::font::test
