#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lumo::test {

// Writes small PNG files in memory, for tests of image decoding that must not depend on files on disk or on an
// image library: 8-bit RGBA (or RGB, dropping alpha) rows stored without compression.
class PngFile {
public:
    // The file of a width × height image from straight ARGB values (0xAARRGGBB), row by row; fewer values than
    // that is a std::invalid_argument.
    static std::vector<std::uint8_t> encode(std::int32_t width, std::int32_t height,
                                            std::span<const std::uint32_t> argb, bool alpha = true);
};

} // namespace lumo::test
