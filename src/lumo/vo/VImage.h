#pragma once

#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>

namespace lumo::core {
class Image;
}

namespace lumo::vo {

// One whole image, drawn unscaled at the object's origin, optionally mirrored. The object takes the image's
// size when it is read from a screen file; the image keeps its own size even when the object's size changes
// later. Without an image (none given, or not found) the object draws nothing and is never hit by alpha.
class VImage : public VObject {
public:
    VImage() = default;
    VImage(std::shared_ptr<core::Image> image, std::int32_t x, std::int32_t y, std::int32_t z);
    VImage(std::shared_ptr<core::Image> image, const geom::Point& point, std::int32_t z);
    VImage(std::shared_ptr<core::Image> image, const ZPoint& point);

    void draw(core::Render& r, std::int32_t x, std::int32_t y) override;

    // The point must lie on the object's rectangle and on a pixel of the image whose alpha byte is above
    // threshold.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold) override;
    // Whether the area meets the object's rectangle and one image pixel of the block that starts at the area's
    // start clamped into the image, w columns by h rows, has an alpha byte above threshold.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold) override;

    // After the visual object's settings: "src", "overlay" (tints the shared image itself, so every object
    // showing it is tinted), the size from the image over any given size, "flip.x", "flip.y".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<core::Image> src;
    bool flipX = false;
    bool flipY = false;

private:
    // The image this object last tinted, and with which colour; only compared, never used to reach the image.
    const core::Image* tinted = nullptr;
    std::int32_t tintColor = 0;
};

} // namespace lumo::vo
