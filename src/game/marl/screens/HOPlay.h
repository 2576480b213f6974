#pragma once

#include "game/ho/game/IScene.h"

#include "lumo/event/KeyHandler.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/screen/XMLScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::game::stats {
class Stats;
}
namespace lumo::vo {
class VObject;
class VOList;
class VCheckBox;
} // namespace lumo::vo
namespace game::effects {
class VOSpeech;
}
namespace game::ho::game {
class ClicksCollector;
class EnvironmentSound;
class IVHOI;
class PlayCrap;
} // namespace game::ho::game

namespace game::marl::screens {

// The screen a location of the current episode is played on: its scene file with the hidden items, the desk that
// lists the names being searched for, the mission panel, the talk bubble, the person of the episode, the
// wrong-click lock and the ambient sound. While it runs, the progress state's game tree is one of its tasks, so
// triggers fire only during play; the progress state offers their commands to it first, and it never takes them.
//
// A press is what finds: the scene turns every press into a release before its objects see it and refuses real
// releases, so a click acts when the button goes down. A press nothing takes is a wrong click.
class HOPlay : public lumo::screen::XMLScreen,
               public lumo::event::KeyHandler,
               public lumo::game::stats::StatsHandler,
               public ho::game::IScene {
public:
    // Commands of the scene's objects.
    static constexpr std::int32_t EVENT_FOUND = 1;
    static constexpr std::int32_t EVENT_MAP = 2;
    static constexpr std::int32_t EVENT_NEXT_NAME = 3;
    static constexpr std::int32_t EVENT_HINT = 5;
    static constexpr std::int32_t EVENT_MENU = 6;
    static constexpr std::int32_t EVENT_MISSION = 7;
    static constexpr std::int32_t EVENT_TO_BAG = 10;
    static constexpr std::int32_t EVENT_BAG_ITEM = 50;
    static constexpr std::int32_t EVENT_MISSION_DOWN = 71;
    static constexpr std::int32_t EVENT_HOVER = 100;
    static constexpr std::int32_t EVENT_INTERACTIVE = 1000;
    static constexpr std::int32_t ID_HINTS_INC = 20000;

    // The screens the scene leaves for, by registered name.
    static constexpr const char* MAP_SCREEN = "game::marl::screens::HOMap#screen/map.xml";
    static constexpr const char* MENU_SCREEN = "game::marl::screens::HOMenu#game/menu/menu.xml";

    static constexpr std::int32_t MISSION_TIME = 4000;

    // The scene of location loc in episode episode: "game/ho/locations/loc" + loc + "/mission" + episode + ".xml".
    HOPlay(std::int32_t loc, std::int32_t episode);
    ~HOPlay() override;

    using XMLScreen::init;
    // Reads the file, sets the cursor, enters the location in the episode, runs the game tree as a task, makes
    // the ambient sound and a fresh wrong-click counter (the lock off), puts the person in place and sets the task
    // up.
    void init() override;
    // Sets the scene up for the progress state's current task, on the objects built by init.
    void initTask();
    // initTask again, after the task has changed.
    void updateTask();

    void start() override;
    // The tasks, objects and player while started; the ambient sound and the click counter always.
    bool update(std::int64_t dt) override;
    // The scene keeps running while a screen above it pauses it.
    void pause(bool withPlayer) override;
    using XMLScreen::pause;
    void resume() override;
    // A press becomes a release, a release is refused; a left release that nothing takes is a wrong click.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
    // The scene's commands (the event table of the scene's objects).
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // No keys of its own.
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;
    // Triggers are never taken here: the progress state acts on them.
    bool process(const std::shared_ptr<lumo::game::stats::StatsEvent>& event) override;
    // Sends the bubble away, ends the ambient sound, counts a location left with nothing to do, stores the game
    // tree, then closes.
    bool close() override;
    using XMLScreen::close;

    // --- the scene's objects ---

    // A hidden item was found: counted off the desk, and with fly it flies onto its desk entry and is removed.
    void found(const std::shared_ptr<lumo::vo::VObject>& item, bool fly);
    // A wrong click: counted, and the held item dropped.
    void missAction();
    // The sum of the names' counts still to find.
    std::int32_t getSearchCount() const;
    void updateDesk();
    void decHoisValue();

    // --- panels ---

    // The shown bubble is sent away; with a text a new one says it.
    void showTalk(const std::optional<std::string>& text);
    void showMission(bool up);
    void showDesk(bool up);
    void showHint(const std::string& name);

    // --- what the progress state asks ---

    void createCase() override;
    void addItemToCase(const std::string& name, bool fly) override;
    void showIO(const std::string& name) override;

    // The wrong-click lock: on from the counter's lock event until its clear event or the next scene.
    static bool isCursorDemolished();

    // The location's ambient sound; null once the scene has closed.
    const std::shared_ptr<ho::game::EnvironmentSound>& getEnvSound() const { return envSound; }
    std::int32_t getEpisode() const { return episode; }
    std::int32_t getLoc() const { return loc; }

private:
    // A name's copies still to find on this visit; the order is that of first appearance in the scene.
    struct Count {
        std::string name;
        std::int32_t left = 0;
    };
    // A countable object of the scene.
    struct Countable {
        std::shared_ptr<lumo::vo::VObject> object;
        ho::game::IVHOI* item = nullptr;
    };

    std::vector<Countable> countables() const;
    void hideUsedItems();
    void initHOINames();
    void createDesk();
    void initVhois();
    void initVOs();
    void initPerson();
    void playMusic();
    // Puts the next name not yet on the desk into the entry; the name, or none when every name has been shown.
    std::optional<std::string> addNextItem(const std::shared_ptr<lumo::vo::VObject>& entry);
    void updateSearchItem(const std::shared_ptr<lumo::vo::VObject>& entry, const std::optional<std::string>& name);
    // The entry's text for n still missing.
    void setEntryCount(lumo::vo::VObject& entry, const std::string& name, std::int32_t n);
    // The scene's object of that name; a missing one is a warning naming the file and the object.
    std::shared_ptr<lumo::vo::VObject> required(const std::string& name);
    // Plays the sound named by a screen parameter; no parameter, no sound.
    void playSound(const char* parameter);
    void hover(const std::shared_ptr<lumo::core::Object>& source);
    // Whether something is left to find: an enabled, visible hidden item.
    bool isMissionComplete() const;
    Count* count(const std::string& name);
    std::string fileName() const;

    std::int32_t episode = 1;
    std::int32_t loc = 1;
    std::int32_t task = 0;
    std::shared_ptr<lumo::game::stats::Stats> stTask;
    std::shared_ptr<ho::game::EnvironmentSound> envSound;
    // Made by each initialisation; it schedules its events on this screen.
    std::unique_ptr<ho::game::ClicksCollector> clicksCollector;
    std::unique_ptr<ho::game::PlayCrap> crap;
    std::shared_ptr<lumo::vo::VOList> desk;
    std::vector<Count> stHints;
    std::int32_t hintsCount = 0;
    std::int32_t nexti = 0;
    std::vector<std::shared_ptr<lumo::vo::VObject>> vhois;
    std::shared_ptr<lumo::vo::VCheckBox> checkMissionUpDown;
    // The talk bubble shown ("sp-frame"): the file's, or the last one made; not owned.
    std::weak_ptr<effects::VOSpeech> talk;
    bool hintsIsStrings = true;
    bool missUp = false;
    bool deskUp = false;
    // Copies are numbered by the first set-up of a scene build only: a found copy leaves the tree, and numbering
    // again would hand its number to the next copy of its name.
    bool numbered = false;
    bool leaving = false;
};

} // namespace game::marl::screens
