/*
 * Runs one scene: init builds the list of objects still to use (holist) and a count per searched
 * name (stSearch), and clicks then work both down. A command reaches process, which either takes
 * the object off the list, lowers its count, updates its desk entry and applies its results, or
 * refuses it as a miss; the held item and the click lock help decide which. During init, lookups
 * by id are answered from an index of the scene, which has to be dropped when the tree changes in
 * a way the index does not follow. Closing stores the recharge progress for the next visit.
 */
#include "game/marl/screens/Play.h"

#include "game/ho/game/CaseObject.h"
#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/EnvironmentSound.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IAnimation.h"
#include "game/ho/game/VHO.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOAnimationList.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/vo/VOParticles.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game::marl::screens {

using ho::game::HOI1;
using ho::game::VHO;
using lumo::core::Log;
using lumo::game::stats::Stats;
using lumo::vo::VObject;
using lumo::vo::VOList;

namespace {

constexpr std::int32_t DEFAULT_RECHARGE_SECONDS = 40;

// The ids of a list attribute, split at single spaces, empty ones left out.
std::vector<std::string> ids(const std::optional<std::string>& text)
{
    std::vector<std::string> found;
    if (!text)
        return found;
    for (std::string& id : lumo::util::StringUtil::split(*text, " ")) {
        // Two spaces in a row give an empty piece: "a  b" splits into "a", "" and "b", and two ids
        // remain.
        if (!id.empty())
            found.push_back(std::move(id));
    }
    return found;
}

std::string textOf(const std::shared_ptr<VObject>& object)
{
    // A missing object prints as "null", so callers can log a lookup's result before they test it.
    return object ? object->toString() : std::string("null");
}

} // namespace

Play::Play(std::int32_t episode, std::int32_t loc) : HOPlay(loc, episode)
{
    // The tags have to be known to the factory before init reads the scene file, hence here and
    // not in init.
    lumo::xml::VOFactory::add<VHO>("hoi");
    lumo::xml::VOFactory::add<VHO>("interactive");
    lumo::xml::VOFactory::add<ho::game::CaseObject>("casevo");
}

// --- initialisation ---------------------------------------------------------------------------------------------

namespace {

// The fixed objects the set-up asks for when the scene cannot be indexed: each would walk the whole scene, and a
// scene of hundreds of objects lacks some of them.
const std::array<std::int32_t, 8>& fixedIDs()
{
    // Hashed on the first call and kept for later ones. The size 8 is fixed here and in the return
    // type, so a name added to the list needs both changed, or the lambda's array no longer
    // converts.
    static const std::array<std::int32_t, 8> ids = [] {
        constexpr std::array names{"hints",     "case", "mission.task", "hint.progress", "hint.progress.bar",
                                   "hint_item", "hint", "person"};
        std::array<std::int32_t, names.size()> hashed{};
        for (std::size_t i = 0; i < names.size(); ++i)
            hashed[i] = lumo::util::Utf8::hash(names[i]);
        return hashed;
    }();
    return ids;
}

} // namespace

bool Play::indexScene()
{
    sceneIndex.clear();
    const std::shared_ptr<VOList> scene = getRoot();
    indexed = scene && scene->indexByID(sceneIndex);
    if (!indexed)
        sceneIndex.clear();
    return indexed;
}

void Play::forgetIndex()
{
    // With the flag down, getByID goes back to asking the tree, which is slower but follows any
    // change. A second call changes nothing.
    indexed = false;
    sceneIndex.clear();
}

bool Play::indexJoined(VOList& subtree)
{
    for (std::int32_t i = 0; i < subtree.size(); ++i) {
        if (!indexJoined(subtree.get(i)))
            return false;
    }
    return true;
}

bool Play::indexJoined(const std::shared_ptr<VObject>& object)
{
    // claim gives the slot for a new id, or null when the id is taken. Objects entered before a
    // refusal stay in the index, so a caller that gets false has to drop the whole index.
    std::shared_ptr<VObject>* place = object ? sceneIndex.claim(object->getID()) : nullptr;
    if (place == nullptr)
        return false;
    *place = object;
    // A leaf is done once it has its slot. A container has to be a list as well, because its
    // children are walked by position.
    if (object->asContainer() == nullptr)
        return true;
    VOList* list = object->asList();
    return list != nullptr && indexJoined(*list);
}

std::shared_ptr<VObject> Play::getByID(std::int32_t id)
{
    // While indexed, the index alone answers, with no walk as a second try: an object that joined
    // the tree without being indexed would not be found.
    return indexed ? sceneIndex[id] : HOPlay::getByID(id);
}

void Play::init()
{
    // The screen's own reading: the scene screen's set-up is not this screen's.
    XMLScreen::init(); // NOLINT(bugprone-parent-virtual-call)
    // The set-up's lookups are answered from one walk over the scene until the tree changes; a scene that walk
    // cannot list finds its fixed objects in one walk and asks the rest as usual. Dropped on every way out.
    const lumo::core::ScopeGuard forget([this] {
        forgetFound();
        forgetIndex();
    });
    if (!indexScene())
        findForSetUp(fixedIDs());
    const std::int32_t loc = getLoc();
    const std::shared_ptr<Stats> episodeNode = HOI1::episode();
    if (episodeNode)
        episodeNode->get("loc")->set(static_cast<float>(loc));
    const std::shared_ptr<Stats> root = HOI1::game();
    if (root)
        addTask(root);
    stTask = HOI1::task();
    task = 0;
    // The stored number is cut to a whole one and kept from going below 0: 2.7 gives task 2, and
    // -1 gives task 0. Texts are numbered from 1, so task 2 shows "game.task3" below. Without an
    // episode or a game node the task stays 0.
    if (episodeNode && root)
        task = std::max(0, lumo::util::Numeric::saturate<std::int32_t>(std::trunc(root->get("task", 0.0f))));

    // If "hints" is not a list, deskRoot is null: createSearchDesk then builds nothing and
    // disables no objects, while finds are still counted in stSearch.
    deskRoot = std::dynamic_pointer_cast<VOList>(required("hints"));
    required("case");
    // A second init starts with nothing held and no lock.
    setGameCursor(nullptr);
    gameCursor.reset();
    cursorDemolished = false;

    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    // The attribute is in seconds and is passed on times 1000: without it, 40 becomes 40000.
    const std::int64_t seconds =
        settings ? settings->get("hints.inc.time", std::int64_t{DEFAULT_RECHARGE_SECONDS}) : DEFAULT_RECHARGE_SECONDS;
    initHintTimer(seconds * 1000);

    if (auto* text = dynamic_cast<lumo::vo::VOLocaleText*>(required("mission.task").get()))
        text->setName("game.task" + std::to_string(task + 1));
    // The person finds its holder before it joins it; only a holder makes the tree change. Into an empty holder
    // the person only joins, and the index takes its objects in (the holder of the game's scenes is empty); the
    // scene is indexed again when something left the tree or the person's objects share an id with others.
    const std::shared_ptr<VObject> holder = getByName("person");
    auto* personHolder = dynamic_cast<VOList*>(holder.get());
    // Has to be read before initPerson, which may fill the holder. Afterwards, a holder that was
    // empty could not be told from one whose earlier content was replaced.
    const bool joinsEmpty = personHolder != nullptr && personHolder->size() == 0;
    initPerson();
    forgetFound();
    if (personHolder != nullptr && !(indexed && joinsEmpty && indexJoined(*personHolder)))
        forgetIndex();

    // On a second init the sound of the first is still held; it is ended explicitly before the
    // pointer is replaced.
    if (envSound)
        envSound->destroy();
    envSound = std::make_shared<ho::game::EnvironmentSound>();
    envSound->init(getEpisode(), loc);
    clicksCollector = std::make_unique<ho::game::ClicksCollector>(*this, ho::game::ClicksCollector::LIFETIME,
                                                                  ho::game::ClicksCollector::COUNT_EVENT,
                                                                  ho::game::ClicksCollector::COUNT_EVENT);

    // The list, the order of names and the counts come from the same walk and are reset together;
    // a leftover from an earlier init would count objects twice.
    holist.clear();
    searchOrder.clear();
    stSearch = std::make_shared<Stats>(nullptr, nullptr);
    if (const std::shared_ptr<VOList> scene = getRoot()) {
        std::vector<std::shared_ptr<VHO>> objects;
        VOList::lookUp<VHO>(*scene, objects);
        // The objects' results name other objects, found in the index, as the checks only show, hide, enable and
        // disable (a scene whose tree a walk cannot list asks the screen for each).
        VHO::Finder find;
        // Indexes again if the person's joining dropped the index. The finder reads the member
        // index, not a copy, so the index has to stay whole until the last check of the loop
        // below.
        if (indexed || indexScene())
            find = [this](std::string_view name) { return sceneIndex[lumo::util::Utf8::hash(name)].get(); };
        VHO::SetUp setUp(std::move(find));
        // Counted per name first, each name's count then stored once (in the order the names came).
        std::vector<float> counts;
        holist.reserve(objects.size());
        for (std::shared_ptr<VHO>& found : objects) {
            // checkComplete stands first because it has to run for every object: besides
            // answering, it applies the saved progress to the scene. With isTarget in front,
            // objects that are no targets would miss that.
            if (found->checkComplete(true, setUp) || !found->isTarget(setUp))
                continue;
            // The walk's reference moves into the list: the list outlives the walk's result.
            const VHO& object = *holist.emplace_back(std::move(found));
            if (!object.isSearchable())
                continue;
            // searchOrder and counts run in parallel, one position per name. Searchable objects
            // named key, cup, key give the names key, cup and the counts 2, 1.
            const auto at = std::ranges::find(searchOrder, object.name());
            if (at == searchOrder.end()) {
                searchOrder.push_back(object.name());
                counts.push_back(1.0f);
            } else {
                counts[static_cast<std::size_t>(at - searchOrder.begin())] += 1.0f;
            }
        }
        for (std::size_t i = 0; i < searchOrder.size(); ++i)
            stSearch->get(searchOrder[i])->add(counts[i]);
    }
    // The desk's entries join the index as they join the tree (its lookup of the desk's effect is answered from
    // it); the bag bar's objects do not.
    createSearchDesk(true);
    forgetIndex();
    createCase();
}

void Play::start()
{
    XMLScreen::start(); // NOLINT(bugprone-parent-virtual-call): the desk is this screen's own
    // The mark is kept in the task's node and not in this screen, so another screen made for the
    // same task finds it and leaves the panel down.
    if (stTask && stTask->get("show.task.done", 0.0f) == 0.0f) {
        showMission(true);
        stTask->get("show.task.done")->set(1.0f);
    }
}

// --- the desk -----------------------------------------------------------------------------------------------------

std::shared_ptr<VObject> Play::makeEntry(const std::string& name, std::int32_t count, std::int32_t place)
{
    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    const std::shared_ptr<lumo::xml::Attributes> hint = resources ? resources->getRefData("hoi-hint") : nullptr;
    if (!hint) {
        Log::warning(this, "scene " + fileName() + " has no reference definition 'hoi-hint'");
        return nullptr;
    }
    try {
        // Cloned because putAll would otherwise write one place's values into the shared
        // definition. Place 3 lays "h3" over the clone; place 0 lays nothing over it, for the
        // caller that copies the position of the entry going out.
        const std::shared_ptr<lumo::xml::Attributes> definition = hint->clone();
        if (const auto at = place > 0 ? resources->getRefData("h" + std::to_string(place)) : nullptr)
            definition->putAll(*at);
        const std::shared_ptr<VObject> entry = lumo::xml::VOFactory::Create(definition, resources);
        // This id is the only link between a name and its entry: the flight of a found object and
        // updateSearchDeskItem both look for "hint-" and the name.
        entry->setID(std::string_view("hint-" + name));
        setEntryCount(*entry, name, count);
        return entry;
    } catch (const lumo::core::RuntimeException& failure) {
        // A definition that cannot be built costs this one entry. The failure ends here, and both
        // callers take null as no entry made.
        Log::error(this, failure);
        return nullptr;
    }
}

void Play::setWaiting(const std::string& name, bool waiting)
{
    // Objects of one name share one desk entry, so they wait and wake together. Those already used
    // have left holist and are not enabled again.
    for (const std::shared_ptr<VHO>& object : holist) {
        if (object->name() == name)
            object->setEnabled(!waiting);
    }
}

void Play::createSearchDesk(bool clear)
{
    if (!deskRoot)
        return;
    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    const std::int32_t places = settings ? settings->get("hintsCount", 1) : 1;
    if (clear) {
        // Objects that leave the tree leave the set-up's index behind.
        if (indexed && deskRoot->size() > 0)
            forgetIndex();
        deskRoot->clear();
    }
    // Without clear, the entries already on the desk take up places too, and new ones are numbered
    // after them.
    std::int32_t entries = deskRoot->size();
    for (const std::string& name : searchOrder) {
        const std::int32_t count = searchCount(name);
        if (count < 1)
            continue;
        // With "hintsCount" 3 and five names to find, the first three get entries in places 1 to
        // 3, and the objects of the other two are disabled until updateSearchDeskItem has a place
        // for them.
        if (entries >= places) {
            setWaiting(name, true);
            continue;
        }
        if (const std::shared_ptr<VObject> entry = makeEntry(name, count, entries + 1)) {
            // An entry whose objects share a name with others is met where the tree has it: the walk answers.
            if (!deskRoot->add(entry) || (indexed && !indexJoined(entry)))
                forgetIndex();
            ++entries;
        }
    }
    showSearchDesk(entries > 0);
}

void Play::updateSearchDeskItem(const std::string& name, std::int32_t value)
{
    const std::shared_ptr<VObject> entry = deskRoot ? deskRoot->getByName("hint-" + name) : nullptr;
    if (!entry) {
        Log::warning(this, "NO SEARCH IEM FOR :" + name);
        return;
    }
    if (value > 0) {
        setEntryCount(*entry, name, value);
        return;
    }
    // The entry leaves under no name, so that the one taking its place is the only one found.
    entry->setID(0);
    // The fade starts from the entry's present alpha and not from 1, since the entry may still be
    // fading in itself and would otherwise jump to full strength.
    animate(ENTRY_OUT_TIME, 0,
            Tasks{std::make_shared<lumo::vo::effect::Fade>(entry, entry->getAlpha(), 0.0f),
                  std::make_shared<lumo::vo::effect::Killer>(entry)});
    // The place goes to the first name still searched that waits for one.
    for (const std::string& nextName : searchOrder) {
        const std::int32_t count = searchCount(nextName);
        if (count < 1 || deskRoot->getByName("hint-" + nextName))
            continue;
        const std::shared_ptr<VObject> made = makeEntry(nextName, count, 0);
        if (!made)
            return;
        made->move(entry->getX(), entry->getY(), entry->getZ());
        made->setAlpha(0.0f);
        deskRoot->add(made);
        // The two fades overlap: the old entry goes out from 0 to 1000, the new one comes in from
        // 500 to 1500, both at the same spot.
        animate(ENTRY_IN_TIME, ENTRY_IN_DELAY, Tasks{std::make_shared<lumo::vo::effect::Fade>(made, 0.0f, 1.0f)});
        // The objects wake once their entry has been added, so that a find can look it up. The
        // return follows because one finished name frees one place.
        setWaiting(nextName, false);
        return;
    }
}

std::int32_t Play::searchCount(const std::string& name) const
{
    // A name that was never counted gives 0, as does any name before init has made the node.
    return stSearch ? lumo::util::Numeric::saturate<std::int32_t>(stSearch->get(name, 0.0f)) : 0;
}

// --- commands -----------------------------------------------------------------------------------------------------

bool Play::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return false;
    // These commands are the scene screen's and go there whole, ahead of the log line and of the
    // tests for a held item or a lock further down.
    switch (event->getID()) {
    case EVENT_MAP:
    case EVENT_HINT:
    case EVENT_MENU:
    case EVENT_MISSION:
    case EVENT_MISSION_DOWN:
    case EVENT_HOVER:
        return HOPlay::process(event);
    default:
        break;
    }
    Log::debug(this, "LUMO : " + event->toString());
    const std::shared_ptr<lumo::core::Object> source = event->getSource();
    const auto object = std::dynamic_pointer_cast<VHO>(source);
    switch (event->getID()) {
    case EVENT_FOUND:
        // Picking something up needs an empty hand and no lock; otherwise the click is a miss and
        // the object stays to be found.
        if (gameCursor || cursorDemolished)
            missAction();
        else if (object)
            process(object, true);
        return true;
    case EVENT_TO_BAG:
        if (gameCursor || cursorDemolished) {
            missAction();
        } else if (object) {
            addItemToCase(object->name(), true);
            // fly is false because the object goes to the bag and not to its desk entry. Its count
            // on the desk still goes down.
            process(object, false);
        }
        return true;
    case EVENT_BAG_ITEM:
        // A source that is no bag button casts to null, and the call then is the same one that
        // empties the hand in activate. During a lock the hand stays as it is.
        if (!cursorDemolished)
            setGameCursor(std::dynamic_pointer_cast<ho::game::CaseObject>(source));
        return true;
    case EVENT_INTERACTIVE:
        // A held item is no miss by itself here: canActivate compares its name with what the
        // object asks for.
        if (object)
            process(object, true);
        return true;
    case EVENT_LOCK:
    case EVENT_UNLOCK:
        // The counter's own cursor and sound; the lock is this screen's.
        if (clicksCollector)
            clicksCollector->process(event);
        cursorDemolished = event->getID() == EVENT_LOCK;
        return true;
    case ID_HINTS_INC:
        updateHintsCounter(1);
        return true;
    case 0:
    case -1:
        // The screen's closing and quitting; the scene screen's other commands are not this screen's.
        return XMLScreen::process(event); // NOLINT(bugprone-parent-virtual-call)
    default:
        return false;
    }
}

std::optional<std::string> Play::getGameCursor() const
{
    // An empty hand is nullopt and not an empty name. findNextHOI passes the same value to ask
    // whether an object can be used without an item.
    return gameCursor ? std::optional<std::string>(gameCursor->name()) : std::nullopt;
}

void Play::process(const std::shared_ptr<VHO>& object, bool fly)
{
    if (!object->canActivate(getGameCursor())) {
        deactivate(object);
        return;
    }
    startParticles(object, PARTICLES_CLICK);
    // The object parameter must not refer to an element of holist, because the erase moves the
    // elements under such a reference; process(event) passes a pointer of its own. The object
    // leaves the list before its results run, so a hint asked for from then on does not name it.
    std::erase(holist, object);
    object->disable();
    object->setState(2);
    if (object->isSearchable()) {
        const std::string& name = object->name();
        if (fly) {
            // The flight has to start before updateSearchDeskItem below: at a count of 0 that call
            // takes the entry's id away, and the lookup would find nothing.
            const std::shared_ptr<VObject> entry = deskRoot ? deskRoot->getByName("hint-" + name) : nullptr;
            if (entry)
                flyTo(object, entry);
            else
                Log::warning(this, "NO HINT FOR " + name);
        }
        const std::shared_ptr<lumo::game::stats::Value> left = stSearch->get(name);
        // With two objects of a name, the first find lowers 2 to 1 and the entry shows the new
        // count; the second lowers 1 to 0 and the entry gives up its place. stSearch is set
        // because init has run before any object can be clicked.
        left->add(-1.0f);
        updateSearchDeskItem(name, lumo::util::Numeric::saturate<std::int32_t>(left->get()));
        decHoisValue();
    }
    playSound("sound.foundItem");
    rightClick();
    activate(object);
}

void Play::activate(const std::shared_ptr<VHO>& object)
{
    object->commit(true);
    const std::shared_ptr<Stats> bag = HOI1::bag();
    const std::shared_ptr<ho::game::CaseObject> held = gameCursor;
    bool spent = false;
    // A carried count of 1 falls to 0: the item is spent, the bag bar is built again and the hand
    // is emptied at the end. From 3 to 2 the item stays in hand, but a ".once" value above 0 for
    // it calls missAction.
    if (held && bag) {
        const std::shared_ptr<lumo::game::stats::Value> carried = bag->get(held->name());
        carried->add(-1.0f);
        if (carried->get() <= 0.0f) {
            spent = true;
            createCase();
        } else if (bag->get(held->name() + ".once", 0.0f) > 0.0f) {
            missAction();
        }
    }
    const std::vector<std::string> given = ids(object->param("obj.case", "active.object"));
    for (const std::string& name : given) {
        addItemToCase(name, false);
        decHoisValue();
    }
    // One sound, however many items were given.
    if (!given.empty())
        playSound("sound.questItem");

    if (const std::optional<std::string> sound = object->param("sound")) {
        if (const std::shared_ptr<lumo::engine::MediaPlayer> sounds = player())
            sounds->play(*sound);
    }
    if (const std::optional<std::string> text = object->param("fire.talk", "onactivate.talk"))
        showTalk(*text);
    if (const std::optional<std::string> speech = object->param("fire.speech", "onactivate.speech"))
        HOI1::openSpeech(*speech, nullptr);
    if (const std::optional<std::string> hintText = object->param("fire.hint"))
        showHint(*hintText);

    if (object->params() && object->params()->get("inc.task", false)) {
        Log::warning(this, "VHO(" + object->name() + ") inc.task USED!");
        if (const std::shared_ptr<Stats> root = HOI1::game()) {
            // Only the stored number moves on. The members task and stTask keep what init read, so
            // the screen goes on with the old task until the next init.
            const std::shared_ptr<lumo::game::stats::Value> value = root->get("task");
            const float old = value->get();
            value->add(1.0f);
            Log::debug(this, "INC : task=" + lumo::util::FloatFormat::toString(old) + " -> " +
                                 lumo::util::FloatFormat::toString(value->get()));
        }
    }
    // The hand is emptied after the results have run; up to here getGameCursor still names the
    // item that was used.
    if (spent)
        setGameCursor(nullptr);
}

void Play::deactivate(const std::shared_ptr<VHO>& object)
{
    // Neither holist nor stSearch is touched on this path, so the object is still to be done and
    // the location does not count as finished.
    object->deactivate();
    missAction();
    if (const std::optional<std::string> text = object->param("miss.talk", "speech"))
        showTalk(*text);
    if (const std::optional<std::string> speech = object->param("miss.speech"))
        HOI1::openSpeech(*speech, nullptr);
    if (const std::optional<std::string> hintText = object->param("miss.hint", "hintName"))
        showHint(*hintText);
}

// --- hints --------------------------------------------------------------------------------------------------------

bool Play::updateHintsCounter(std::int32_t delta)
{
    const std::shared_ptr<Stats> root = HOI1::game();
    if (!root)
        return false;
    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    const std::int32_t most = settings ? settings->get("hints.inc.max", 1) : 1;
    const std::shared_ptr<lumo::game::stats::Value> count = root->get("hint.count");
    const std::int32_t n = lumo::util::Numeric::saturate<std::int32_t>(count->get()) + delta;
    // A change out of range is refused whole, with nothing stored or shown: with a maximum of 3,
    // adding 1 at 3 gives 4 and answers false, as does taking 1 at 0.
    if (n < 0 || n > most)
        return false;
    Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(count->get()) + " -> " + std::to_string(n));
    count->set(static_cast<float>(n));
    showHintCount(n);
    // A recharge already running is left alone, so using a second hint does not cost the progress
    // made towards the next one.
    if (n >= most || !hintTimer || recharging())
        return true;
    const std::shared_ptr<lumo::game::stats::Value> saved = root->get("hints.inc.rate");
    hintTimer->reset();
    hintTimer->start();
    // The saved progress goes in after reset and start, so that neither can overwrite it. It is
    // then cleared, as it serves once: a saved 0.6 starts this recharge at 0.6 and the one after
    // it at 0.
    hintTimer->setRate(saved->get());
    Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(saved->get()) + " -> 0");
    saved->set(0.0f);
    return true;
}

std::shared_ptr<VObject> Play::findNextHOI(bool /*strict*/)
{
    for (const std::shared_ptr<VHO>& object : holist) {
        // Objects whose name waits for a desk place are disabled by setWaiting and so are passed
        // over: the hint keeps to names the desk shows.
        if (object->visible() && object->isSearchable() && object->enabled())
            return object;
    }
    std::vector<std::shared_ptr<ho::game::CaseObject>> bag;
    // The bag's buttons are looked up at the first object that needs an item, as the lookup walks
    // the scene. The flag, and not an empty result, tells that it was done; with an empty bag the
    // walk would otherwise be repeated for each such object.
    bool bagRead = false;
    for (const std::shared_ptr<VHO>& object : holist) {
        if (!object->visible() || !object->enabled())
            continue;
        if (object->canActivate(std::nullopt))
            return object;
        if (!bagRead) {
            if (const std::shared_ptr<VOList> root = getRoot())
                VOList::lookUp<ho::game::CaseObject>(*root, bag);
            bagRead = true;
        }
        // The list's order decides: an object that a bag item fits comes before a later one that
        // needs no item.
        for (const std::shared_ptr<ho::game::CaseObject>& button : bag) {
            if (object->canActivate(button->name()))
                return object;
        }
    }
    return nullptr;
}

void Play::showMissHint()
{
    showHint("hint.lookfor");
}

// --- triggers and debug keys --------------------------------------------------------------------------------------

void Play::runObject(const std::string& id, bool stop)
{
    const std::shared_ptr<VObject> target = getByName(id);
    if (Log::isOn(Log::DEBUG))
        Log::debug(this, (stop ? "STOP : " : "START : ") + id + " : " + textOf(target));
    if (!target)
        return;
    // Done for a stop as well: a stopped object stays on view.
    target->setVisible(true);
    // A list is driven through its timer and returns before the IAnimation test; one without a
    // timer is only made visible.
    if (auto* list = dynamic_cast<lumo::vo::VOAnimationList*>(target.get())) {
        if (const std::shared_ptr<lumo::core::TimerAnimator>& timer = list->getTimer()) {
            if (stop)
                timer->stop();
            else
                timer->start();
        }
        return;
    }
    auto* running = dynamic_cast<ho::game::IAnimation*>(target.get());
    if (running == nullptr)
        return;
    try {
        if (stop)
            running->finish();
        else
            running->start();
    } catch (const lumo::core::UnsupportedOperationException& failure) {
        Log::warning(this, std::string(stop ? "STOP : " : "START : ") + id + " : " + failure.what());
    }
}

bool Play::process(const std::shared_ptr<lumo::game::stats::StatsEvent>& event)
{
    const std::shared_ptr<lumo::xml::Attributes> settings = event ? event->getParams() : nullptr;
    if (!settings)
        return false;
    const lumo::xml::Attributes& p = *settings;
    if (const std::optional<std::string> text = p.get("talk"))
        showTalk(*text);
    if (const std::optional<std::string> name = p.get("hint"))
        showHint(*name);
    // The lists run in a fixed order and the later one wins: an id in both "obj.show" and
    // "obj.hide" ends hidden, while one in "obj.hide" and "obj.start" ends visible, because
    // runObject shows it again.
    for (const std::string& id : ids(p.get("obj.show"))) {
        const std::shared_ptr<VObject> object = getByName(id);
        if (!object)
            continue;
        object->setVisible(true);
        // Only a VHO leaves a "new." mark in the episode's node; the showing of other objects is
        // not recorded here.
        if (dynamic_cast<VHO*>(object.get()) != nullptr) {
            if (const std::shared_ptr<Stats> episodeNode = HOI1::episode())
                episodeNode->get("new." + id)->set(1.0f);
            Log::debug(this, "SHOW : " + id + " : " + textOf(object));
        }
    }
    for (const std::string& id : ids(p.get("obj.hide"))) {
        if (const std::shared_ptr<VObject> object = getByName(id))
            object->hide();
    }
    for (const std::string& id : ids(p.get("obj.kill"))) {
        const std::shared_ptr<VObject> object = getByName(id);
        // An object is removed through the list that holds it. One without a parent, or in a
        // container that is not a list, stays in the scene.
        VObject* parent = object ? object->getVisualParent() : nullptr;
        if (VOList* list = parent != nullptr ? parent->asList() : nullptr)
            list->remove(object);
    }
    for (const std::string& id : ids(p.get("obj.start")))
        runObject(id, false);
    for (const std::string& id : ids(p.get("obj.stop")))
        runObject(id, true);
    for (const std::string& id : ids(p.get("obj.activate"))) {
        const std::shared_ptr<VObject> object = getByName(id);
        Log::debug(this, "ACTIVATE : " + id + " : " + textOf(object));
        if (!object)
            continue;
        object->setVisible(true);
        if (lumo::ivo::IVObject* interactive = object->asInteractive())
            interactive->activate();
    }
    return false;
}

bool Play::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    // The scene screen's debug keys, which open this scene's objects, without its hint key.
    if (event && event->getKeyChar() == u'h')
        return false;
    return HOPlay::process(event);
}

void Play::openAll(bool all)
{
    // A copy: each use takes its object out of the list.
    const std::vector<std::shared_ptr<VHO>> objects = holist;
    for (const std::shared_ptr<VHO>& object : objects) {
        if (!object->visible() || !object->isSearchable())
            continue;
        Log::debug(this, "DEBUG : open next : " + object->name());
        object->activate();
        // Without all, the loop ends after the first object that qualified, not after the first in
        // the list.
        if (!all)
            return;
    }
}

// --- leaving ------------------------------------------------------------------------------------------------------

bool Play::close()
{
    // The flag goes up before any work, so a close that comes in while leaving, or after it, does
    // the plain close alone and the completion is not counted twice.
    if (leaving)
        return XMLScreen::close(); // NOLINT(bugprone-parent-virtual-call): the scene screen's leaving is not ours
    leaving = true;
    if (envSound) {
        envSound->destroy();
        envSound.reset();
    }
    if (holist.empty() && stTask)
        stTask->get("mis." + std::to_string(getLoc()) + ".completed")->add(1.0f);
    if (const std::shared_ptr<Stats> root = HOI1::game()) {
        // Only a recharge under way has progress to keep: a completed timer's rate of 1 would give the next visit
        // its hint at once.
        const float rate = recharging() ? hintTimer->getRate() : 0.0f;
        const std::shared_ptr<lumo::game::stats::Value> saved = root->get("hints.inc.rate");
        Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(saved->get()) + " -> " +
                             lumo::util::FloatFormat::toString(rate));
        saved->set(rate);
        // Saved after the rate has been written, so that the stored tree holds the progress
        // updateHintsCounter picks up on a later visit.
        root->save(true);
    }
    return XMLScreen::close(); // NOLINT(bugprone-parent-virtual-call)
}

} // namespace game::marl::screens
