/*
 * Connects the widgets of an options file to the engine's settings in both directions. init finds
 * the widgets by name and copies the current settings into them; later process receives their
 * events, reads the new value from the box or slider and hands it to the media player, the
 * application, the cursor manager or the storage. The widget pointers link the two steps, so init
 * has to run before the boxes can be read.
 */
#include "game/screen/OptionsScreen.h"

#include "game/screen/LanguageSelect.h"

#include "lumo/core/Animated.h"
#include "lumo/core/Application.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Event.h"
#include "lumo/media/Media.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VOAnimation.h"
#include "lumo/vo/VSlider.h"

namespace game::screen {

namespace {

using lumo::engine::MediaPlayer;
using lumo::media::Media;

constexpr const char* CURSORS = "cursors";
constexpr const char* CURSORS_ON = "on";
constexpr float DEFAULT_STEP = 0.1f;

} // namespace

OptionsScreen::OptionsScreen(std::optional<std::string> file)
{
    // Set here and not through the base constructor, which takes a plain string and so has no way
    // to say that there is no file.
    setInitXML(std::move(file));
}

template <class T>
std::shared_ptr<T> OptionsScreen::find(const char* name)
{
    // Null when the object is missing and also when it is of another type, so callers test the
    // result.
    return std::dynamic_pointer_cast<T>(getByName(name));
}

void OptionsScreen::showObject(const char* name, bool visible)
{
    if (auto object = getByName(name))
        object->setVisible(visible);
}

void OptionsScreen::init()
{
    // Has to come first: the lookups below find only objects that the file has created.
    MenuScreen::init();

    // With the player disabled the media widgets are not looked up; the file's two groups are
    // switched instead.
    if (MediaPlayer::isEnabled()) {
        soundVO = find<lumo::vo::VCheckBox>("sound");
        musicVO = find<lumo::vo::VCheckBox>("music");
        volumeVO = find<lumo::core::Animated>("volume");
        volumeSoundVO = find<lumo::core::Animated>("volume-sound");
        volumeMusicVO = find<lumo::core::Animated>("volume-music");
        // The player stores muting and the box shows sound, hence the negation here and again in
        // process.
        if (soundVO)
            soundVO->setValue(!MediaPlayer::soundsMuted());
        if (musicVO)
            musicVO->setValue(!MediaPlayer::tracksMuted());
        if (volumeVO)
            volumeVO->animate(MediaPlayer::getVolume());
        if (volumeSoundVO)
            volumeSoundVO->animate(MediaPlayer::getVolume(Media::Type::SOUND));
        if (volumeMusicVO)
            volumeMusicVO->animate(MediaPlayer::getVolume(Media::Type::TRACK));
    } else {
        showObject("media", false);
        showObject("nomedia", true);
    }

    if (lumo::engine::LocaleManager::size() < 2)
        showObject("language", false);

    // Without an application the box is unchecked and hidden.
    const auto app = lumo::engine::Application::getInstance();
    fsVO = find<lumo::vo::VCheckBox>("fullscreen");
    if (fsVO) {
        fsVO->setValue(app && app->isFullScreen());
        fsVO->setVisible(app && app->isSwitchScreenModeSupported());
    }

    mouseVO = find<lumo::vo::VCheckBox>("mouse");
    if (mouseVO) {
        // Custom cursors are on until the player switches them off.
        const bool on = !lumo::engine::Storage::initialized() || lumo::engine::Storage::get(CURSORS, CURSORS_ON, true);
        mouseVO->setValue(on);
        mouseVO->show();
    }
}

std::optional<float> OptionsScreen::sliderValue(const lumo::event::Event& event)
{
    if (const auto slider = std::dynamic_pointer_cast<lumo::vo::VSlider>(event.getSource()))
        return slider->getValue();
    return std::nullopt;
}

bool OptionsScreen::process(const std::shared_ptr<lumo::event::Event>& event)
{
    // Only engine events carry these ids: a focus event's type 1 (gained) is no sound switch.
    if (!event || !event->isLUMOEvent())
        return MenuScreen::process(event);

    // A known id counts as handled even when its widget is missing or the event comes from no
    // slider: nothing changes then, but the event goes no further.
    switch (event->getID()) {
    case EVENT_ID_CLOSE:
        MediaPlayer::savePrefs();
        close();
        return true;
    case EVENT_ID_SOUND_ONOFF:
        // The box has flipped already: checked means on.
        MediaPlayer::muteSounds(soundVO ? !soundVO->getValue() : !MediaPlayer::soundsMuted());
        return true;
    case EVENT_ID_MUSIC_ONOFF:
        // With a box its value decides: checked gives muteTracks(false). Without one the present
        // state is inverted, so a plain button works as a toggle.
        MediaPlayer::muteTracks(musicVO ? !musicVO->getValue() : !MediaPlayer::tracksMuted());
        return true;
    case EVENT_ID_LANG_SELECT:
        // With two locales the next one is the only other choice, so no list is opened.
        if (lumo::engine::LocaleManager::size() < 3)
            lumo::engine::LocaleManager::switchNext();
        else
            switchTo(std::make_shared<LanguageSelect>(), true, true);
        return true;
    case EVENT_ID_VOLUME_DEC:
        incVolume(-1);
        return true;
    case EVENT_ID_VOLUME_INC:
        incVolume(1);
        return true;
    case EVENT_ID_VOLUME_SET:
        if (const auto value = sliderValue(*event))
            setVolume(*value);
        return true;
    case EVENT_ID_VOLUME_SOUND_SET:
        if (const auto value = sliderValue(*event))
            setVolume(Media::Type::SOUND, *value);
        return true;
    case EVENT_ID_VOLUME_MUSIC_SET:
        if (const auto value = sliderValue(*event))
            setVolume(Media::Type::TRACK, *value);
        return true;
    case EVENT_ID_FULLSCREEN_ONOFF:
        // A file that sends the event without the box has nothing to read it from.
        if (const auto app = lumo::engine::Application::getInstance(); app && fsVO)
            app->setFullScreen(fsVO->getValue());
        return true;
    case EVENT_ID_MOUSE_ONOFF:
        if (mouseVO) {
            const bool on = mouseVO->getValue();
            // The stored value is what init reads the next time; the cursor manager applies the
            // choice now. Either is skipped when it does not exist.
            if (lumo::engine::Storage::initialized())
                lumo::engine::Storage::set(CURSORS, CURSORS_ON, on);
            if (lumo::engine::CursorManager::getInstance())
                lumo::engine::CursorManager::SetCursors(on);
        }
        return true;
    default:
        return MenuScreen::process(event);
    }
}

void OptionsScreen::incVolume(std::int32_t direction)
{
    float step = DEFAULT_STEP;
    // An animation of 20 frames gives a step of 0.05. The cast of a missing widget yields null,
    // and the frame count is tested because it is the divisor.
    if (const auto* animation = dynamic_cast<const lumo::vo::VOAnimation*>(volumeVO.get());
        animation != nullptr && animation->getFramesCount() > 0)
        step = 1.0f / static_cast<float>(animation->getFramesCount());
    // From 0.5 with 20 frames, one step down gives 0.45. The sum can pass the ends, as 0.95 + 0.1
    // does.
    setVolume(MediaPlayer::getVolume() + step * static_cast<float>(direction));
}

// Slider and step changes both come through here, so an override sees each of them, with the value
// not yet clamped.
void OptionsScreen::setVolume(float volume)
{
    MediaPlayer::setVolume(volume);
}

void OptionsScreen::setVolume(std::int32_t kind, float volume)
{
    MediaPlayer::setVolume(kind, volume);
}

} // namespace game::screen
