#include "DemoScreen.h"

#include "lumo/core/Log.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Event.h"
#include "lumo/se/app/DebugKeys.h"
#include "lumo/vo/VSlider.h"
#include "lumo/xml/Attributes.h"

namespace demo {

namespace {

constexpr const char* VOLUME = "volume";
constexpr const char* MUSIC = "music";
constexpr const char* CLICK = "click";

} // namespace

void DemoScreen::init()
{
    game::screen::MenuScreen::init();
    // The parameters name the media files; the player looks the names up in them.
    if (const auto music = params()->get(MUSIC)) {
        if (const auto media = player()) {
            media->playTrack(MUSIC);
            // The one trace of the music a test without a sound device can read.
            if (media->track())
                lumo::core::Log::note(*this, "MUSIC : " + *music);
            else
                lumo::core::Log::warning(*this, "music not started: " + *music);
        }
    }
    if (const auto slider = std::dynamic_pointer_cast<lumo::vo::VSlider>(getByName(VOLUME)))
        slider->setValue(lumo::engine::MediaPlayer::getVolume());
}

void DemoScreen::openNamed(const char* parameter)
{
    if (const auto name = params()->get(parameter)) {
        if (auto screen = lumo::engine::ScreenManager::Create(*name))
            open(screen);
    }
}

bool DemoScreen::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (event && event->isLUMOEvent()) {
        const std::int32_t id = event->getID();
        if ((id == 0 || id == EVENT_NEXT || id == EVENT_LOCALE || id == EVENT_OPTIONS) && params()->get(CLICK)) {
            if (const auto media = player())
                media->play(CLICK);
        }
        switch (id) {
        case EVENT_NEXT:
            openNamed("next");
            return true;
        case EVENT_OPTIONS:
            openNamed("options");
            return true;
        case EVENT_LOCALE:
            // Runs on the main thread, which owns the texts and fonts the switch renews.
            lumo::se::app::DebugKeys::switchLocale();
            return true;
        case EVENT_VOLUME:
            if (const auto slider = std::dynamic_pointer_cast<lumo::vo::VSlider>(getByName(VOLUME)))
                lumo::engine::MediaPlayer::setVolume(slider->getValue());
            return true;
        default:
            break;
        }
    }
    return game::screen::MenuScreen::process(event);
}

} // namespace demo
