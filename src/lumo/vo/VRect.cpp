/*
 * Draws a rectangle as a fill with an outline over it and reads both colours from attributes. A
 * scoped Drawing sets up the render and can refuse, so nothing is painted until it has been
 * tested.
 */
#include "lumo/vo/VRect.h"

#include "lumo/core/Render.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

// The fill colour keeps its default 0, whose alpha byte is 0, so a rectangle built here shows just
// its outline until a fill is set.
VRect::VRect(const ZPoint& point, std::int32_t w, std::int32_t h, std::int32_t color)
    : VObject(point, w, h), color(color)
{}

VRect::VRect(const ZPoint& point, const geom::Dimension& size, std::int32_t color) : VObject(point, size), color(color)
{}

void VRect::draw(core::Render& r, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, r, x, y);
    if (!drawing)
        return;
    // prepare has applied the scale already: the unscaled size, or a scaled rectangle would grow twice.
    const geom::Rectangle& b = getBounds();
    if (isDrawn(fillcolor)) {
        r.setPaint(fillcolor);
        r.fillRect(0, 0, b.width, b.height);
    }
    if (isDrawn(color)) {
        r.setColor(color);
        r.drawRect(0, 0, b.width, b.height);
    }
}

void VRect::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    color = attributes->get("border", color);
    fillcolor = attributes->get("fill", fillcolor);
}

} // namespace lumo::vo
