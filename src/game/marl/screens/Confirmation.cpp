/*
 * Answers a question by closing: OK sends its own event back with the stored value in it, while
 * cancel closes without an event.
 */
#include "game/marl/screens/Confirmation.h"

#include "lumo/event/Event.h"

namespace game::marl::screens {

// No value is given here, so data stays null and OK hands back null.
Confirmation::Confirmation(std::string file) : XMLScreen(std::move(file)) {}

Confirmation::Confirmation(std::string file, std::shared_ptr<lumo::core::Object> data)
    : XMLScreen(std::move(file)), data(std::move(data))
{}

bool Confirmation::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return XMLScreen::process(event);
    switch (event->getID()) {
    case ID_OK:
        event->setData(data);
        close(event);
        return true;
    case ID_CANCEL:
        close();
        return true;
    default:
        return XMLScreen::process(event);
    }
}

} // namespace game::marl::screens
