#pragma once

#include <cstdint>

namespace lumo::geom {
class Rectangle;
}

namespace lumo::screen {

// Something that takes over the screen manager's dirty rectangle: when the manager's parent is one, the areas
// marked on the manager are passed on to it instead of being collected.
class InvalidateHandler {
public:
    virtual ~InvalidateHandler() = default;

    virtual bool invalidate(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) = 0;
    virtual bool invalidate(const geom::Rectangle& rectangle) = 0;
    virtual bool invalidated() const = 0;
    virtual void validate() = 0;
};

} // namespace lumo::screen
