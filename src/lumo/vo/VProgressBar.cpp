#include "lumo/vo/VProgressBar.h"

#include "lumo/core/Render.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

void VProgressBar::set(float v)
{
    if (v > 1.0f)
        value = 1.0f;
    else if (v <= 0.0f)
        value = 0.0f; // a negative zero too
    else if (v == v)
        value = v;
}

void VProgressBar::draw(core::Render& r, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, r, x, y);
    if (!drawing)
        return;
    // The unscaled size: prepare has applied the scale already.
    const geom::Rectangle& b = getBounds();
    if (isDrawn(bgcolor)) {
        r.setColor(bgcolor);
        r.fillRect(0, 0, b.width, b.height);
    }
    if (isDrawn(fillcolor)) {
        r.setPaint(fillcolor);
        r.fillRect(0, 0, util::Numeric::toInt(static_cast<float>(b.width) * value), b.height);
    }
    if (isDrawn(color)) {
        r.setColor(color);
        r.drawRect(0, 0, b.width, b.height);
    }
}

void VProgressBar::init(const std::shared_ptr<xml::Attributes>& attributes,
                        const std::shared_ptr<engine::DataRes>& resources)
{
    // Not VRect::init: the bar reads the same names itself, together with its own.
    VObject::init(attributes, resources); // NOLINT(bugprone-parent-virtual-call)
    const xml::Attributes& a = *attributes;
    color = a.get("border", color);
    fillcolor = a.get("fill", fillcolor);
    value = a.get("value", value);
    bgcolor = a.get("bg", bgcolor);
}

} // namespace lumo::vo
