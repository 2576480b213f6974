/*
 * Turns a host image's surface into a repeating Cairo pattern, refusing an empty image before a
 * pattern is made.
 */
#include "lumo/se/core/TexturePaint.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/core/Render.h"

#include <cairo.h>

#include <string>

namespace lumo::se::core {

TexturePaint::TexturePaint(const lumo::core::Image& image)
{
    cairo_surface_t* surface = Render::SurfaceOf(image);
    // A tile without extent would repeat nothing.
    if (cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0)
        throw lumo::core::IllegalArgumentException("texture of an empty image");
    // The pattern takes its own reference to the surface.
    source.reset(cairo_pattern_create_for_surface(surface));
    // Cairo's default extend would leave everything outside the first tile transparent.
    cairo_pattern_set_extend(source.get(), CAIRO_EXTEND_REPEAT);
}

} // namespace lumo::se::core
