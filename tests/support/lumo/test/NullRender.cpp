/*
 * Supplies a new MemoryImage for each request and reports the absent clip by giving the rectangle
 * zero size.
 */
#include "lumo/test/NullRender.h"

#include "lumo/geom/Rectangle.h"
#include "lumo/test/MemoryImage.h"

namespace lumo::test {

std::shared_ptr<image::RenderImage> NullRender::createRenderImage(std::int32_t w, std::int32_t h)
{
    return std::make_shared<MemoryImage>(w, h);
}

void NullRender::getClip(geom::Rectangle& rect) const
{
    rect.setSize(0, 0);
}

} // namespace lumo::test
