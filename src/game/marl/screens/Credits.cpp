/*
 * Shows the credits, plays their sounds and sends each first close back to the main menu. Create
 * runs both init steps in order, resources first, so the caller gets a screen that is ready to
 * show.
 */
#include "game/marl/screens/Credits.h"

#include "game/marl/screens/Hover.h"
#include "game/marl/screens/Menu.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Event.h"
#include "lumo/xml/Attributes.h"

namespace game::marl::screens {

Credits::Credits() : MenuScreen(FILE) {}

std::shared_ptr<Credits> Credits::Create()
{
    auto credits = std::make_shared<Credits>();
    credits->init(std::make_shared<lumo::engine::DataRes>());
    credits->init();
    return credits;
}

bool Credits::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return MenuScreen::process(event);
    switch (event->getID()) {
    case EVENT_ID_CLOSE:
        play("sound.btnClick");
        close();
        return true;
    case EVENT_HOVER:
        // The event is taken even when no sound is due.
        if (Hover::onto(*event))
            play("sound.btnHover");
        return true;
    default:
        return MenuScreen::process(event);
    }
}

bool Credits::close()
{
    // The way back closes the screens above the menu, this one among them, once more.
    if (leaving)
        return lumo::screen::Screen::close(); // NOLINT(bugprone-parent-virtual-call): the plain close only
    // Set before BackToMenu, which closes this screen again; that nested call then takes the plain
    // close above instead of starting another way back.
    leaving = true;
    lumo::screen::Screen::close(); // NOLINT(bugprone-parent-virtual-call): the plain close only
    Menu::BackToMenu(*this);
    return true;
}

void Credits::play(const char* parameter)
{
    // The argument names a screen parameter, whose value is the sound to play; without that
    // parameter or a player there is silence.
    const auto sound = params() ? params()->get(parameter) : std::nullopt;
    if (const auto sounds = player(); sounds && sound)
        sounds->play(*sound);
}

} // namespace game::marl::screens
