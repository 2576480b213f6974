/*
 * Answers the in-game menu's buttons by event id and hands everything else, null and non-LUMO
 * events included, to XMLScreen.
 */
#include "game/marl/screens/HOMenu.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOMap.h"
#include "game/screen/OptionsScreen.h"

#include "lumo/core/Application.h"
#include "lumo/engine/Application.h"
#include "lumo/event/Event.h"
#include "lumo/game/stats/Stats.h"

namespace game::marl::screens {

HOMenu::HOMenu() : XMLScreen(FILE) {}

bool HOMenu::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return XMLScreen::process(event);
    switch (event->getID()) {
    case EVENT_RESUME:
        close();
        return true;
    case EVENT_OPTIONS:
        switchTo(std::make_shared<game::screen::OptionsScreen>(OPTIONS_FILE), true, false);
        return true;
    case EVENT_LEAVE: {
        // Saved before leaving, because toMenu clears the screens and stores nothing. savePoint
        // and toMenu are static, so no map object is needed here.
        HOMap::savePoint();
        HOMap::toMenu();
        return true;
    }
    default:
        return XMLScreen::process(event);
    }
}

} // namespace game::marl::screens
