/*
 * Handles the demo's two menu events itself and leaves other events, a null one included, to
 * MenuScreen.
 */
#include "program/DemoScreen.h"

#include "lumo/core/Log.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Event.h"
#include "lumo/se/app/DebugKeys.h"
#include "lumo/xml/Attributes.h"

namespace program {

bool DemoScreen::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (event && event->isLUMOEvent()) {
        switch (event->getID()) {
        case EVENT_NEXT:
            // Without a "next" parameter, or when no screen comes back for it, nothing opens, yet
            // the result is still true and MenuScreen does not see the event.
            if (const auto next = params()->get("next")) {
                if (auto screen = lumo::engine::ScreenManager::Create(*next))
                    open(screen);
            }
            return true;
        case EVENT_LOCALE:
            // Runs on the main thread, which owns the texts and fonts the switch renews.
            lumo::se::app::DebugKeys::switchLocale();
            return true;
        default:
            break;
        }
    }
    return game::screen::MenuScreen::process(event);
}

} // namespace program
