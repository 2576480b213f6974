/*
 * Paints a panel of any size from nine frames of one image and loads that image from the
 * attributes. The frames pointer decides whether anything is drawn: init clears it when no image
 * can be had, and draw returns early on null. The panel's own size is settled last, because it may
 * come from the loaded frame.
 */
#include "lumo/vo/VTiledFrame.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/image/FramedImage.h"
#include "lumo/xml/Attributes.h"

#include <string>
#include <utility>

namespace lumo::vo {

VTiledFrame::VTiledFrame(const ZPoint& point, std::shared_ptr<image::FramedImage> frames, std::int32_t w,
                         std::int32_t h)
    : VObject(point, w, h), frames(std::move(frames))
{}

void VTiledFrame::draw(core::Render& r, std::int32_t x, std::int32_t y)
{
    if (!frames)
        return;
    const Drawing drawing(*this, r, x, y);
    if (!drawing)
        return;
    // The unscaled size: prepare has applied the scale already.
    const geom::Rectangle& b = getBounds();
    frames->tileRect3x3(r, 0, 0, b.width, b.height, 0, 3, 6);
}

void VTiledFrame::init(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    const std::optional<std::string> name = a.get("src");
    if (!name) {
        core::Log::error(this, "src attribute not defined");
        // Also drops a skin from the constructor or an earlier init, so the panel does not go on
        // showing the old one.
        frames = nullptr;
        return;
    }
    if (!resources)
        throw core::NullPointerException("no resources for the image " + *name);
    std::shared_ptr<core::Image> image = resources->getImage(*name);
    const std::int32_t cols = a.get("cols", 3);
    // The grid is checked before the image, so bad counts fail even when the image is missing. The
    // product is taken in 64 bits because two large counts could overflow 32.
    const std::int32_t rows = a.get("rows", 3);
    // The skin draws frames 0 to 8 on every frame of the loop: a grid without them would log on each one.
    if (cols < 1 || rows < 1 || static_cast<std::int64_t>(cols) * rows < 9)
        throw core::IllegalArgumentException("a tiled frame needs nine frames, not " + std::to_string(cols) + " x " +
                                             std::to_string(rows));
    if (!image) {
        // The resource context has logged the missing image.
        frames = nullptr;
        return;
    }
    frames = std::make_shared<image::FramedImage>(std::move(image), cols, rows);
    // Presence is tested, not the value: a given width stays as the base settings left it, and
    // only an absent one takes the frame's.
    if (!a.hasValue("w"))
        setWidth(frames->getWidth());
    if (!a.hasValue("h"))
        setHeight(frames->getHeight());
}

} // namespace lumo::vo
