#pragma once

#include "game/marl/screens/HOPlay.h"

#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::ho::game {
class VHO;
}

namespace game::marl::screens {

// The earlier form of the scene screen, on the scene objects of one class (VHO) whose uses are written in their
// own attributes: a rebuild of the scene applies again what a used object did and undoes what an unused one
// would do. What it searches is counted from its own searchable objects; its task is read once.
//
// Nothing in the game opens it: it is made with an episode and a location by whoever wants it. Each one made
// reads "hoi" and "interactive" as VHO and "casevo" as a bag button in every screen file read after it.
//
// The panels, talk bubble, hint text, bag bar, held item, wrong-click counter and hint particles are the scene
// screen's; the held item, the counter and the click lock are this screen's own, cleared by init.
class Play : public HOPlay {
public:
    static constexpr std::int32_t EVENT_LOCK = 2002;
    static constexpr std::int32_t EVENT_UNLOCK = 2003;
    static constexpr std::int32_t ENTRY_OUT_TIME = 1000;
    static constexpr std::int32_t ENTRY_IN_DELAY = 500;
    static constexpr std::int32_t ENTRY_IN_TIME = 1000;

    // The scene "game/ho/locations/loc" + loc + "/mission" + episode + ".xml".
    Play(std::int32_t episode, std::int32_t loc);

    using XMLScreen::init;
    // Reads the file, enters the location, runs the game tree as a task, reads the task, starts the recharge
    // display stopped, puts the person in place, makes the ambient sound and the wrong-click counter, then checks
    // every scene object against the saved progress and builds the desk and the bag bar.
    void init() override;
    // The mission panel comes up once per task.
    void start() override;
    // The commands of the scene's objects.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;
    // In debug mode, on release: 'X' uses every visible searchable object, 'Z' the first.
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;
    // A fired trigger's scene commands; the trigger is left to the progress state (false).
    bool process(const std::shared_ptr<lumo::game::stats::StatsEvent>& event) override;
    // An object clicked: refused with the wrong item, otherwise found (with fly onto its desk entry) and used.
    void process(const std::shared_ptr<ho::game::VHO>& object, bool fly);
    // The object's use: its results, the held item spent, items given, what it says and shows.
    void activate(const std::shared_ptr<ho::game::VHO>& object);
    // A click with the wrong item: a miss, and what the object says about it.
    void deactivate(const std::shared_ptr<ho::game::VHO>& object);
    // Ends the ambient sound, counts a location left with nothing to do, keeps a running recharge's progress,
    // stores the game tree, then closes.
    bool close() override;
    using XMLScreen::close;

    // Entries for the searched names while the desk has places; the objects of a name without one wait disabled.
    void createSearchDesk(bool clear);
    // A name's entry for value still to find; at 0 it fades out and the next waiting name takes its place.
    void updateSearchDeskItem(const std::string& name, std::int32_t value);
    void showSearchDesk(bool up) { showDesk(up); }

    // Changes the hint count by delta within 0 to "hints.inc.max"; below the maximum a recharge that is not
    // running starts from the saved progress.
    bool updateHintsCounter(std::int32_t delta) override;
    // The first visible, searchable, enabled object still asked for; else the first usable one that needs no
    // item or an item the bag bar shows. strict is not used.
    std::shared_ptr<lumo::vo::VObject> findNextHOI(bool strict) override;
    void showMissHint() override;
    // Whether every object the task asked for has been used.
    bool isMissionComplete() const { return holist.empty(); }
    bool isCursorDemolished() const { return cursorDemolished; }
    std::optional<std::string> getGameCursor() const;

    // While the set-up reads the objects it needs, before it changes the tree: from the one walk that found them.
    std::shared_ptr<lumo::vo::VObject> getByID(std::int32_t id) override;

    const std::vector<std::shared_ptr<ho::game::VHO>>& getHolist() const { return holist; }
    // The count still to find of a searched name.
    std::int32_t searchCount(const std::string& name) const;

protected:
    std::shared_ptr<ho::game::CaseObject>& heldItem() override { return gameCursor; }
    const std::shared_ptr<ho::game::CaseObject>& heldItem() const override { return gameCursor; }

private:
    // A desk entry for name with count still to find, in the place of definition place.
    std::shared_ptr<lumo::vo::VObject> makeEntry(const std::string& name, std::int32_t count, std::int32_t place);
    // Enables or disables the listed objects of that name.
    void setWaiting(const std::string& name, bool waiting);
    void openAll(bool all) override;
    // Shows the object and starts or stops it; what cannot be stopped or started is a warning.
    void runObject(const std::string& id, bool stop);

    // Indexes the scene for the set-up's lookups; false, with nothing kept, for a tree a walk cannot list.
    bool indexScene();
    void forgetIndex();
    // Adds the objects of a subtree that joined the indexed scene, depth first in index order; false (the index
    // then partly updated) when one's id is indexed already, as the walk would meet the two in the tree's order,
    // or the subtree holds a container that is not a list.
    bool indexJoined(lumo::vo::VOList& subtree);
    // The same for one object that joined, and what it holds.
    bool indexJoined(const std::shared_ptr<lumo::vo::VObject>& object);

    // The scene's objects by id while indexed: from the set-up's walk until the tree changes.
    lumo::vo::VOList::Index sceneIndex;
    bool indexed = false;
    std::int32_t task = 0;
    std::shared_ptr<lumo::game::stats::Stats> stTask;
    std::shared_ptr<lumo::game::stats::Stats> stSearch;
    // The searched names in the order their first object has in the scene: the node's own order is not that.
    std::vector<std::string> searchOrder;
    std::vector<std::shared_ptr<ho::game::VHO>> holist;
    std::shared_ptr<lumo::vo::VOList> deskRoot;
    std::shared_ptr<ho::game::CaseObject> gameCursor;
    bool cursorDemolished = false;
};

} // namespace game::marl::screens
