#pragma once

#include "lumo/vo/VImgButton.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {

// An image button stretched to any width: each state is a row of three frames (left end, middle repeated,
// right end), the state value being the row. With "frames.count" set to the number of rows, the image's
// frame count spreads the rows over the states.
class VTiledButton : public VImgButton {
public:
    VTiledButton() = default;

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The image button's settings, then the width: "w" (a fraction of the logical screen width, default 0),
    // then "aw" (pixels). The height stays the frame height. Without "w" and "aw" the button is 0 wide.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;
};

} // namespace lumo::vo
