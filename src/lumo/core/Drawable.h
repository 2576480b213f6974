#pragma once

#include <cstdint>

namespace lumo::core {

class Render;

// Something that draws itself into a render at a given place.
class Drawable {
public:
    virtual ~Drawable() = default;

    // Draws with the top-left corner at (x, y) of the render's current user space.
    virtual void draw(Render& render, std::int32_t x, std::int32_t y) = 0;

protected:
    Drawable() = default;
    Drawable(const Drawable&) = default;
    Drawable& operator=(const Drawable&) = default;
};

} // namespace lumo::core
