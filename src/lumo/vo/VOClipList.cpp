#include "lumo/vo/VOClipList.h"

#include "lumo/core/Render.h"
#include "lumo/core/RenderSave.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

using util::Numeric;

bool VOClipList::prepare(core::Render& render, std::int32_t x, std::int32_t y)
{
    // Kept on the stack for release only when the list's own prepare goes through.
    core::RenderSave saved(render, core::Render::CLIP);
    // In the parent's coordinates, before the container's own transform: clipRect intersects, so a clip list
    // inside another clipped area can only narrow it.
    render.clipRect(Numeric::wrapAdd(x, clip.x), Numeric::wrapAdd(y, clip.y), clip.width, clip.height);
    if (!VOList::prepare(render, x, y))
        return false;
    saved.keep();
    return true;
}

void VOClipList::release(core::Render& render)
{
    VOList::release(render);
    render.restore(core::Render::CLIP);
}

void VOClipList::init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources)
{
    VOList::init(attributes, resources);
    const auto w = static_cast<float>(engine::ScreenSize::width());
    const auto h = static_cast<float>(engine::ScreenSize::height());
    const float cx = attributes->get("clip.x", 0.0f);
    const float cy = attributes->get("clip.y", 0.0f);
    const float cw = attributes->get("clip.w", 0.0f);
    const float ch = attributes->get("clip.h", 0.0f);
    clip.reshape(Numeric::toInt(cx * w), Numeric::toInt(cy * h), Numeric::toInt(cw * w), Numeric::toInt(ch * h));
}

} // namespace lumo::vo
