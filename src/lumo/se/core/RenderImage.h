#pragma once

#include "lumo/image/RenderImage.h"
#include "lumo/se/core/Image.h"

#include <cstdint>
#include <memory>

namespace lumo::se::core {

class Render;

// A host image that can be drawn into: the off-screen images of Render::createRenderImage, such as the cached
// image of a text. The image and the engine's drawing-image interface share one image base.
class RenderImage : public Image, public image::RenderImage {
public:
    // Takes over one reference to src, an ARGB32 pixel buffer.
    explicit RenderImage(cairo_surface_t* src);
    ~RenderImage() override;

    // A new image of w × h transparent pixels; a negative size, or one Cairo cannot hold, is an
    // IllegalArgumentException.
    static std::shared_ptr<RenderImage> CreateImage(std::int32_t w, std::int32_t h);

    // The image's one render, bound to a new drawing context on the image's pixels. The context of the previous
    // call is released, so repeated calls hold one context, and a source replaced in between (a scale) is
    // drawn on, never the old one.
    std::shared_ptr<lumo::core::Render> getRender() override;

    // Releases the drawing context with the pixels.
    void dispose() override;

private:
    std::shared_ptr<Render> render;
};

} // namespace lumo::se::core
