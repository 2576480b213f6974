#pragma once

#include "lumo/engine/CursorManager.h"

#include <memory>

namespace lumo::se::engine {

class CursorHost;

// The desktop cursor service: the engine's choices of cursor go to the host application, which draws them.
class CursorManager : public lumo::engine::CursorManager {
public:
    // Forwards to host; with a null host the choices go nowhere.
    explicit CursorManager(std::shared_ptr<CursorHost> host);

    // Creates a cursor service for host and installs it as the engine's.
    static std::shared_ptr<CursorManager> Init(std::shared_ptr<CursorHost> host);

    void setCursor(const std::shared_ptr<vo::VObject>& cursor) override;
    void setCursors(bool on) override;
    // Hands the engine's default cursor, possibly null, to the host.
    void setDefaultCursor() override;

private:
    std::shared_ptr<CursorHost> host;
};

} // namespace lumo::se::engine
