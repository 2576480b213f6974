/*
 * Turns two straight ARGB colours into a Cairo linear pattern built once in the constructor, with
 * a stop at each end.
 */
#include "lumo/se/core/GradientPaint.h"

#include <cairo.h>

namespace lumo::se::core {

namespace {

void addStop(cairo_pattern_t* pattern, double offset, std::int32_t argb)
{
    // Unsigned, so the alpha shift brings in no sign bits: 0x80FF0000 gives alpha 128 / 255, about
    // 0.5.
    const auto c = static_cast<std::uint32_t>(argb);
    cairo_pattern_add_color_stop_rgba(pattern, offset, (c >> 16 & 0xFFU) / 255.0, (c >> 8 & 0xFFU) / 255.0,
                                      (c & 0xFFU) / 255.0, (c >> 24) / 255.0);
}

} // namespace

GradientPaint::GradientPaint(float x1, float y1, std::int32_t argb1, float x2, float y2, std::int32_t argb2)
    : source(cairo_pattern_create_linear(x1, y1, x2, y2))
{
    addStop(source.get(), 0.0, argb1);
    addStop(source.get(), 1.0, argb2);
    cairo_pattern_set_extend(source.get(), CAIRO_EXTEND_PAD);
}

} // namespace lumo::se::core
