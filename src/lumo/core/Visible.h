#pragma once

namespace lumo::core {

class Render;

// Something that can be shown, hidden and drawn now: visual objects, screens and the screen manager.
class Visible {
public:
    virtual ~Visible() = default;

    virtual void hide() = 0;

    // Visibility on; draws nothing.
    virtual void show() = 0;

    // Draws now into the render.
    virtual void show(Render& render) = 0;

    virtual void validate() = 0;

    virtual bool visible() const = 0;

protected:
    Visible() = default;
    Visible(const Visible&) = default;
    Visible& operator=(const Visible&) = default;
};

} // namespace lumo::core
