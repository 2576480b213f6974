#pragma once

#include "lumo/vo/VButton.h"

#include <cstdint>
#include <memory>

namespace lumo::image {
class FramedImage;
class ImageSet;
} // namespace lumo::image

namespace lumo::vo {

// A button drawn from a framed image: the state value of the current interaction state is the frame shown.
// Setting an image sizes the button to one frame and spreads the states over sheets of one to four frames.
class VImgButton : public VButton {
public:
    // The state values 0, 1, 2, 3.
    VImgButton();

    // The image, or null.
    virtual std::shared_ptr<image::ImageSet> getFrames() const;
    // setFrames(f, f's frame count); null removes the image.
    virtual void setFrames(std::shared_ptr<image::FramedImage> f);
    // The size becomes the frame size and the state values (0, 1, 2, 3) squeezed onto n frames: one frame
    // 0 0 0 0, two 0 0 1 1, three 0 1 2 2.
    virtual void setFrames(std::shared_ptr<image::FramedImage> f, std::int32_t n);

    // The frame of the current state value; a negative value, or no image, draws nothing.
    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // Whether the point lies on a pixel of the current frame whose alpha is above threshold; false without an
    // image.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold) override;
    // Whether the rectangle covers such a pixel; false without an image.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold) override;

    // The button's settings, then "src": when present, an image read from the same attributes ("src", "cols",
    // "rows", "frames.count", "frames", "flip.x", "flip.y") replaces the size and the state values.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<image::FramedImage> frames;
};

} // namespace lumo::vo
