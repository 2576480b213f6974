/*
 * Shows progress by drawing one image repeatedly around an anchor. The turn for a single step is
 * worked out in init, and draw applies it after each copy, so the angles add up by themselves.
 * animate and finish only change the rate and ask for a redraw.
 */
#include "game/effects/VORotatedProgress.h"

#include "lumo/core/Image.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

#include <string>

namespace game::effects {

using lumo::util::Numeric;

void VORotatedProgress::animate(float value)
{
    rate = value;
    invalidate();
}

void VORotatedProgress::finish()
{
    rate = 1.0f;
    invalidate();
}

void VORotatedProgress::draw(lumo::core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!src || steps <= 0)
        return;
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    // With 12 steps and a rate of 0.49, 5.88 is cut to 5 copies.
    const std::int32_t n = Numeric::toInt(static_cast<float>(steps) * rate);
    for (std::int32_t i = 0; i < n; ++i) {
        render.drawImage(*src, 0, 0);
        render.transform(xform);
    }
}

void VORotatedProgress::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                             const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VImage::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    from = a.get("angle.from", from);
    to = a.get("angle.to", to);
    steps = a.get("steps", steps);
    rate = a.get("pos", rate);
    const float anchorX = a.get("anchor.x", getAlign().x);
    const float anchorY = a.get("anchor.y", getAlign().y);
    xform.setToIdentity();
    if (steps <= 0) {
        lumo::core::Log::warning(this,
                                 "rotated progress stays idle, its steps are not above 0 : " + std::to_string(steps));
        return;
    }
    const lumo::geom::Rectangle& box = getBounds();
    // Only the difference of the two angles counts: a full circle in 12 steps turns about 0.52
    // radians per step. An anchor.x of 0.5 on a width of 80 puts the centre at 40.
    xform.rotate((to - from) / static_cast<float>(steps), static_cast<float>(box.width) * anchorX,
                 static_cast<float>(box.height) * anchorY);
}

} // namespace game::effects
