#include "game/marl/screens/Options.h"

#include "game/marl/screens/Hover.h"
#include "game/marl/screens/Menu.h"

#include "lumo/core/Application.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Event.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::screens {

Options::Options() : OptionsScreen(std::string(FILE)) {}

bool Options::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (event && event->isLUMOEvent()) {
        if (event->getID() == EVENT_ID_CLOSE) {
            close();
            return true;
        }
        if (event->getID() == EVENT_HOVER && Hover::onto(*event)) {
            const auto sound = params() ? params()->get("sound.btnHover") : std::nullopt;
            if (const auto sounds = player(); sounds && sound)
                sounds->play(*sound);
            return true;
        }
    }
    return OptionsScreen::process(event);
}

bool Options::close()
{
    // The way back closes the screens above the menu, this one among them, once more.
    if (leaving)
        return lumo::screen::Screen::close(); // NOLINT(bugprone-parent-virtual-call): the plain close only
    leaving = true;
    lumo::screen::Screen::close(); // NOLINT(bugprone-parent-virtual-call): the plain close only
    Menu::BackToMenu(*this);
    lumo::engine::MediaPlayer::savePrefs();
    if (const auto app = lumo::engine::Application::getInstance())
        app->save();
    return true;
}

} // namespace game::marl::screens
