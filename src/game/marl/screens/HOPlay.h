#pragma once

#include "game/ho/game/IScene.h"

#include "lumo/event/KeyHandler.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/vo/VOParticles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::core {
class TimerAnimator;
}
namespace lumo::game::stats {
class Stats;
class Value;
} // namespace lumo::game::stats
namespace lumo::ivo {
class IVObject;
}
namespace lumo::vo {
class VObject;
class VOList;
class VOString;
class VCheckBox;
} // namespace lumo::vo
namespace game::effects {
class FadeInReveal;
class VOSpeech;
} // namespace game::effects
namespace game::ho::game {
class CaseObject;
class ClicksCollector;
class EnvironmentSound;
class InteractiveObject;
class IVHOI;
class PlayCrap;
class VHOI;
} // namespace game::ho::game

namespace game::marl::screens {

// The screen a location of the current episode is played on: its scene file with the hidden items, the desk that
// lists the names being searched for, the hints that recharge, the bag bar and the interactive objects its items
// are used on, the mission panel, the talk bubble, the person of the episode, the wrong-click lock, the ambient
// sound and the location's own rules. While it runs, the progress state's game tree is one of its tasks, so
// triggers fire only during play; the progress state offers their commands to it first, and it never takes them.
//
// The bag item held on the cursor belongs to no scene: it outlives the scene that took it, and the next scene's
// task set-up drops it.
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

    // Hints available at most, and the recharge of one: 60000 + 1000 · episode ms.
    static constexpr std::int32_t MAX_HINTS = 3;
    static constexpr std::int64_t RECHARGE_TIME = 60000;
    static constexpr std::int64_t RECHARGE_PER_EPISODE = 1000;

    // The kinds of particles startParticles makes.
    static constexpr std::int32_t PARTICLES_HINT = 1;
    static constexpr std::int32_t PARTICLES_CLICK = 2;

    // Moves the emitter of a hint's particles from the hint counter to the target along a loop: for emission
    // progress t up to 0.8, with l = t / 0.8 and a = 2πl, x = sx + l(cos a + 3)(tx − sx) / 4 and
    // y = sy + l(sin a + 4l)(ty − sy) / 4; after that on the target, so the last particles are born there.
    class HintFlight : public lumo::vo::VOParticles::Controller {
    public:
        HintFlight(std::int32_t srcX, std::int32_t srcY, std::int32_t targetX, std::int32_t targetY, HOPlay& scene)
            : srcX(srcX), srcY(srcY), vdx(targetX), vdy(targetY), scene(&scene)
        {}
        void onStart() override {}
        void onStop() override {}
        bool update(lumo::vo::VOParticles::Item& /*item*/) override { return false; }
        void update(lumo::vo::VOParticles& particles, float rate) override;

    private:
        std::int32_t srcX = 0;
        std::int32_t srcY = 0;
        std::int32_t vdx = 0;
        std::int32_t vdy = 0;
        HOPlay* scene = nullptr;
    };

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
    // The debug keys, on release and only in debug mode: 'X' uses every object a hint could point at, 'Z' the
    // next one, 'h' ends the recharge at once (and leaves the key to others).
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;
    // Carries out a fired trigger's scene commands (objects, sound, music, talk, hint, task set-up) and leaves
    // the trigger to the progress state: always false.
    bool process(const std::shared_ptr<lumo::game::stats::StatsEvent>& event) override;
    // The scene's part of a used interactive object: what it shows, hides, starts and gives.
    void process(const std::shared_ptr<ho::game::InteractiveObject>& object);
    // Sends the bubble away, ends the ambient sound, counts a location left with nothing to do, stores the game
    // tree, then closes.
    bool close() override;
    using XMLScreen::close;

    // --- the scene's objects ---

    // A hidden item was found: counted off the desk, and with fly it flies onto its desk entry and is removed.
    void found(const std::shared_ptr<lumo::vo::VObject>& item, bool fly);
    // A wrong click: counted, and the held item dropped.
    void missAction();
    // A right click: counted.
    void rightClick();
    // The sum of the names' counts still to find.
    std::int32_t getSearchCount() const;
    void updateDesk();
    // Counts a find off the task's "hois." + location.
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

    // --- the bag ---

    // Takes the bag item onto the cursor when nothing is held, drops it when it is the one held; null drops
    // whatever is held. Another item while one is held is ignored.
    void setGameCursor(const std::shared_ptr<ho::game::CaseObject>& item);
    // The bag item held on the cursor, shared by every scene; null when nothing is held.
    static std::shared_ptr<ho::game::CaseObject> GameCursor();
    // The held item's name, none when nothing is held.
    static std::optional<std::string> getGameCursor();
    // Whether an item of exactly that name is held.
    bool isGameCursor(const std::string& name) const;

    // --- hints ---

    // Changes the hint count by delta; false, with the saved recharge progress cleared, when that would leave 0
    // to 3. Below 3 a recharge that is not running starts from the saved progress.
    virtual bool updateHintsCounter(std::int32_t delta);
    // What a hint points at: the first enabled, visible hidden item, else the first usable interactive object
    // (one that needs a bag item only while the bar holds such an item). Strict looks only at objects that count
    // as hidden items, in shown lists, that need no bag item.
    virtual std::shared_ptr<lumo::vo::VObject> findNextHOI(bool strict);
    // Hint particles flying to the object, or a burst of click particles on it.
    void startParticles(const std::shared_ptr<lumo::vo::VObject>& object, std::int32_t kind);
    // The text for nothing left to point at, and the map tutorial the first time.
    virtual void showMissHint();

    // While a set-up step that changes nothing in the tree asks for the objects it needs: from the one walk that
    // found them all.
    std::shared_ptr<lumo::vo::VObject> getByID(std::int32_t id) override;

    const std::shared_ptr<lumo::core::TimerAnimator>& getHintTimer() const { return hintTimer; }
    const std::shared_ptr<lumo::vo::VOParticles>& getHintParticles() const { return hint_prt; }
    const std::shared_ptr<lumo::vo::VOParticles>& getClickParticles() const { return click_prt; }
    ho::game::PlayCrap& getCrap() { return *crap; }

    // The wrong-click lock: on from the counter's lock event until its clear event or the next scene.
    static bool isCursorDemolished();

    // The location's ambient sound; null once the scene has closed.
    const std::shared_ptr<ho::game::EnvironmentSound>& getEnvSound() const { return envSound; }
    std::int32_t getEpisode() const { return episode; }
    std::int32_t getLoc() const { return loc; }

protected:
    // Finds the objects of those ids in one walk for the set-up's lookups, until forgetFound: the step that changes
    // the tree forgets them first. Ids all found already keep what was found. Without a tree nothing is kept, and
    // lookups go on as before.
    void findForSetUp(std::span<const std::int32_t> ids);
    void forgetFound();
    // Before a subtree leaves the tree or after it joins: what findForSetUp found is forgotten when the subtree
    // holds an object of an id it was asked for (the rest of the tree answers as it did).
    void forgetFoundIn(lumo::vo::VObject& subtree);
    // The location rules ask for their objects in one walk too.
    friend class ho::game::PlayCrap;

    // Where the held bag item is kept: for this scene, the item shared by every scene.
    virtual std::shared_ptr<ho::game::CaseObject>& heldItem();
    virtual const std::shared_ptr<ho::game::CaseObject>& heldItem() const;
    // The recharge timer over time ms, made anew and stopped, then the count shown.
    void initHintTimer(std::int64_t time);
    // The count n on the hint counter, and the hint button enabled while n is above 0.
    void showHintCount(std::int32_t n);
    // Whether the recharge is under way: started, and not completed.
    bool recharging() const;
    // The hint button's command: one hint at a time, to what findNextHOI finds, else showMissHint.
    void hint();
    // The scene's object of that name; a missing one is a warning naming the file and the object.
    std::shared_ptr<lumo::vo::VObject> required(const std::string& name);
    // Plays the sound named by a screen parameter; no parameter, no sound.
    void playSound(const char* parameter);
    // Shows and starts (or, with stop, stops) the object of that id, as triggers and interactive objects ask.
    void startObject(const std::string& id, bool stop);
    std::string fileName() const;
    // The reference definition "persone" + episode in the list "person".
    void initPerson();
    // The entry's text for n still missing.
    void setEntryCount(lumo::vo::VObject& entry, const std::string& name, std::int32_t n);
    // A found object moved onto the screen's root above everything and grown; with an entry it then fades, shrinks
    // and flies onto the entry's centre, and is deleted there.
    void flyTo(const std::shared_ptr<lumo::vo::VObject>& item, const std::shared_ptr<lumo::vo::VObject>& entry);

    std::shared_ptr<ho::game::EnvironmentSound> envSound;
    // Made by each initialisation; it schedules its events on this screen.
    std::unique_ptr<ho::game::ClicksCollector> clicksCollector;
    std::shared_ptr<lumo::core::TimerAnimator> hintTimer;
    std::shared_ptr<lumo::vo::VOParticles> hint_prt;
    bool leaving = false;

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
        // A hidden item of the plain kind, whose completion is its episode mark alone: a set-up reads it once. Its
        // update reads whether it is new, which the set-up asks right after. Null for other kinds.
        ho::game::VHOI* plain = nullptr;
        // Found in an earlier visit, as the set-up's check said.
        bool complete = false;
        // Its name's number in the set-up (the names numbered in order of first appearance): the set-up's passes
        // keep what they learn of a name under it.
        std::size_t name = 0;
    };

    std::vector<Countable> countables() const;
    // Numbers the copies (at the first set-up) and the names, and checks each countable once, dropping the found
    // copies that left the scene; the number of names.
    std::size_t hideUsedItems(std::vector<Countable>& items);
    // The names' entries in stHints by the names' numbers (NO_ENTRY: none).
    std::vector<std::size_t> initHOINames(const std::vector<Countable>& items, std::size_t names);
    void createDesk();
    // Disables the new items (vhois, their names' numbers in names) whose names have no entry on the desk yet.
    void initVhois(const std::vector<std::size_t>& names, const std::vector<std::size_t>& entries);
    void initVOs();
    void initInteractiveObjects();
    // addItemToCase with the item's "new." value of the bag already found (null: no bag), which it sets to 1.
    void putInCase(const std::string& name, bool fly, const std::shared_ptr<lumo::game::stats::Value>& shown);
    // The bar's slot "item" + n: among the bar's own lists (those caseSlots holds while the bar is rebuilt, else
    // found by one walk now), else anywhere inside the bar; null without a bar or such an object.
    std::shared_ptr<lumo::vo::VObject> findSlot(std::int32_t n);
    // The particles of the scene's definition of that name (key: the name in upper case, as definitions are kept);
    // none, with a warning, when it has none or they fail.
    std::shared_ptr<lumo::vo::VOParticles> makeParticles(const std::string& name, std::string_view key);
    // The debug keys' opening: every object a hint would point at in turn, or only the next one.
    virtual void openAll(bool all);
    // The found steps of a used interactive object that counts as a hidden item.
    void foundInteractive(const std::shared_ptr<ho::game::InteractiveObject>& object);
    // The desk entry's fade-out or its new count once a copy of name was found.
    void countOff(const std::string& name, const std::shared_ptr<lumo::vo::VObject>& entry);
    void playMusic();
    // Puts the next name not yet on the desk into the entry; the name, or none when every name has been shown.
    std::optional<std::string> addNextItem(const std::shared_ptr<lumo::vo::VObject>& entry);
    void updateSearchItem(const std::shared_ptr<lumo::vo::VObject>& entry, const std::optional<std::string>& name);
    // The new items less the ones found since the last such walk.
    void dropFoundItems();
    // The desk entry that shows name, null without one.
    std::shared_ptr<lumo::vo::VObject> deskEntry(const std::string& name);
    void hover(const std::shared_ptr<lumo::core::Object>& source);
    // Whether something is left to do: an enabled, visible hidden item or interactive object.
    bool isMissionComplete() const;
    Count* count(const std::string& name);
    // Looks the task's find counter up once a set-up is done, so that a find does not walk the tree for it.
    void checkHoisValue();
    const std::string& hoisName() const { return hoisKey; }

    std::int32_t episode = 1;
    std::int32_t loc = 1;
    std::int32_t task = 0;
    std::shared_ptr<lumo::game::stats::Stats> stTask;
    std::unique_ptr<ho::game::PlayCrap> crap;
    std::shared_ptr<lumo::vo::VOList> desk;
    std::vector<Count> stHints;
    std::int32_t hintsCount = 0;
    std::int32_t nexti = 0;
    std::vector<std::shared_ptr<lumo::vo::VObject>> vhois;
    // Items found since vhois was last walked after its set-up; they are still in it, and leave it at that walk.
    // Each was found, so one still listed after a new set-up is left out rightly too.
    std::vector<std::shared_ptr<lumo::vo::VObject>> foundItems;
    std::shared_ptr<lumo::vo::VOParticles> click_prt;
    // The scene has no click particles to make: found by the first find, which warned.
    bool clickParticlesMissing = false;
    std::shared_ptr<lumo::vo::VOList> caseRoot;
    std::int32_t caseN = 1;
    // While the bar is rebuilt: the one task that fades every new item in, and the bar's own lists (its slots),
    // gathered once for all the items.
    std::shared_ptr<effects::FadeInReveal> barFadeIn;
    std::vector<std::shared_ptr<lumo::vo::VOList>> caseSlots;
    // The buttons this scene has put into the bar since its last rebuild, which the next rebuild takes out. Until a
    // rebuild of this build of the scene has run, the bar is searched for them instead: its file may place some.
    std::vector<std::shared_ptr<ho::game::CaseObject>> caseButtons;
    bool caseButtonsKnown = false;
    std::shared_ptr<lumo::vo::VCheckBox> checkMissionUpDown;
    std::shared_ptr<lumo::vo::VOString> hintStr;
    std::shared_ptr<lumo::vo::VObject> hintBtn;
    // The talk bubble shown ("sp-frame"): the file's, or the last one made; not owned.
    std::weak_ptr<effects::VOSpeech> talk;
    bool hintsIsStrings = true;
    bool missUp = false;
    bool deskUp = false;
    // Copies are numbered by the first set-up of a scene build only: a found copy leaves the tree, and numbering
    // again would hand its number to the next copy of its name.
    bool numbered = false;
    // Wrong clicks recorded, so that a press an object refused is not counted twice.
    std::int32_t misses = 0;
    // The find counter as the last check (or find) saw it in the task node hoisChecked: null when the tree had none.
    std::shared_ptr<lumo::game::stats::Value> hois;
    std::weak_ptr<lumo::game::stats::Stats> hoisChecked;
    // The counter's name, "hois." + location: every find asks for it.
    std::string hoisKey;
    // What findForSetUp found: ids and objects (null: none in the tree), in the order asked.
    std::vector<std::int32_t> setUpIDs;
    std::vector<std::shared_ptr<lumo::vo::VObject>> setUpFound;
};

} // namespace game::marl::screens
