#pragma once

#include "game/screen/MenuScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::core {
class Animated;
}

namespace lumo::vo {
class VCheckBox;
}

namespace game::screen {

// The options menu of the game shell: master, sound and music volumes, sound and music on or off, the
// language, full screen and custom cursors. The screen keeps no settings of its own: it shows what the media
// player, the locale manager, the host and the profile hold when it opens, and changes them there at once.
// The media settings reach the profile when the screen is closed with the event 0, not by Escape.
//
// Its screen file holds the widgets under fixed names ("volume", "volume-sound", "volume-music", "sound",
// "music", "fullscreen", "mouse", and the groups "media", "nomedia" and "language"); any of them may be
// missing.
class OptionsScreen : public MenuScreen {
public:
    static constexpr std::int32_t EVENT_ID_SOUND_ONOFF = 1;
    static constexpr std::int32_t EVENT_ID_MUSIC_ONOFF = 2;
    static constexpr std::int32_t EVENT_ID_LANG_SELECT = 3;
    static constexpr std::int32_t EVENT_ID_VOLUME_DEC = 4;
    static constexpr std::int32_t EVENT_ID_VOLUME_INC = 5;
    static constexpr std::int32_t EVENT_ID_VOLUME_SET = 6;
    static constexpr std::int32_t EVENT_ID_VIBRATE_ONOFF = 7;
    static constexpr std::int32_t EVENT_ID_FULLSCREEN_ONOFF = 8;
    static constexpr std::int32_t EVENT_ID_VOLUME_SOUND_SET = 9;
    static constexpr std::int32_t EVENT_ID_VOLUME_MUSIC_SET = 10;
    static constexpr std::int32_t EVENT_ID_MOUSE_ONOFF = 11;

    // Without a file the screen has no widgets until one is set (a screen name "class#file" does).
    explicit OptionsScreen(std::optional<std::string> file);

    // Reads the file, then shows the current settings in the widgets.
    void init() override;
    using MenuScreen::init;

    // The event ids above, then 0 (store the media settings and close) and -1; 7 and others are left.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

    // The master volume one step up (1) or down (-1): a step is one frame of a frame-animation "volume", else
    // 0.1. The widget itself is left as it is.
    virtual void incVolume(std::int32_t direction);
    // The master volume (clamped to 0 … 1), applied to everything that plays.
    virtual void setVolume(float volume);
    // The sound (kind 1) or music (kind 2) volume.
    virtual void setVolume(std::int32_t kind, float volume);

protected:
    std::shared_ptr<lumo::core::Animated> volumeVO;
    std::shared_ptr<lumo::core::Animated> volumeSoundVO;
    std::shared_ptr<lumo::core::Animated> volumeMusicVO;
    std::shared_ptr<lumo::vo::VCheckBox> soundVO;
    std::shared_ptr<lumo::vo::VCheckBox> musicVO;
    std::shared_ptr<lumo::vo::VCheckBox> fsVO;
    std::shared_ptr<lumo::vo::VCheckBox> mouseVO;

private:
    template <class T>
    std::shared_ptr<T> find(const char* name);
    void showObject(const char* name, bool visible);
    // The slider's value when the event comes from one.
    static std::optional<float> sliderValue(const lumo::event::Event& event);
};

} // namespace game::screen
