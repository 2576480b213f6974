#pragma once

#include "lumo/core/Paint.h"
#include "lumo/se/core/Handles.h"

namespace lumo::core {
class Image;
}

namespace lumo::se::core {

// A fill paint that tiles a host image: anchored at (0, 0) of the user space a shape is drawn in, repeating
// every image width to the right and every image height down. The paint holds the image's pixels as they are
// drawn later, so edits of a pixel-buffer image show in it.
class TexturePaint : public lumo::core::Paint {
public:
    // A host image (Render::SurfaceOf); an empty image is an IllegalArgumentException.
    explicit TexturePaint(const lumo::core::Image& image);
    TexturePaint(const TexturePaint&) = delete;
    TexturePaint& operator=(const TexturePaint&) = delete;

    cairo_pattern_t* pattern() const { return source.get(); }

private:
    CairoPattern source;
};

} // namespace lumo::se::core
