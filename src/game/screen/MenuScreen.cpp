#include "game/screen/MenuScreen.h"

#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"

namespace game::screen {

bool MenuScreen::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    // A screen that cannot take input (hidden while it is built, disabled, closed) lets the key go on to the
    // screens below, as Screen::dispatch does.
    if (event && event->isKeyEvent() && visible() && enabled() && !closed()) {
        const auto& key = static_cast<const lumo::event::KeyEvent&>(*event);
        const std::int32_t code = key.getKeyCode();
        if (key.getID() == lumo::event::KeyEvent::KEY_RELEASED &&
            (code == lumo::event::VK_ESCAPE || code == lumo::event::VK_BACK_SPACE)) {
            close();
            event->consume();
            return true;
        }
    }
    return lumo::screen::XMLScreen::dispatch(event);
}

} // namespace game::screen
