#pragma once

#include "lumo/core/Animated.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/event/MouseHandler.h"
#include "lumo/vo/VImgButton.h"

#include <cstdint>
#include <memory>

namespace lumo::image {
class ImageSet;
}

namespace lumo::vo {

// A value in [0, 1] that the player sets by pressing or dragging along the slider, or with the Left and Right
// arrow keys; every change activates the slider, so its event goes out each time and the screen reads
// getValue. It is drawn from the track image (rows per interaction state; columns: empty track as three
// pieces, or one whole frame, then the filled track likewise), filled up to the value, with a pointer frame
// centred on it. An animation can move it (animate sets the value, finish activates).
class VSlider : public VImgButton, public core::Animated, public event::KeyHandler, public event::MouseHandler {
public:
    VSlider() = default;

    // setValue(rate).
    void animate(float rate) override;
    virtual void drawH(core::Render& render);
    // The same drawing as drawH.
    virtual void drawV(core::Render& render);
    // Activates the slider: its event goes out.
    void finish() override;
    // The margins in pixels of the current (scaled) width, truncated toward zero.
    virtual std::int32_t getLeftMargin();
    virtual std::int32_t getRightMargin();
    virtual float getValue() const { return value; }

    using VImgButton::process;
    // Left or Right released moves the value by 0.1 and activates; anything else is not taken.
    bool process(const std::shared_ptr<event::KeyEvent>& event) override;
    // A press or a drag sets the value from the pointer's place between the margins and activates; anything
    // else is not taken. While the width leaves no room between the margins the value stays as it was.
    bool process(const std::shared_ptr<event::MouseEvent>& event) override;

    // Clamped to [0, 1]; not a number gives 0.
    virtual void setValue(float v);

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;

    // The image button's settings ("src" is the track), then "w" and "aw", "value", "left", "right",
    // "pointer" with "pcols" and "prows", "vertical" and "tile.grans". The height grows to the track frame and
    // to the pointer frame.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    bool isVertical() const { return vertical; }
    const std::shared_ptr<image::ImageSet>& getPointer() const { return pointer; }

protected:
    // The height rule, "value", "left", "right" and "pointer": what a framed slider reads once more.
    void readLayout(const std::shared_ptr<xml::Attributes>& attributes,
                    const std::shared_ptr<engine::DataRes>& resources);

    std::shared_ptr<image::ImageSet> pointer;
    float value = 0.0f;
    // Margins as fractions of the width.
    float left = 0.0f;
    float right = 0.0f;
    bool vertical = false;
    // The pointer snaps to whole track-frame widths.
    bool tileGrans = false;

private:
    static std::int32_t margin(float fraction, std::int32_t width);
};

} // namespace lumo::vo
