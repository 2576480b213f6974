#pragma once

#include "lumo/test/AttributeList.h"
#include "lumo/test/InstalledSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::engine {
class DataRes;
}

namespace lumo::core {
class Image;
}

namespace lumo::geom {
class Rectangle;
}

namespace lumo::se::font::test {

// The system's DejaVu Sans, the font the tests measure and draw with.
inline constexpr const char* dejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The bytes of a file, empty when it cannot be read.
std::string fileBytes(const std::string& path);

// A resource source holding DejaVu Sans as "fonts/DejaVuSans.ttf", with a context searching "fonts": what a
// font description's "file" and "mask" are looked up through.
class FontResources {
public:
    FontResources();

    lumo::test::InstalledSource source;
    std::shared_ptr<engine::DataRes> res;
};

// One pixel of an image, straight ARGB.
std::uint32_t pixel(const core::Image& image, std::int32_t x, std::int32_t y);

// The largest difference of one channel between two ARGB values.
std::int32_t channelDistance(std::uint32_t a, std::uint32_t b);

} // namespace lumo::se::font::test
