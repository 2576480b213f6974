#pragma once

#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>

namespace lumo::image {
class FramedImage;
}

namespace lumo::vo {

// A panel of any size built from a nine-piece skin: the first nine frames of a framed image, a top row of
// frames 0 to 2, middle rows of 3 to 5 and a bottom row of 6 to 8, each row with a repeated middle piece.
// Without a usable image it draws nothing.
class VTiledFrame : public VObject {
public:
    VTiledFrame() = default;
    VTiledFrame(const ZPoint& point, std::shared_ptr<image::FramedImage> frames, std::int32_t w, std::int32_t h);

    void draw(core::Render& r, std::int32_t x, std::int32_t y) override;

    // After the visual object's settings: "src" (a missing one is logged as an error and leaves the panel
    // empty), "cols" and "rows" (3 each; a grid of fewer than nine frames cannot hold the skin and fails), the
    // width and height of one frame unless "w" or "h" is given.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<image::FramedImage> frames;
};

} // namespace lumo::vo
