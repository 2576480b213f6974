/*
 * Shows one shared image and answers alpha hits from its pixels. The constructors and init give
 * the object the image's size, while draw and hitAlpha take the dimensions from the image itself.
 * init can also tint the image, remembering which image and colour it used so that a repeated init
 * does not tint again.
 */
#include "lumo/vo/VImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Image.h"
#include "lumo/core/Render.h"
#include "lumo/engine/DataRes.h"
#include "lumo/vo/AlphaHit.h"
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

} // namespace

// The base class is initialised before src, so the width and height are read while the parameter
// still holds the image; the move comes afterwards.
VImage::VImage(std::shared_ptr<core::Image> image, std::int32_t x, std::int32_t y, std::int32_t z)
    : VObject(x, y, z, imageWidth(image), imageHeight(image)), src(std::move(image))
{}

VImage::VImage(std::shared_ptr<core::Image> image, const geom::Point& point, std::int32_t z)
    : VObject(point, z, imageWidth(image), imageHeight(image)), src(std::move(image))
{}

VImage::VImage(std::shared_ptr<core::Image> image, const ZPoint& point)
    : VObject(point, imageWidth(image), imageHeight(image)), src(std::move(image))
{}

void VImage::draw(core::Render& r, std::int32_t x, std::int32_t y)
{
    if (!src)
        return;
    const Drawing drawing(*this, r, x, y);
    if (!drawing)
        return;
    const std::int32_t w = src->getWidth();
    const std::int32_t h = src->getHeight();
    // Mirroring swaps the ends of the first rectangle and leaves the second as it is. With flipX
    // and a width of 32, x runs from 32 to 0 there against 0 to 32 in the image.
    r.drawImage(*src, flipX ? w : 0, flipY ? h : 0, flipX ? 0 : w, flipY ? 0 : h, 0, 0, w, h);
}

bool VImage::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    if (!src)
        return false;
    const core::Image& image = *src;
    return AlphaHit::point(getRect(nullptr), image.getWidth(), image.getHeight(), x, y, threshold,
                           [&image](std::int32_t u, std::int32_t v) { return image.getRGB(u, v); });
}

bool VImage::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    if (!src)
        return false;
    const core::Image& image = *src;
    return AlphaHit::area(getRect(nullptr), image.getWidth(), image.getHeight(), x, y, w, h, threshold,
                          [&image](std::int32_t u, std::int32_t v) { return image.getRGB(u, v); });
}

void VImage::init(const std::shared_ptr<xml::Attributes>& attributes, const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (const auto name = a.get("src")) {
        if (!resources)
            throw core::NullPointerException("no resources for the image " + *name);
        src = resources->getImage(*name);
    }
    // Applies to the image held now, even when it came from a constructor or an earlier init and
    // "src" is absent.
    if (src && a.hasValue("overlay")) {
        const std::int32_t color = a.get("overlay", 0);
        // The second init of the same element must not tint the shared image a second time.
        if (tinted != src.get() || tintColor != color) {
            src->overlay(color);
            tinted = src.get();
            tintColor = color;
        }
    }
    // Has to follow VObject::init, or the image's size would not win over a size given in the
    // attributes.
    if (src)
        setSize(src->getWidth(), src->getHeight());
    // The current value serves as the default, so an absent flag keeps its earlier setting.
    flipX = a.get("flip.x", flipX);
    flipY = a.get("flip.y", flipY);
}

} // namespace lumo::vo
