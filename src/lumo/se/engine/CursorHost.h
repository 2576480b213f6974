#pragma once

#include <memory>

namespace lumo::vo {
class VObject;
}

namespace lumo::se::engine {

// What the desktop cursor service needs of the host application, which owns the window and draws the cursor:
// the application implements it and the cursor service forwards to it.
class CursorHost {
public:
    virtual ~CursorHost() = default;

    // Shows the engine cursor object over the screens (null: none) while engine cursors are on.
    virtual void setCursor(const std::shared_ptr<vo::VObject>& cursor) = 0;
    // Switches the engine's own cursors on or off.
    virtual void setCursors(bool on) = 0;
};

} // namespace lumo::se::engine
