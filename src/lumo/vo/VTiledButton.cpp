/*
 * Paints a button as one row of three frames stretched to the button's width, the row picked by
 * the current state value. Its init runs the image button's settings first and then replaces the
 * width, so a width set by them does not last.
 */
#include "lumo/vo/VTiledButton.h"

#include "lumo/core/Render.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/image/FramedImage.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

void VTiledButton::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, render, x, y);
    if (drawing && frames) {
        // The bounds size: prepare has scaled the render already.
        const std::int32_t first = frames->getFrame(0, getStateValue());
        frames->tileRow3x1(render, 0, 0, bounds.width, bounds.height, first);
    }
}

void VTiledButton::init(const std::shared_ptr<xml::Attributes>& attributes,
                        const std::shared_ptr<engine::DataRes>& resources)
{
    VImgButton::init(attributes, resources);
    const float fraction = attributes->get("w", 0.0f);
    const auto screenWidth = static_cast<float>(engine::ScreenSize::width() - 1);
    // A missing fraction leaves 0.5, which truncates to 0; that is the default the pixel width
    // falls back on.
    const std::int32_t width = util::Numeric::saturate<std::int32_t>(fraction * screenWidth + 0.5f);
    setWidth(attributes->get("aw", width));
}

} // namespace lumo::vo
