#include "lumo/image/FramedImage.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VImgButton.h"
#include "lumo/vo/VOAnimation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using lumo::image::FramedImage;
using lumo::test::MemoryImage;
using lumo::vo::VObject;

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();

// A 10 × 10 picture at (0, 0), transparent but for column 3, whose pixels have the alpha byte 0x80.
std::shared_ptr<MemoryImage> columnThree()
{
    std::vector<std::int32_t> pixels(100, 0x00FFFFFF);
    for (std::int32_t row = 0; row < 10; ++row)
        pixels[static_cast<std::size_t>(row * 10 + 3)] = static_cast<std::int32_t>(0x80FFFFFFu);
    return MemoryImage::create(10, 10, std::move(pixels));
}

// The four objects that show a picture, each showing the same one.
std::vector<std::pair<const char*, std::shared_ptr<VObject>>> imageObjects()
{
    const auto picture = columnThree();
    auto button = std::make_shared<lumo::vo::VImgButton>();
    button->setFrames(std::make_shared<FramedImage>(picture, 1, 1));
    auto state = std::make_shared<lumo::ivo::VStateImage>();
    state->setFrames(std::make_shared<FramedImage>(picture, 1, 1), true, true);
    return {
        {"image", std::make_shared<lumo::vo::VImage>(picture, 0, 0, 0)},
        {"image button", button},
        {"animation", std::make_shared<lumo::vo::VOAnimation>(std::make_shared<FramedImage>(picture, 1, 1), 0, 0, 0)},
        {"state image", state},
    };
}

struct AreaCase {
    const char* what;
    std::int32_t x, y, w, h, threshold;
    bool expected;
};

// The block scanned starts at the area's start clamped into the picture and runs w columns and h rows from
// there: an area that starts left of the picture scans as many columns of it as the area is wide.
const AreaCase areaCases[] = {
    {"starts 5 left, 6 wide: columns 0 to 5", -5, 0, 6, 1, 0, true},
    {"starts 1 left, 3 wide: columns 0 to 2 only", -1, 0, 3, 1, 0, false},
    {"starts 1 left, 4 wide: reaches column 3", -1, 0, 4, 1, 0, true},
    {"starts 5 above, 6 high, on column 3", 3, -5, 1, 6, 0, true},
    {"ends just where the picture begins: no overlap", -5, 0, 5, 1, 0, false},
    {"column 3 alone", 3, 9, 1, 1, 0, true},
    {"columns 0 to 2, end exclusive", 0, 0, 3, 10, 0, false},
    {"columns 4 to 9", 4, 0, 6, 10, 0, false},
    {"below the picture", 3, 10, 1, 1, 0, false},
    {"alpha 0x80 is above 0x7F", 3, 0, 1, 1, 0x7F, true},
    {"alpha equal to the threshold is no hit", 3, 0, 1, 1, 0x80, false},
    {"an empty area meets nothing", 3, 0, 0, 1, -1, false},
    {"a negative height meets nothing", 3, 5, 1, -3, -1, false},
    // x + w would wrap at 32 bits; the area ends at -1 and never meets the picture.
    {"from the far left, ending short of the picture", MIN, 0, std::numeric_limits<std::int32_t>::max(), 1, -1, false},
};

TEST(AlphaHit, TheFourImageObjectsShareOneAreaRule)
{
    for (const auto& [name, object] : imageObjects()) {
        for (const AreaCase& c : areaCases)
            EXPECT_EQ(object->hitAlpha(c.x, c.y, c.w, c.h, c.threshold), c.expected) << name << ": " << c.what;
    }
}

} // namespace
