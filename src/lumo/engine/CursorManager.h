#pragma once

#include "lumo/core/Object.h"

#include <memory>
#include <optional>
#include <string>

namespace lumo::vo {
class VObject;
}

namespace lumo::engine {

class DataRes;

// The registry of mouse cursors. A cursor is a visual object that the host draws over the screens; this class
// makes cursors from names (an image file, "file#x,y" for an image placed at (x, y), or a reference definition
// of a screen file), keeps each one under the name it was asked for for the whole run, and hands the one to
// show to the host's cursor service. The host installs its service with Init before any screen opens; the
// operations that show a cursor fail without one.
class CursorManager : public core::Object {
public:
    ~CursorManager() override = default;

    // --- the host's service ---

    // Shows the cursor object; null shows no engine cursor.
    virtual void setCursor(const std::shared_ptr<vo::VObject>& cursor) = 0;
    // Switches custom cursors on or off.
    virtual void setCursors(bool on) = 0;
    // Shows the default cursor.
    virtual void setDefaultCursor() = 0;

    // --- class-wide state ---

    static void Init(std::shared_ptr<CursorManager> manager);
    // The resource context of SetCursor(name); until the first Init or Reset one whose only path is "cursors".
    static void Init(std::shared_ptr<DataRes> resources);
    // Forgets the service and the resource context; the cursors made so far stay.
    static void Reset();
    // Null until installed and after Reset.
    static std::shared_ptr<CursorManager> getInstance();

    // The cursor for name, made once and then kept under the name as asked, whatever context later asks for
    // it; null for an absent name, an image that cannot be found or a definition whose class cannot be made
    // (nothing kept then). A malformed coordinate is a NumberFormatException, a "#" part with fewer than two
    // coordinates an IndexOutOfBoundsException; null resources, when the name is not kept yet, a
    // NullPointerException.
    static std::shared_ptr<vo::VObject> CreateCursor(const std::optional<std::string>& name,
                                                     const std::shared_ptr<DataRes>& resources);

    // SetCursor(name, the registry's resource context).
    static void SetCursor(const std::optional<std::string>& name);
    // Shows the cursor for name, unless name is the one set last (exact comparison). A missing cursor shows
    // as null and still counts as set.
    static void SetCursor(const std::optional<std::string>& name, const std::shared_ptr<DataRes>& resources);
    static void SetCursors(bool on);
    // Remembers the default cursor without showing it.
    static void SetDefaultCursor(std::shared_ptr<vo::VObject> cursor);
    // The default cursor remembered last, or null.
    static std::shared_ptr<vo::VObject> getDefaultCursor();
    // Shows the default cursor (or lets the service show its own when none was given); the next SetCursor
    // takes effect whatever its name.
    static void SetDefaultCursor();
};

} // namespace lumo::engine
