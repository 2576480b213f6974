#include "lumo/vo/VImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/core/Render.h"
#include "lumo/engine/DataRes.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <utility>

namespace lumo::vo {

namespace {

std::int32_t imageWidth(const std::shared_ptr<core::Image>& image)
{
    return image ? image->getWidth() : 0;
}

std::int32_t imageHeight(const std::shared_ptr<core::Image>& image)
{
    return image ? image->getHeight() : 0;
}

bool alphaAbove(std::int32_t argb, std::int32_t threshold)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(argb) >> 24) > threshold;
}

} // namespace

VImage::VImage(std::shared_ptr<core::Image> image, std::int32_t x, std::int32_t y, std::int32_t z)
    : VObject(x, y, z, imageWidth(image), imageHeight(image)), src(std::move(image))
{
}

VImage::VImage(std::shared_ptr<core::Image> image, const geom::Point& point, std::int32_t z)
    : VObject(point, z, imageWidth(image), imageHeight(image)), src(std::move(image))
{
}

VImage::VImage(std::shared_ptr<core::Image> image, const ZPoint& point)
    : VObject(point, imageWidth(image), imageHeight(image)), src(std::move(image))
{
}

void VImage::draw(core::Render& r, std::int32_t x, std::int32_t y)
{
    if (!src || !prepare(r, x, y))
        return;
    const std::int32_t w = src->getWidth();
    const std::int32_t h = src->getHeight();
    r.drawImage(*src, flipX ? w : 0, flipY ? h : 0, flipX ? 0 : w, flipY ? 0 : h, 0, 0, w, h);
    release(r);
}

bool VImage::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    if (!src)
        return false;
    const geom::Rectangle& rect = getRect(nullptr);
    if (!rect.contains(x, y))
        return false;
    // 64-bit: a rectangle far out at the 32-bit edges must not wrap the offsets back into the image.
    const std::int64_t u = static_cast<std::int64_t>(x) - rect.x;
    const std::int64_t v = static_cast<std::int64_t>(y) - rect.y;
    if (u < 0 || u >= src->getWidth() || v < 0 || v >= src->getHeight())
        return false;
    return alphaAbove(src->getRGB(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v)), threshold);
}

bool VImage::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    if (!src)
        return false;
    const geom::Rectangle& rect = getRect(nullptr);
    if (!rect.intersects(geom::Rectangle(x, y, w, h)))
        return false;
    const std::int64_t u = static_cast<std::int64_t>(x) - rect.x;
    const std::int64_t v = static_cast<std::int64_t>(y) - rect.y;
    const std::int64_t cs = std::max<std::int64_t>(0, u);
    const std::int64_t rs = std::max<std::int64_t>(0, v);
    // The ends come from the query's own far edges: a query that starts left of or above the object must not
    // reach pixels past its far edge.
    const std::int64_t ce = std::min<std::int64_t>(src->getWidth(), u + w);
    const std::int64_t re = std::min<std::int64_t>(src->getHeight(), v + h);
    for (std::int64_t c = cs; c < ce; ++c) {
        for (std::int64_t row = rs; row < re; ++row) {
            if (alphaAbove(src->getRGB(static_cast<std::int32_t>(c), static_cast<std::int32_t>(row)), threshold))
                return true;
        }
    }
    return false;
}

void VImage::init(const std::shared_ptr<xml::Attributes>& attributes,
                  const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (const auto name = a.get("src")) {
        if (!resources)
            throw core::NullPointerException("no resources for the image " + *name);
        src = resources->getImage(*name);
    }
    if (src && a.hasValue("overlay")) {
        const std::int32_t color = a.get("overlay", 0);
        // The second init of the same element must not tint the shared image a second time.
        if (tinted != src.get() || tintColor != color) {
            src->overlay(color);
            tinted = src.get();
            tintColor = color;
        }
    }
    if (src)
        setSize(src->getWidth(), src->getHeight());
    flipX = a.get("flip.x", flipX);
    flipY = a.get("flip.y", flipY);
}

} // namespace lumo::vo
