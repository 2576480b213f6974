/*
 * Relays cursor choices to the host, dropping them when it is null; Init also registers the new
 * manager with the engine.
 */
#include "lumo/se/engine/CursorManager.h"

#include "lumo/se/engine/CursorHost.h"

namespace lumo::se::engine {

CursorManager::CursorManager(std::shared_ptr<CursorHost> host) : host(std::move(host)) {}

std::shared_ptr<CursorManager> CursorManager::Init(std::shared_ptr<CursorHost> host)
{
    auto manager = std::make_shared<CursorManager>(std::move(host));
    // Qualified because this class's own Init hides the base's.
    lumo::engine::CursorManager::Init(manager);
    return manager;
}

void CursorManager::setCursor(const std::shared_ptr<vo::VObject>& cursor)
{
    if (host)
        host->setCursor(cursor);
}

void CursorManager::setCursors(bool on)
{
    if (host)
        host->setCursors(on);
}

void CursorManager::setDefaultCursor()
{
    // Fetched anew on each call, since no default is kept here.
    if (host)
        host->setCursor(lumo::engine::CursorManager::getDefaultCursor());
}

} // namespace lumo::se::engine
