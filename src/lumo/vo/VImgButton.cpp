#include "lumo/vo/VImgButton.h"

#include "lumo/image/FramedImage.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace lumo::vo {

VImgButton::VImgButton()
{
    setStateValues(0, 1, 2, 3);
}

std::shared_ptr<image::ImageSet> VImgButton::getFrames() const
{
    return frames;
}

void VImgButton::setFrames(std::shared_ptr<image::FramedImage> f)
{
    const std::int32_t n = f ? f->getCount() : 0;
    setFrames(std::move(f), n);
}

void VImgButton::setFrames(std::shared_ptr<image::FramedImage> f, std::int32_t n)
{
    frames = std::move(f);
    if (!frames)
        return;
    setSize(frames->getWidth(), frames->getHeight());
    setStateValues(0, n > 2 ? 1 : 0, n > 2 ? 2 : n - 1, n > 3 ? 3 : n - 1);
}

void VImgButton::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!prepare(render, x, y))
        return;
    if (frames)
        frames->draw(render, 0, 0, getStateValue());
    release(render);
}

bool VImgButton::opaqueAt(std::int32_t u, std::int32_t v, std::int32_t frame, std::int32_t threshold) const
{
    const auto alphaByte = static_cast<std::int32_t>(static_cast<std::uint32_t>(frames->getRGB(u, v, frame)) >> 24);
    return alphaByte > threshold;
}

bool VImgButton::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    const geom::Rectangle& r = getRect(nullptr);
    if (!r.contains(x, y) || !frames)
        return false;
    // In 64 bits: screen coordinates far apart must not overflow.
    const std::int64_t u = std::int64_t{x} - r.x;
    const std::int64_t v = std::int64_t{y} - r.y;
    if (u < 0 || u >= frames->getWidth() || v < 0 || v >= frames->getHeight())
        return false;
    return opaqueAt(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), getStateValue(), threshold);
}

bool VImgButton::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    const geom::Rectangle& r = getRect(nullptr);
    if (!r.intersects(static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                      static_cast<double>(h)) ||
        !frames)
        return false;
    // In 64 bits, so that no sum overflows; the end bounds run from the clamped start, not from x + w.
    const std::int64_t cs = std::max<std::int64_t>(0, std::int64_t{x} - r.x);
    const std::int64_t rs = std::max<std::int64_t>(0, std::int64_t{y} - r.y);
    const std::int64_t ce = std::min<std::int64_t>(frames->getWidth(), cs + w);
    const std::int64_t re = std::min<std::int64_t>(frames->getHeight(), rs + h);
    const std::int32_t frame = getStateValue();
    for (std::int64_t u = cs; u < ce; ++u)
        for (std::int64_t v = rs; v < re; ++v)
            if (opaqueAt(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v), frame, threshold))
                return true;
    return false;
}

void VImgButton::init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources)
{
    VButton::init(attributes, resources);
    if (attributes->hasValue("src"))
        setFrames(std::make_shared<image::FramedImage>(attributes, resources));
}

} // namespace lumo::vo
