#pragma once

#include "lumo/geom/Point2D.h"
#include "lumo/ivo/Stateable.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>

namespace lumo::image {
class FramedImage;
}

namespace lumo::ivo {

// A framed image with one group of frames per interaction state (chosen through the default state mapping of
// its number of groups), showing the state its owner (a list button, say) sets. A group of 3 frames is drawn
// as a stretched row, a group of 9 as a nine-piece panel over the object's size, any other group as its first
// frame. Without an image it draws nothing and is never hit.
class VStateImage : public vo::VObject, public Stateable {
public:
    VStateImage() = default;

    virtual const std::shared_ptr<image::FramedImage>& getFrames() const { return frames; }
    // The object takes the frame width and/or height when asked to.
    virtual void setFrames(std::shared_ptr<image::FramedImage> f, bool width, bool height);

    std::int32_t getState() const override { return state; }
    // Whether the shown group changed; a state outside 0..3 is an IndexOutOfBoundsException.
    bool setState(std::int32_t s) override;

    std::int32_t getStates() const { return states; }
    std::int32_t getStateFrames() const { return stateframes; }

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;
    // The alpha of the group's first frame at the point mapped back through the object's transform; the
    // test is written to the debug log.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold) override;
    // The alpha of the group's first frame over the area, without the mapping.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold) override;

    // After the object settings: "src" (a framed image from the same attributes; the object takes the frame
    // width unless "w" or "aw" is given, the height unless "h" or "ah" is), then "states" (1..4: values above
    // 3 become 4, values below 1 become 1).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    // The first frame of the current state's group.
    std::int32_t firstFrame() const;

    std::shared_ptr<image::FramedImage> frames;
    std::int32_t states = 1;
    std::int32_t stateframes = 0;
    geom::Point2D::Float tmpPF;
    std::int32_t state = 1;
};

} // namespace lumo::ivo
