#pragma once

#include "lumo/geom/Rectangle.h"
#include "lumo/util/Vector.h"

#include <cstdint>
#include <memory>

namespace lumo::geom {

// A thread-safe list of rectangles, such as the glyph frames of a bitmap font.
class RectList : public util::Vector<Rectangle> {
public:
    // The element at index, null when the element is null; an index outside the list is an
    // IndexOutOfBoundsException.
    std::shared_ptr<Rectangle> getRect(std::int32_t index) const { return get(index); }

protected:
    std::shared_ptr<util::Vector<Rectangle>> newEmpty() const override { return std::make_shared<RectList>(); }
};

} // namespace lumo::geom
