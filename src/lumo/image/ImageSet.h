#pragma once

#include <cstdint>

namespace lumo::core {
class Render;
}

namespace lumo::geom {
class Dimension;
}

namespace lumo::image {

// A numbered set of frames of one size, as an animation or a button sees it. A frame that does not exist draws
// nothing and has no pixels.
class ImageSet {
public:
    virtual ~ImageSet() = default;

    // The frame with its top-left corner at (x, y).
    virtual void draw(core::Render& r, std::int32_t x, std::int32_t y, std::int32_t frame) const = 0;
    virtual std::int32_t getCount() const = 0;
    // The frame for an animation's progress in [0, 1]; 1 or more (or NaN) gives the last frame.
    virtual std::int32_t getFrame(float progress) const = 0;
    virtual std::int32_t getHeight() const = 0;
    // The ARGB pixel at (x, y) of the frame; 0 outside it.
    virtual std::int32_t getRGB(std::int32_t x, std::int32_t y, std::int32_t frame) const = 0;
    virtual const geom::Dimension& getSize() const = 0;
    virtual std::int32_t getWidth() const = 0;

protected:
    ImageSet() = default;
    ImageSet(const ImageSet&) = default;
    ImageSet& operator=(const ImageSet&) = default;
};

} // namespace lumo::image
