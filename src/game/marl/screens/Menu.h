#pragma once

#include "game/marl/screens/Hover.h"
#include "game/screen/MenuScreen.h"

#include "lumo/event/MouseHandler.h"
#include "lumo/vo/FocusHandler.h"
#include "lumo/vo/ZPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::core {
class TimerAnimator;
}
namespace lumo::media {
class Media;
}
namespace lumo::vo {
class VObject;
}

namespace game::marl::screens {

class HOPlay;

// The main menu, the hub every route into the game starts from: play, profiles, options, credits, help and quit
// over a background of ten layers ("im" 0 … 5, "clip" 0 … 3) that shift against the pointer by their depth. The
// buttons ("menu-graphics") fade out while another screen is open above it and back in, with the current
// player's name, when the menu has the focus again. Keys do nothing here.
class Menu : public game::screen::MenuScreen, public lumo::vo::FocusHandler, public lumo::event::MouseHandler {
public:
    static constexpr std::int32_t EVENT_PLAY = 1;
    static constexpr std::int32_t EVENT_PROFILES = 2;
    static constexpr std::int32_t EVENT_OPTIONS = 3;
    static constexpr std::int32_t EVENT_CREDITS = 5;
    static constexpr std::int32_t EVENT_HELP = 6;
    static constexpr std::int32_t EVENT_HOVER = Hover::EVENT_ID;
    static constexpr const char* FILE = "screen/menu.xml";
    static constexpr std::int32_t FADE_TIME = 500;
    static constexpr std::int32_t LAYERS = 10;

    Menu();

    // A new scene for location loc of the current episode.
    static std::shared_ptr<HOPlay> CreatePlay(std::int32_t loc);
    // The way back from a screen opened above the menu, once it has closed: the screens above an open menu
    // close and its buttons are shown; without a menu, a new one replaces the closing screen.
    static void BackToMenu(lumo::screen::Screen& from);

    using MenuScreen::init;
    // The screen's own file and cursor, the custom cursors on, "screen/menu.xml", the layers and the sounds.
    void init() override;
    // The base start; a current player is settled (a new one asked for when there is none) and the music starts.
    void start() override;
    // Empties the layers and drops the running fade before the content goes.
    void clear() override;
    // The base update, then the layers follow the pointer.
    bool update(std::int64_t dt) override;
    // Key events are taken and do nothing; the rest as on any screen.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
    // The menu's commands.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // The buttons fade in (gained) or out (anything else) when the focus event is the menu's own.
    bool process(const std::shared_ptr<lumo::event::FocusEvent>& event) override;
    // A move is remembered for the parallax; nothing is taken.
    bool process(const std::shared_ptr<lumo::event::MouseEvent>& event) override;

private:
    void play();
    void openAbove(const std::shared_ptr<lumo::screen::Screen>& screen);
    void click();
    void fade(bool show);
    void parallax();

    std::vector<std::shared_ptr<lumo::vo::VObject>> wallImg;
    std::vector<lumo::vo::ZPoint> wallImgPos;
    // How many of wallImg are "im" layers (parallax base 2); the rest are "clip" layers (base 3).
    std::size_t imLayers = 0;
    std::shared_ptr<lumo::media::Media> sndClick;
    std::shared_ptr<lumo::media::Media> sndHover;
    std::int32_t mx = 0;
    std::int32_t my = 0;
    std::int32_t newx = 0;
    std::int32_t newy = 0;
    std::shared_ptr<lumo::core::TimerAnimator> mFader;
};

} // namespace game::marl::screens
