#include "lumo/se/core/RenderImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/core/Render.h"

#include <cairo.h>

namespace lumo::se::core {

RenderImage::RenderImage(cairo_surface_t* src) : Image(src, true), render(std::make_shared<Render>()) {}

RenderImage::~RenderImage() = default;

std::shared_ptr<RenderImage> RenderImage::CreateImage(std::int32_t w, std::int32_t h)
{
    // The size rules of a plain image; its pixel buffer becomes this image's.
    const std::shared_ptr<Image> plain = Image::CreateImage(w, h);
    cairo_surface_t* surface = cairo_surface_reference(plain->surface());
    return std::make_shared<RenderImage>(surface);
}

std::shared_ptr<lumo::core::Render> RenderImage::getRender()
{
    const CairoContext context(cairo_create(editable()));
    render->setGraphics(context.get()); // drops the previous call's context
    return render;
}

void RenderImage::dispose()
{
    render->destroy();
    Image::dispose();
}

} // namespace lumo::se::core
