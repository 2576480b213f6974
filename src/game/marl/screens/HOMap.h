#pragma once

#include "game/marl/screens/Hover.h"

#include "lumo/event/KeyHandler.h"
#include "lumo/screen/XMLScreen.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::media {
class Media;
}

namespace game::marl::screens {

// The map of the current episode's locations: one list button "mission." + i per location (the parameter
// "levels" counts them, the button's event id is the location). A location the episode has opened (".new" 1) can
// be entered until the task marks it completed; one it has not opened is taken off the map. Opening the map is a
// save point and makes the next Play of the main menu come back here. In debug mode, released keys move the game
// to another episode or task and save or reload the progress.
class HOMap : public lumo::screen::XMLScreen, public lumo::event::KeyHandler {
public:
    static constexpr std::int32_t EVENT_TO_MENU = 1001;
    static constexpr std::int32_t EVENT_HOVER = Hover::EVENT_ID;
    static constexpr const char* FILE = "screen/map.xml";
    static constexpr std::int32_t MAX_EPISODE = 15;
    static constexpr std::int32_t MAX_TASK = 89;

    HOMap();
    explicit HOMap(std::string file);

    using XMLScreen::init;
    // Sets the episode's "loc" to -1 and stores the episode, reads the file, sets the location buttons up and
    // takes the sounds; outside debug mode it then saves the game tree and the host's settings.
    void init() override;
    // The base start, then the map music.
    void start() override;
    // A pressed Escape or Backspace leaves for a new main menu. A mouse release before the map has seen a press is
    // dropped: it ends the click that opened the map on the screen before (the scene's map button acts on the
    // press), and would otherwise activate the button that lies under the pointer here. Everything else as on any
    // screen.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
    // 1001 the main menu, 100 the hover sound, a location id the scene, 0 close, -1 quit; below -1 nothing.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // The debug keys, on release; never consumed.
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

    // Every screen closes and a new main menu is shown with the loading screen.
    static void toMenu();
    // Outside debug mode: the game tree is stored in the profile and the host saves the profile and its settings.
    static void savePoint();

private:
    void initButtons();
    // loadEpisode(ep), loadTask(t), then a new map with the loading screen.
    static void load(std::int32_t ep, std::int32_t t);
    static void play(const std::shared_ptr<lumo::media::Media>& sound);

    std::shared_ptr<lumo::media::Media> sndClick;
    std::shared_ptr<lumo::media::Media> sndHover;
    bool pressSeen = false;
};

} // namespace game::marl::screens
