#pragma once

#include "lumo/core/Image.h"

#include <memory>

namespace lumo::core {
class Render;
}

namespace lumo::image {

// An off-screen image that can be drawn into, such as the cached image of a text. The image base is virtual, so
// a host may implement this on top of its own image class and still hold one image.
class RenderImage : public virtual core::Image {
public:
    // The image's render, attached to a fresh drawing context on the image at each call; the caller disposes
    // of it when done.
    virtual std::shared_ptr<core::Render> getRender() = 0;
};

} // namespace lumo::image
