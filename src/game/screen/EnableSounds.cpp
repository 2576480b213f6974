/*
 * Turns two button events into the engine's global mute; any other event, a null one included,
 * goes on to the menu screen's own handling.
 */
#include "game/screen/EnableSounds.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Event.h"

namespace game::screen {

bool EnableSounds::process(const std::shared_ptr<lumo::event::Event>& event)
{
    // Other kinds of event may carry the same numbers.
    if (event && event->isLUMOEvent()) {
        switch (event->getID()) {
        case EVENT_ID_SOUND_ON:
            lumo::engine::MediaPlayer::mute(false);
            return true;
        case EVENT_ID_SOUND_OFF:
            lumo::engine::MediaPlayer::mute(true);
            return true;
        default:
            break;
        }
    }
    return MenuScreen::process(event);
}

} // namespace game::screen
