#include "game/marl/screens/HOPlay.h"

#include "game/effects/FadeInReveal.h"
#include "game/effects/ItemFlight.h"
#include "game/effects/MultiShift.h"
#include "game/effects/VOSpeech.h"
#include "game/ho/game/CaseObject.h"
#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/EnvironmentSound.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IAnimation.h"
#include "game/ho/game/IVHOI.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/PlayCrap.h"
#include "game/ho/game/VHOI.h"
#include "game/marl/Game.h"

#include "lumo/core/Application.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/KindTable.h"
#include "lumo/core/Log.h"
#include "lumo/core/ScopeGuard.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/NameHash.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Owners.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VOAnimationList.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/vo/ZPoint.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Hider.h"
#include "lumo/vo/effect/Shift.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string_view>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace game::marl::screens {

using lumo::core::Log;
using lumo::game::stats::Stats;
using lumo::vo::VObject;
using lumo::vo::VOList;

namespace {

constexpr std::int32_t FLY_DEPTH = 9999;
// A particle definition a scene may hold, by name and by the upper-case key the definitions are kept under.
struct Particles {
    std::string name;
    std::string key;
};

const Particles& hintParticles()
{
    static const Particles particles{"hint_prt", lumo::util::Utf8::toUpper("hint_prt")};
    return particles;
}

const Particles& clickParticles()
{
    static const Particles particles{"click_prt", lumo::util::Utf8::toUpper("click_prt")};
    return particles;
}
// A desk entry's id: this and the name it shows.
constexpr const char* ENTRY_PREFIX = "hint-";
constexpr std::int32_t GROW_TIME = 200;
constexpr std::int32_t FLIGHT_TIME = 1000;
// A found item grows to this scale, then flies onto its desk entry fading to FLOWN_ALPHA and shrinking to
// FLOWN_SCALE.
constexpr float FOUND_SCALE = 1.2f;
constexpr float FLOWN_ALPHA = 0.3f;
constexpr float FLOWN_SCALE = 0.2f;
constexpr std::int32_t SLOT_OUT_DELAY = 1200;
constexpr std::int32_t SLOT_OUT_TIME = 1000;
constexpr std::int32_t SLOT_IN_DELAY = 1000;
constexpr std::int32_t SLOT_IN_TIME = 100;
constexpr std::int32_t HOVER_TIME = 200;
constexpr std::int32_t SCREEN_HEIGHT = 600;
constexpr float HELD_ALPHA = 0.3f;
// An item flies into its bag slot in 500 ms; the slot opens half its width from 100 ms on and closes at 500 ms.
constexpr std::int32_t BAG_FLIGHT_TIME = 500;
constexpr std::int32_t BAG_OPEN_DELAY = 100;
constexpr std::int32_t BAG_OPEN_TIME = 400;
constexpr std::int32_t BAG_CLOSE_TIME = 200;

std::string sceneFile(std::int32_t loc, std::int32_t episode)
{
    return "game/ho/locations/loc" + std::to_string(loc) + "/mission" + std::to_string(episode) + ".xml";
}

// "(n)" while more than one is missing; one copy shows no count.
lumo::vo::VOString::Params countParams(std::int32_t n)
{
    if (n <= 1)
        return lumo::vo::VOString::Strings{std::string()};
    std::array<char, 16> text{'('};
    char* end = std::to_chars(text.data() + 1, text.data() + text.size() - 1, n).ptr;
    *end++ = ')';
    return lumo::vo::VOString::Strings{std::string(text.data(), end)};
}

// Where the countable kinds sit in an object, learnt once per class: the set-up and a press ask this of every
// item, and a cast per item costs more than the rest of the question.
using CountableKinds = lumo::core::KindTable<VObject, ho::game::IVHOI>;
using ItemKinds = lumo::core::KindTable<ho::game::IVHOI, VObject, ho::game::VHOI>;
using CaseKinds = lumo::core::KindTable<VObject, ho::game::CaseObject>;
// A found item's picture, its first child, asked at every find.
using PictureKinds = lumo::core::KindTable<VObject, lumo::ivo::VStateImage>;
// A desk entry's text, whose count every find sets.
using EntryKinds = lumo::core::KindTable<VObject, lumo::vo::VOLocaleString>;

ho::game::IVHOI* countable(VObject* object)
{
    return object != nullptr ? std::get<0>(CountableKinds::find(object)) : nullptr;
}

// The hash of the set-up's tables by item name: hundreds of lookups per set-up, of short names.
using ByName = lumo::util::NameHash::Hasher;

// The name an item counts under, as the set-up's tables are asked it: a plain item's own text, other kinds' copy
// kept in other. The set-up asks it of each of hundreds of items, mostly plain ones.
std::string_view nameOf(ho::game::IVHOI& item, const ho::game::VHOI* plain, std::string& other)
{
    if (plain != nullptr)
        return plain->countName();
    other = item.name();
    return other;
}

// The task's readings by name for one pass over a scene's items, hundreds of copies of a few dozen names: a name
// is read once, with the task node of the pass's first reading, and kept under the name's number in the set-up.
// They hold while nothing can have changed the task. An item whose update changed its state may have sent its state
// event, which the screen acts on at once, and the other kinds of countables answer through their own code: after
// either the pass forgets them all.
class TaskReadings {
public:
    explicit TaskReadings(std::size_t names) : readings(names), readIn(names, 0) {}

    // The reading of the name of that number, whose text is text.
    const ho::game::VHOI::TaskCount& of(std::size_t name, std::string_view text)
    {
        if (fresh) {
            task = ho::game::HOI1::task();
            fresh = false;
        }
        if (readIn[name] != round) {
            readings[name] = ho::game::VHOI::read(task.get(), text);
            readIn[name] = round;
        }
        return readings[name];
    }

    void forget()
    {
        ++round;
        fresh = true;
    }

private:
    std::vector<ho::game::VHOI::TaskCount> readings;
    // The round each reading was made in; a reading of an earlier round is forgotten.
    std::vector<std::uint64_t> readIn;
    std::uint64_t round = 1;
    bool fresh = true;
    std::shared_ptr<Stats> task;
};

// A name without an entry on the desk.
constexpr std::size_t NO_ENTRY = std::numeric_limits<std::size_t>::max();

// The visual object an event came from, through the table too: a cast from the root class is dear.
using VisualKinds = lumo::core::KindTable<lumo::core::Object, VObject>;

VObject* visualOf(lumo::core::Object* source)
{
    return source != nullptr ? std::get<0>(VisualKinds::find(source)) : nullptr;
}

ho::game::IAnimation* animation(const std::shared_ptr<VObject>& object)
{
    return dynamic_cast<ho::game::IAnimation*>(object.get());
}

// Animations that cannot be started or ended from outside say so; the scene goes on without them.
void startAnimation(const std::shared_ptr<VObject>& object)
{
    try {
        if (ho::game::IAnimation* running = animation(object))
            running->start();
    } catch (const lumo::core::UnsupportedOperationException&) {}
}

void finishAnimation(const std::shared_ptr<VObject>& object)
{
    try {
        if (ho::game::IAnimation* running = animation(object))
            running->finish();
    } catch (const lumo::core::UnsupportedOperationException&) {}
}

// The ids of a list attribute, split at single spaces, empty ones left out.
std::vector<std::string> ids(const std::optional<std::string>& text)
{
    std::vector<std::string> found;
    if (!text)
        return found;
    for (std::string& id : lumo::util::StringUtil::split(*text, " ")) {
        if (!id.empty())
            found.push_back(std::move(id));
    }
    return found;
}

std::string textOf(const std::shared_ptr<VObject>& object)
{
    return object ? object->toString() : std::string("null");
}

// The objects the start-up asks for before the person joins the tree: each would walk the whole scene, and a scene
// of hundreds of objects may lack some of them.
const std::array<std::int32_t, 7>& startUpIDs()
{
    static const std::array<std::int32_t, 7> ids = [] {
        constexpr std::array names{"hint.progress", "hint.progress.bar", "hint_item", "hint",
                                   "hints",         "sp-frame",          "person"};
        std::array<std::int32_t, names.size()> hashed{};
        for (std::size_t i = 0; i < names.size(); ++i)
            hashed[i] = lumo::util::Utf8::hash(names[i]);
        return hashed;
    }();
    return ids;
}

// What the bar's rebuild and the location's rules look up: the bar and the rules' objects.
std::span<const std::int32_t> rebuildIDs()
{
    static const std::vector<std::int32_t> ids = [] {
        std::vector<std::int32_t> all{lumo::util::Utf8::hash("case")};
        const std::span<const std::int32_t> rules = ho::game::PlayCrap::setUpIDs();
        all.insert(all.end(), rules.begin(), rules.end());
        return all;
    }();
    return ids;
}

// A found item's growth and, with its desk entry, its flight onto the entry's centre at that depth: one task on one
// clock, which every find starts.
std::shared_ptr<effects::ItemFlight> itemFlight(const std::shared_ptr<VObject>& item,
                                                const std::shared_ptr<VObject>& entry, std::int32_t depth)
{
    if (!entry)
        return std::make_shared<effects::ItemFlight>(item, GROW_TIME, FOUND_SCALE);
    const lumo::vo::ZPoint& centre = entry->getAbsCenter();
    return std::make_shared<effects::ItemFlight>(
        item, GROW_TIME, FOUND_SCALE,
        effects::ItemFlight::Landing{lumo::vo::ZPoint(centre.x, centre.y, depth), FLIGHT_TIME, FLOWN_ALPHA,
                                     FLOWN_SCALE});
}

} // namespace

HOPlay::HOPlay(std::int32_t loc, std::int32_t episode)
    : XMLScreen(sceneFile(loc, episode)), episode(episode), loc(loc), crap(std::make_unique<ho::game::PlayCrap>(*this)),
      hoisKey("hois." + std::to_string(loc))
{}

HOPlay::~HOPlay() = default;

bool HOPlay::isCursorDemolished()
{
    return ho::game::ClicksCollector::isLocked();
}

std::string HOPlay::fileName() const
{
    return getInitXML().value_or("");
}

// --- initialisation ---------------------------------------------------------------------------------------------

void HOPlay::init()
{
    XMLScreen::init();
    caseButtons.clear();
    caseButtonsKnown = false;
    if (const std::shared_ptr<Stats> node = ho::game::HOI1::episode())
        node->get("loc")->set(static_cast<float>(loc));
    if (const std::shared_ptr<Stats> root = ho::game::HOI1::game())
        addTask(root);

    // A second init (the host's reload in debug mode) ends the previous ambient sound first.
    if (envSound)
        envSound->destroy();
    envSound = std::make_shared<ho::game::EnvironmentSound>();
    envSound->init(episode, loc);

    // A new visit starts unlocked.
    clicksCollector = std::make_unique<ho::game::ClicksCollector>(*this, ho::game::ClicksCollector::LIFETIME,
                                                                  ho::game::ClicksCollector::COUNT_EVENT,
                                                                  ho::game::ClicksCollector::COUNT_EVENT);
    ho::game::ClicksCollector::setLocked(false);

    {
        // Nothing joins or leaves the tree before the person does, which is the last step to ask for these.
        findForSetUp(startUpIDs());
        const lumo::core::ScopeGuard forget([this] { forgetFound(); });
        initHintTimer(RECHARGE_TIME + RECHARGE_PER_EPISODE * episode);

        desk = std::dynamic_pointer_cast<VOList>(required("hints"));
        talk = std::dynamic_pointer_cast<effects::VOSpeech>(getByName("sp-frame"));
        initPerson();
    }
    initTask();
    checkHoisValue();
}

void HOPlay::initPerson()
{
    const std::string reference = "persone" + std::to_string(episode);
    try {
        // Many scenes have no person: its absence is reported as the factory reports it, without the throw.
        if (const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
            resources && !resources->getRefData(reference)) {
            Log::error(this, lumo::core::NullPointerException("no reference definition " + reference));
            return;
        }
        const std::shared_ptr<VObject> person = lumo::xml::VOFactory::Create(reference, getDataRes());
        const auto holder = std::dynamic_pointer_cast<VOList>(required("person"));
        if (!holder)
            return;
        holder->clear();
        holder->add(person);
    } catch (const lumo::core::RuntimeException& failure) {
        Log::error(this, failure);
    }
}

void HOPlay::initTask()
{
    Log::debug(this, "INIT TASK : " + (stTask ? stTask->toString() : std::string("null")));
    stTask = ho::game::HOI1::task();
    task = ho::game::HOI1::getTask();

    // One walk for the whole set-up: its steps change no countable's place in the scene.
    std::vector<Countable> items = countables();
    const std::size_t names = hideUsedItems(items);
    setGameCursor(nullptr);

    std::int32_t mission = stTask ? static_cast<std::int32_t>(stTask->get("mission.id", 0.0f)) : 0;
    if (mission == 0)
        mission = task + 1;
    if (auto* text = dynamic_cast<lumo::vo::VOLocaleText*>(required("mission.task").get()))
        text->setName("game.task" + std::to_string(mission));

    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    const std::shared_ptr<lumo::xml::Attributes> hint = resources ? resources->getRefData("hoi-hint") : nullptr;
    hintsIsStrings = (hint ? hint->get("class", "image") : std::string("image")) == "localestring";

    vhois.clear();
    // The names of the items in vhois, by their numbers.
    std::vector<std::size_t> vhoiNames;
    TaskReadings readings(names);
    for (const Countable& c : items) {
        if (c.plain == nullptr) {
            c.item->update();
            if (c.item->isNew()) {
                vhois.push_back(c.object);
                vhoiNames.push_back(c.name);
            }
            readings.forget();
            continue;
        }
        const std::int32_t state = c.plain->getState();
        c.plain->update(readings.of(c.name, c.plain->countName()));
        if (c.plain->getState() != state)
            readings.forget();
        if (c.plain->newAtUpdate()) {
            vhois.push_back(c.object);
            vhoiNames.push_back(c.name);
        }
    }
    initInteractiveObjects();

    const std::vector<std::size_t> entries = initHOINames(items, names);
    createDesk();
    initVhois(vhoiNames, entries);
    initVOs();
    {
        // The bar's rebuild and the location's rules ask for objects that most scenes lack, each a walk of the
        // whole scene: one walk finds them all. The rebuild's buttons are checked as they come and go.
        findForSetUp(rebuildIDs());
        const lumo::core::ScopeGuard forget([this] { forgetFound(); });
        createCase();
        crap->init();
    }

    if (stTask && stTask->get("show.task.done", 0.0f) == 0.0f) {
        showMission(true);
        stTask->get("show.task.done")->set(1.0f);
    }

    // The new items are a part of the set-up's countables, in their order: a plain one's check is known already.
    std::size_t at = 0;
    std::erase_if(vhois, [&items, &at](const std::shared_ptr<VObject>& object) {
        while (at < items.size() && items[at].object != object)
            ++at;
        if (at < items.size() && items[at].plain != nullptr && !items[at].complete)
            return false;
        ho::game::IVHOI* item = countable(object.get());
        return item == nullptr || item->checkComplete() || !item->isVHOI();
    });
    updateDesk();
    playMusic();
}

void HOPlay::playMusic()
{
    if (const std::shared_ptr<lumo::engine::MediaPlayer> music = player()) {
        music->kill(false, true);
        if (lumo::engine::Storage::getInstance()) {
            const std::string section = "e" + std::to_string(episode) + "l" + std::to_string(loc);
            if (const std::optional<std::string> track = lumo::engine::Storage::get(section, "track"))
                music->playTrack(*track);
        }
        music->start();
    }
    if (envSound) {
        envSound->resume();
        if (const std::shared_ptr<lumo::engine::MediaPlayer> ambient = envSound->player())
            ambient->start();
    }
}

void HOPlay::updateTask()
{
    Log::debug(this, "UPADATE TASK " + (stTask ? stTask->toString() : std::string("null")) + " --> " +
                         (ho::game::HOI1::task() ? ho::game::HOI1::task()->toString() : std::string("null")));
    initTask();
    checkHoisValue();
}

std::shared_ptr<VObject> HOPlay::getByID(std::int32_t id)
{
    for (std::size_t i = 0; i < setUpIDs.size(); ++i) {
        if (setUpIDs[i] == id)
            return setUpFound[i];
    }
    return XMLScreen::getByID(id);
}

void HOPlay::findForSetUp(std::span<const std::int32_t> ids)
{
    // Found already: the objects stand as they were found.
    if (std::ranges::all_of(ids, [this](std::int32_t id) { return std::ranges::find(setUpIDs, id) != setUpIDs.end(); }))
        return;
    forgetFound();
    const std::shared_ptr<VOList> root = getRoot();
    if (!root)
        return;
    setUpFound.resize(ids.size());
    root->getByIDs(ids, setUpFound);
    setUpIDs.assign(ids.begin(), ids.end());
}

void HOPlay::forgetFound()
{
    setUpIDs.clear();
    setUpFound.clear();
}

void HOPlay::forgetFoundIn(VObject& subtree)
{
    if (setUpIDs.empty())
        return;
    bool holds = false;
    if (VOList* list = subtree.asList()) {
        std::vector<std::shared_ptr<VObject>> found(setUpIDs.size());
        list->getByIDs(setUpIDs, found);
        holds = std::ranges::any_of(found, [](const std::shared_ptr<VObject>& object) { return object != nullptr; });
    } else if (lumo::vo::VOContainer* container = subtree.asContainer()) {
        holds =
            std::ranges::any_of(setUpIDs, [container](std::int32_t id) { return container->getByID(id) != nullptr; });
    } else {
        holds = std::ranges::find(setUpIDs, subtree.getID()) != setUpIDs.end();
    }
    if (holds)
        forgetFound();
}

std::vector<HOPlay::Countable> HOPlay::countables() const
{
    std::vector<Countable> found;
    const std::shared_ptr<VOList> root = getRoot();
    if (!root)
        return found;
    std::vector<std::shared_ptr<ho::game::IVHOI>> items;
    VOList::lookUp<ho::game::IVHOI>(*root, items);
    found.reserve(items.size());
    for (std::shared_ptr<ho::game::IVHOI>& item : items) {
        ho::game::IVHOI* const counted = item.get();
        const auto [object, plain] = ItemKinds::find(counted);
        if (object != nullptr)
            found.push_back(Countable{std::shared_ptr<VObject>(std::move(item), object), counted, plain, false});
    }
    return found;
}

std::size_t HOPlay::hideUsedItems(std::vector<Countable>& items)
{
    // Each name met so far, with its number and its copies: a scene has hundreds of items of dozens of names.
    struct Met {
        std::size_t number = 0;
        std::int32_t copies = 0;
    };
    std::unordered_map<std::string, Met, ByName, std::equal_to<>> seen;
    std::string other;
    // The nodes the plain items are checked against, gathered once for a run of them.
    std::optional<Stats::LookupPath> episodePath;
    for (Countable& c : items) {
        const std::string_view name = nameOf(*c.item, c.plain, other);
        auto at = seen.find(name);
        if (at == seen.end())
            at = seen.try_emplace(std::string(name), Met{seen.size(), 0}).first;
        c.name = at->second.number;
        if (!numbered)
            c.item->setUniqueNumber(episode * 1000 + loc * 30 + ++at->second.copies);
        if (c.plain == nullptr) {
            c.complete = c.item->checkComplete();
            // Other kinds' checks may act: the episode's nodes are gathered again after one.
            episodePath.reset();
            continue;
        }
        if (!episodePath)
            episodePath.emplace(ho::game::HOI1::episode());
        c.complete = c.plain->checkComplete(*episodePath);
    }
    numbered = true;
    // A found copy that left its container is no longer met by a walk of the scene.
    std::erase_if(items, [](const Countable& c) { return c.complete && c.object->getParent() == nullptr; });
    return seen.size();
}

HOPlay::Count* HOPlay::count(const std::string& name)
{
    const auto at = std::find_if(stHints.begin(), stHints.end(), [&](const Count& c) { return c.name == name; });
    return at == stHints.end() ? nullptr : &*at;
}

std::vector<std::size_t> HOPlay::initHOINames(const std::vector<Countable>& items, std::size_t names)
{
    stHints.clear();
    // Where each name's entry stands, by the name's number, so that each copy finds it at once.
    std::vector<std::size_t> entries(names, NO_ENTRY);
    std::string other;
    TaskReadings readings(names);
    for (const Countable& c : items) {
        std::int32_t left = 0;
        if (c.plain != nullptr) {
            // A plain item's mark was read by this set-up already.
            const ho::game::VHOI::TaskCount& reading = readings.of(c.name, c.plain->countName());
            if (!reading.isNew || c.complete)
                continue;
            left = lumo::util::Numeric::saturate<std::int32_t>(reading.count);
        } else {
            // Other kinds check again, as their check may act.
            readings.forget();
            if (!c.item->isVHOI() || !c.item->isNew() || c.item->checkComplete())
                continue;
            left = c.item->getCnt();
        }
        if (left <= 0)
            continue;
        if (std::size_t& entry = entries[c.name]; entry != NO_ENTRY) {
            ++stHints[entry].left;
        } else {
            entry = stHints.size();
            stHints.push_back(Count{std::string(nameOf(*c.item, c.plain, other)), 1});
        }
    }
    if (Log::isOn(Log::DEBUG)) {
        std::string dump;
        for (const Count& c : stHints)
            dump += " " + c.name + "=" + std::to_string(c.left);
        Log::debug(this, "HINTS :" + dump);
    }
    return entries;
}

void HOPlay::createDesk()
{
    Log::debug(this, "DESK : create");
    const std::shared_ptr<lumo::xml::Attributes> params = this->params();
    hintsCount = std::min(params ? params->get("hintsCount", 1) : 1, static_cast<std::int32_t>(stHints.size()));
    Log::debug(this, "values: " + std::to_string(hintsCount));
    nexti = 0;
    if (!desk)
        return;
    desk->clear();
    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    const std::shared_ptr<lumo::xml::Attributes> hint = resources ? resources->getRefData("hoi-hint") : nullptr;
    std::int32_t made = 0;
    while (nexti < static_cast<std::int32_t>(stHints.size()) && made < hintsCount) {
        const Count& value = stHints[static_cast<std::size_t>(nexti)];
        ++nexti;
        if (value.left <= 0)
            continue;
        try {
            if (!hint)
                throw lumo::core::NullPointerException("no reference definition 'hoi-hint'");
            const std::shared_ptr<lumo::xml::Attributes> entryTemplate = hint->clone();
            entryTemplate->set("name", "loc" + std::to_string(loc) + "." + value.name);
            if (const auto slot = resources->getRefData("h" + std::to_string(made + 1)))
                entryTemplate->putAll(*slot);
            const std::shared_ptr<lumo::xml::Attributes> own = resources->getRefData(value.name);
            if (own)
                entryTemplate->set("src", own->get("src", ""));
            const std::shared_ptr<VObject> entry = lumo::xml::VOFactory::Create(entryTemplate, resources);
            entry->setID(std::string_view(ENTRY_PREFIX + value.name));
            ++made;
            desk->add(entry);
            if (dynamic_cast<lumo::vo::VOLocaleString*>(entry.get()) != nullptr)
                setEntryCount(*entry, value.name, value.left);
            else if (own && dynamic_cast<lumo::vo::VImage*>(entry.get()) != nullptr)
                entry->init(own, resources);
        } catch (const lumo::core::RuntimeException& failure) {
            Log::error(this, failure);
        }
    }
}

void HOPlay::setEntryCount(VObject& entry, const std::string& name, std::int32_t n)
{
    auto* text = std::get<0>(EntryKinds::find(&entry));
    if (text == nullptr)
        return;
    // A find changes only the count of the name an entry shows: its string's name is given again only when it
    // differs, since the entry is told of a new name or new parameters alike and fetches its string once.
    std::array<char, 16> written{'l', 'o', 'c'};
    char* end = std::to_chars(written.data() + 3, written.data() + written.size() - 1, loc).ptr;
    *end++ = '.';
    const std::string_view prefix(written.data(), static_cast<std::size_t>(end - written.data()));
    const std::optional<std::string>& shown = text->getName();
    if (shown && shown->size() == prefix.size() + name.size() && shown->starts_with(prefix) && shown->ends_with(name))
        text->setParams(countParams(n));
    else
        text->set(std::string(prefix) + name, countParams(n));
}

void HOPlay::initVhois(const std::vector<std::size_t>& names, const std::vector<std::size_t>& entries)
{
    const auto first = static_cast<std::size_t>(std::max(nexti, 0));
    if (first >= stHints.size())
        return;
    // The items grouped by the entry of their name in one pass, so that a scene of hundreds of items and dozens of
    // names is not walked once per name; each name's items keep their scene order. Each item's entry, then the
    // items placed by entry (a counting sort into one block).
    std::vector<std::size_t> before(stHints.size() - first + 1, 0);
    std::vector<std::pair<std::size_t, VObject*>> grouped;
    grouped.reserve(vhois.size());
    for (std::size_t v = 0; v < vhois.size(); ++v) {
        const std::size_t entry = entries[names[v]];
        if (entry == NO_ENTRY || entry < first)
            continue;
        grouped.emplace_back(entry - first, vhois[v].get());
        ++before[entry - first + 1];
    }
    for (std::size_t e = 1; e < before.size(); ++e)
        before[e] += before[e - 1];
    std::vector<VObject*> byEntry(grouped.size(), nullptr);
    for (const auto& [entry, object] : grouped)
        byEntry[before[entry]++] = object;
    // A name has one entry: its items are with the first.
    const bool traced = Log::isOn(Log::DEBUG);
    std::size_t at = 0;
    for (std::size_t i = first; i < stHints.size(); ++i) {
        // before[e] now ends entry e's items.
        for (const std::size_t end = before[i - first]; at < end; ++at) {
            if (traced)
                Log::debug(this, "DISABLE : " + stHints[i].name);
            if (lumo::ivo::IVObject* interactive = byEntry[at]->asInteractive())
                interactive->disable();
        }
    }
}

void HOPlay::initVOs()
{
    const std::shared_ptr<VOList> root = getRoot();
    if (!root)
        return;
    static constexpr std::string_view prefix = "vo.show.";
    for (const std::shared_ptr<Stats>& node : {ho::game::HOI1::task(), ho::game::HOI1::episode()}) {
        if (!node)
            continue;
        for (const std::shared_ptr<lumo::game::stats::Value>& value : node->getValues()) {
            const std::string& name = value->getName();
            if (!name.starts_with(prefix))
                continue;
            const std::string id = name.substr(prefix.size());
            const float shown = value->get();
            Log::debug(this, "SET visibility " + id + "=" + std::to_string(shown));
            std::vector<std::shared_ptr<VObject>> objects;
            VOList::lookUp(*root, id, objects);
            for (const std::shared_ptr<VObject>& object : objects) {
                Log::debug(this, (shown > 0.0f ? "SHOW : " : "HIDE : ") + object->toString());
                object->setVisible(shown > 0.0f);
            }
        }
    }
}

// --- the frame ----------------------------------------------------------------------------------------------------

void HOPlay::start()
{
    XMLScreen::start();
    updateDesk();
}

bool HOPlay::update(std::int64_t dt)
{
    const bool result = XMLScreen::update(dt);
    if (envSound)
        envSound->update(dt);
    if (clicksCollector)
        clicksCollector->update(dt);
    return result;
}

void HOPlay::pause(bool /*withPlayer*/) {}

void HOPlay::resume() {}

bool HOPlay::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event)
        return false;
    // Exactly a mouse event: wheel events and the like go their own way. The kind is asked first: the engine
    // events a press sends up from its item need no comparison of type names.
    const lumo::event::Event& received = *event;
    if (!received.isMouseEvent() || typeid(received) != typeid(lumo::event::MouseEvent))
        return XMLScreen::dispatch(event);
    if (event->getID() == lumo::event::MouseEvent::MOUSE_RELEASED)
        return false;
    if (event->getID() == lumo::event::MouseEvent::MOUSE_PRESSED) {
        showTalk(std::nullopt);
        event->setID(lumo::event::MouseEvent::MOUSE_RELEASED);
    }
    const std::int32_t missesBefore = misses;
    const bool taken = XMLScreen::dispatch(event);
    const auto& mouse = static_cast<const lumo::event::MouseEvent&>(*event);
    // An object that refused the click has counted it already: one press is one wrong click at most.
    if (!taken && misses == missesBefore && mouse.getButton() == 1 &&
        mouse.getID() == lumo::event::MouseEvent::MOUSE_RELEASED) {
        missAction();
        if (!findNextHOI(false))
            showMissHint();
    }
    return taken;
}

bool HOPlay::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return false;
    // Every press passes here: the event's text is made only for a log that writes it.
    if (Log::isOn(Log::DEBUG))
        Log::debug(this, "LUMO : " + event->toString());
    std::shared_ptr<lumo::core::Object> source = event->getSource();
    switch (event->getID()) {
    case EVENT_FOUND:
        if (isCursorDemolished() || GameCursor())
            missAction();
        else if (VObject* visual = visualOf(source.get()))
            found(std::shared_ptr<VObject>(std::move(source), visual), true);
        return true;
    case EVENT_MAP: {
        playSound("sound.btnClick");
        const std::shared_ptr<lumo::screen::Screen> map = lumo::engine::ScreenManager::Create(MAP_SCREEN);
        if (map) {
            close();
            switchTo(map, false, true);
        }
        return true;
    }
    case EVENT_NEXT_NAME:
        // A slot that a task set-up took off the desk while it faded out brings no name: the set-up's own slots
        // carry the names on from where the new desk stands.
        if (auto entry = std::dynamic_pointer_cast<VObject>(source); entry && entry->getParent() == desk.get())
            updateSearchItem(entry, addNextItem(entry));
        return true;
    case EVENT_MENU: {
        playSound("sound.btnClick");
        // Modal for input only: the scene runs on beneath the menu.
        if (const auto menu = lumo::engine::ScreenManager::Create(MENU_SCREEN))
            switchTo(menu, true, false, false);
        return true;
    }
    case EVENT_MISSION:
        if (const auto* toggle = dynamic_cast<const lumo::vo::VCheckBox*>(source.get()))
            showMission(toggle->getValue());
        return true;
    case EVENT_MISSION_DOWN:
        showMission(false);
        return true;
    case EVENT_HOVER:
        hover(source);
        return true;
    case EVENT_HINT:
        hint();
        return true;
    case EVENT_TO_BAG:
        if (isCursorDemolished() || GameCursor()) {
            missAction();
        } else if (auto item = std::dynamic_pointer_cast<VObject>(source)) {
            if (const ho::game::IVHOI* counted = countable(item.get())) {
                addItemToCase(counted->name(), true);
                found(item, false);
            }
        }
        return true;
    case EVENT_BAG_ITEM:
        if (!isCursorDemolished())
            setGameCursor(std::dynamic_pointer_cast<ho::game::CaseObject>(source));
        return true;
    case EVENT_INTERACTIVE:
        if (auto object = std::dynamic_pointer_cast<ho::game::InteractiveObject>(source))
            process(object);
        return true;
    case ID_HINTS_INC:
        updateHintsCounter(1);
        return true;
    default:
        break;
    }
    // The lock's own events: the cursor, the sound and the lock flag.
    if (clicksCollector && clicksCollector->process(event))
        return true;
    if (crap->process(event))
        return true;
    return XMLScreen::process(event);
}

void HOPlay::hover(const std::shared_ptr<lumo::core::Object>& source)
{
    const auto button = std::dynamic_pointer_cast<VObject>(source);
    lumo::ivo::IVObject* interactive = button ? button->asInteractive() : nullptr;
    if (interactive == nullptr)
        return;
    std::int32_t direction = 0;
    if (interactive->getState() == lumo::ivo::Stateable::State::HIGLIGHTED)
        direction = -1;
    else if (interactive->getState() == lumo::ivo::Stateable::State::ACTIVE)
        direction = 1;
    if (direction == 0)
        return;
    const auto dx = static_cast<std::int32_t>(static_cast<float>(direction * button->getWidth()) * 0.25f);
    animate(HOVER_TIME, std::make_shared<lumo::vo::effect::Shift>(button, dx, 0, 0));
    playSound("sound.btnHover");
}

bool HOPlay::close()
{
    if (leaving)
        return XMLScreen::close();
    leaving = true;
    showTalk(std::nullopt);
    if (envSound) {
        envSound->destroy();
        envSound.reset();
    }
    if (!isMissionComplete() && stTask)
        stTask->get("mis." + std::to_string(loc) + ".completed")->add(1.0f);
    if (const std::shared_ptr<Stats> root = ho::game::HOI1::game()) {
        // Only a recharge under way has progress to keep: a completed timer's rate of 1 would give the next
        // scene its hint at once.
        const float rate = recharging() ? hintTimer->getRate() : 0.0f;
        const std::shared_ptr<lumo::game::stats::Value> saved = root->get("hints.inc.rate");
        Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(saved->get()) + " -> " +
                             lumo::util::FloatFormat::toString(rate));
        saved->set(rate);
        root->save(true);
    }
    return XMLScreen::close();
}

bool HOPlay::isMissionComplete() const
{
    // Hidden items and interactive objects alike: either kind left usable is something left to do.
    for (const Countable& c : countables()) {
        lumo::ivo::IVObject* interactive = c.object->asInteractive();
        if (c.object->visible() && (interactive == nullptr || interactive->enabled()))
            return true;
    }
    return false;
}

// --- finding ------------------------------------------------------------------------------------------------------

void HOPlay::found(const std::shared_ptr<VObject>& item, bool fly)
{
    auto* counted = countable(item.get());
    if (counted == nullptr)
        return;
    const std::string name = counted->name();
    if (lumo::ivo::IVObject* interactive = item->asInteractive())
        interactive->disable();

    const std::shared_ptr<VObject> entry = deskEntry(name);
    if (!entry)
        Log::warning(this, "NO HINT FOR " + name);
    startParticles(item, PARTICLES_CLICK);
    // It leaves the new items when they are next walked: a search of hundreds of them for it at every find would
    // cost more than the rest of the find's bookkeeping.
    foundItems.push_back(item);

    if (VOList* list = item->asList(); list != nullptr && list->size() > 0) {
        const std::shared_ptr<VObject> first = list->get(0);
        if (auto* picture = first ? std::get<0>(PictureKinds::find(first.get())) : nullptr)
            picture->setState(2);
    }

    if (fly)
        flyTo(item, entry);

    countOff(name, entry);
    decHoisValue();
    updateDesk();
    playSound("sound.foundItem");
    if (clicksCollector)
        clicksCollector->collect(true);
}

void HOPlay::flyTo(const std::shared_ptr<VObject>& item, const std::shared_ptr<VObject>& entry)
{
    const lumo::vo::ZPoint at = item->getAbsPos();
    if (lumo::core::Object* parent = item->getParent()) {
        // A visual parent knows its kind without a cast.
        VObject* visual = item->getVisualParent();
        lumo::vo::VOContainer* container = visual != nullptr && static_cast<lumo::core::Object*>(visual) == parent
                                               ? visual->asContainer()
                                               : dynamic_cast<lumo::vo::VOContainer*>(parent);
        if (container != nullptr)
            container->remove(item);
    }
    item->move(at.x, at.y, FLY_DEPTH);
    add(item);
    const auto flight = itemFlight(item, entry, FLY_DEPTH);
    addTask(flight);
    flight->start();
}

void HOPlay::countOff(const std::string& name, const std::shared_ptr<VObject>& entry)
{
    std::int32_t n = 0;
    if (Count* left = count(name)) {
        --left->left;
        n = left->left;
    }
    if (!entry)
        return;
    if (n < 1) {
        auto next = std::make_shared<lumo::event::LUMOEvent>(entry, EVENT_NEXT_NAME);
        animate(SLOT_OUT_TIME, SLOT_OUT_DELAY, next,
                Tasks{std::make_shared<lumo::vo::effect::Fade>(entry, entry->getAlpha(), 0.0f)});
    } else if (hintsIsStrings) {
        setEntryCount(*entry, name, n);
    }
}

std::optional<std::string> HOPlay::addNextItem(const std::shared_ptr<VObject>& entry)
{
    if (nexti >= static_cast<std::int32_t>(stHints.size()))
        return std::nullopt;
    std::string name = stHints[static_cast<std::size_t>(nexti)].name;
    dropFoundItems();
    for (const std::shared_ptr<VObject>& object : vhois) {
        auto* item = countable(object.get());
        if (item == nullptr || item->name() != name)
            continue;
        if (lumo::ivo::IVObject* interactive = object->asInteractive())
            interactive->enable();
    }
    entry->setID(std::string_view(ENTRY_PREFIX + name));
    ++nexti;
    return name;
}

void HOPlay::dropFoundItems()
{
    if (foundItems.empty())
        return;
    std::erase_if(vhois, [this](const std::shared_ptr<VObject>& object) {
        return std::ranges::find(foundItems, object) != foundItems.end();
    });
    foundItems.clear();
}

std::shared_ptr<VObject> HOPlay::deskEntry(const std::string& name)
{
    if (!desk)
        return nullptr;
    // The id of "hint-" + name, hashed on from the prefix's hash without the two put together; a name that
    // starts inside a character would hash differently in pieces.
    static const std::int32_t prefix = lumo::util::Utf8::hash(ENTRY_PREFIX);
    if (!name.empty() && (static_cast<unsigned char>(name.front()) & 0xC0U) == 0x80U)
        return desk->getByName(ENTRY_PREFIX + name);
    return desk->getByID(lumo::util::Utf8::hash(name, prefix));
}

void HOPlay::updateSearchItem(const std::shared_ptr<VObject>& entry, const std::optional<std::string>& name)
{
    if (!name)
        return;
    const Count* left = count(*name);
    if (left == nullptr || left->left <= 0)
        return;
    if (dynamic_cast<lumo::vo::VOLocaleString*>(entry.get()) != nullptr) {
        setEntryCount(*entry, *name, left->left);
    } else if (dynamic_cast<lumo::vo::VImage*>(entry.get()) != nullptr) {
        const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
        if (const auto own = resources ? resources->getRefData(*name) : nullptr)
            entry->init(own, resources);
    }
    animate(SLOT_IN_TIME, SLOT_IN_DELAY,
            Tasks{std::make_shared<lumo::vo::effect::Fade>(entry, entry->getAlpha(), 1.0f)});
}

std::int32_t HOPlay::getSearchCount() const
{
    // Asked at every find: the lines are made only for a log that writes them.
    const bool traced = Log::isOn(Log::DEBUG);
    std::int32_t total = 0;
    for (std::size_t i = 0; i < stHints.size(); ++i) {
        if (traced)
            Log::debug(this, "hint (" + std::to_string(i) + "): " + std::to_string(stHints[i].left));
        total += std::max(stHints[i].left, 0);
    }
    if (traced)
        Log::debug(this, "HINTS: " + std::to_string(total));
    return total;
}

void HOPlay::updateDesk()
{
    // Every find asks: without a log to trace the sum into, the first name with copies left settles it.
    if (Log::isOn(Log::DEBUG)) {
        showDesk(getSearchCount() > 0);
        return;
    }
    showDesk(std::any_of(stHints.begin(), stHints.end(), [](const Count& c) { return c.left > 0; }));
}

void HOPlay::checkHoisValue()
{
    hoisChecked = stTask;
    hois = stTask ? stTask->lookup(hoisName()) : nullptr;
}

void HOPlay::decHoisValue()
{
    if (!stTask)
        return;
    // The set-up looked the counter up in the whole tree: while the task node is the one it asked, a value it
    // found (still in a node) is the one, and with none the counter is made in the task node, where a lookup from
    // here would make it, after only its own table and stored numbers. Only the first find pays for that. The node
    // is told by its owner (stTask holds it alive).
    if (!lumo::util::Owners::same(hoisChecked, stTask)) {
        hois = stTask->get(hoisName());
        hoisChecked = stTask;
    } else if (!hois || !hois->getStats()) {
        hois = stTask->add(hoisName());
    }
    hois->add(-1.0f);
}

void HOPlay::missAction()
{
    ++misses;
    if (clicksCollector)
        clicksCollector->collect(false);
    setGameCursor(nullptr);
}

void HOPlay::rightClick()
{
    if (clicksCollector)
        clicksCollector->collect(true);
}

// --- panels -------------------------------------------------------------------------------------------------------

void HOPlay::showTalk(const std::optional<std::string>& text)
{
    // Every press asks, so the bubble is looked up in the tree only while one may be there.
    if (std::shared_ptr<effects::VOSpeech> shown = talk.lock(); shown && !shown->deleted()) {
        // The bubble leaves under no name, so the next one is the one found, and goes once its shrink is over.
        shown->setID(0);
        shown->setAutokill(true);
        shown->hideEndFinish(false);
    }
    talk.reset();
    if (!text)
        return;
    try {
        const std::shared_ptr<VObject> made = lumo::xml::VOFactory::Create("sp-p-dialog", getDataRes());
        auto bubble = std::dynamic_pointer_cast<effects::VOSpeech>(made);
        if (!bubble)
            return;
        bubble->setName(*text);
        if (auto* line = dynamic_cast<lumo::vo::VOLocaleText*>(bubble->getByName("sp-text").get()))
            line->setName(*text);
        bubble->setID(std::string_view("sp-frame"));
        add(bubble);
        talk = bubble;
    } catch (const lumo::core::RuntimeException& failure) {
        Log::error(this, failure);
    }
}

void HOPlay::showMission(bool up)
{
    if (up == missUp)
        return;
    if (ho::game::IAnimation* effect = animation(required(up ? "miss-up" : "miss-dn")))
        effect->start();
    missUp = up;
    if (!checkMissionUpDown)
        checkMissionUpDown = std::dynamic_pointer_cast<lumo::vo::VCheckBox>(required("miss-up-down"));
    if (up) {
        std::shared_ptr<lumo::core::Object> toggle = checkMissionUpDown;
        if (!toggle)
            toggle = shared_from_this();
        schedule(MISSION_TIME, std::make_shared<lumo::event::LUMOEvent>(toggle, EVENT_MISSION_DOWN));
    }
    if (checkMissionUpDown)
        checkMissionUpDown->setValue(up);
    if (up)
        playSound("sound.btnMission");
}

void HOPlay::showDesk(bool up)
{
    if (up == deskUp)
        return;
    if (ho::game::IAnimation* effect = animation(required(up ? "desk-up" : "desk-dn")))
        effect->start();
    deskUp = up;
}

void HOPlay::showHint(const std::string& name)
{
    const std::shared_ptr<VObject> shift = required("shift");
    VOList* list = shift ? shift->asList() : nullptr;
    if (list == nullptr)
        return;
    if (auto* text = dynamic_cast<lumo::vo::VOLocaleString*>(list->getByName("hint.task").get()))
        text->setName(name);
    if (auto* moving = dynamic_cast<effects::MultiShift*>(shift.get()))
        moving->start();
    else
        startAnimation(shift);
}

void HOPlay::showIO(const std::string& name)
{
    const std::shared_ptr<VObject> object = getByName(name);
    if (!object)
        return;
    Log::debug(this, "SHOW : " + name + " : " + object->toString());
    if (lumo::ivo::IVObject* interactive = object->asInteractive())
        interactive->enable();
    object->setVisible(true);
}

// --- hints --------------------------------------------------------------------------------------------------------

void HOPlay::initHintTimer(std::int64_t time)
{
    // A second init (the host's reload) starts over: the clear before it took the old timer and particles away.
    hint_prt.reset();
    click_prt.reset();
    clickParticlesMissing = false;
    hintStr.reset();
    hintBtn.reset();
    Tasks targets;
    if (const std::shared_ptr<VObject> progress = getByName("hint.progress"))
        targets.push_back(std::make_shared<lumo::vo::effect::Hider>(progress, true, false));
    if (const std::shared_ptr<VObject> bar = required("hint.progress.bar")) {
        if (lumo::core::Animated* animated = bar->asAnimated())
            targets.push_back(std::shared_ptr<lumo::core::Animated>(bar, animated));
        else
            Log::warning(this, "scene " + fileName() + ": 'hint.progress.bar' is not animated");
    }
    hintTimer = animate(time, 0, std::make_shared<lumo::event::LUMOEvent>(self(), ID_HINTS_INC, -1), targets);
    hintTimer->setAutokill(false);
    hintTimer->stop();
    updateHintsCounter(0);
}

bool HOPlay::recharging() const
{
    return hintTimer && hintTimer->started() && !hintTimer->finished();
}

bool HOPlay::updateHintsCounter(std::int32_t delta)
{
    const std::shared_ptr<Stats> root = ho::game::HOI1::game();
    if (!root)
        return false;
    const std::shared_ptr<lumo::game::stats::Value> count = root->get("hint.count");
    const std::shared_ptr<lumo::game::stats::Value> saved = root->get("hints.inc.rate");
    const std::int32_t n = lumo::util::Numeric::saturate<std::int32_t>(count->get()) + delta;
    // The lines are only made when debug lines are logged: a recharge comes while the scene runs.
    const bool debug = Log::isOn(Log::DEBUG);
    if (n < 0 || n > MAX_HINTS) {
        if (debug)
            Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(saved->get()) + " -> 0");
        saved->set(0.0f);
        return false;
    }
    if (debug)
        Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(count->get()) + " -> " + std::to_string(n));
    count->set(static_cast<float>(n));
    showHintCount(n);
    if (n == MAX_HINTS || !hintTimer || recharging())
        return true;
    hintTimer->reset();
    hintTimer->start();
    hintTimer->setRate(saved->get());
    if (debug)
        Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(saved->get()) + " -> 0");
    saved->set(0.0f);
    return true;
}

void HOPlay::showHintCount(std::int32_t n)
{
    if (!hintStr)
        hintStr = std::dynamic_pointer_cast<lumo::vo::VOString>(required("hint_item"));
    if (hintStr)
        hintStr->setParams(lumo::vo::VOString::Strings{std::to_string(n)});
    if (!hintBtn)
        hintBtn = required("hint");
    if (lumo::ivo::IVObject* button = hintBtn ? hintBtn->asInteractive() : nullptr)
        button->setEnabled(n > 0);
}

void HOPlay::hint()
{
    if (hint_prt) {
        // One hint at a time: the last one's particles are still on their way.
        if (!hint_prt->finished())
            return;
        remove(hint_prt);
        hint_prt.reset();
    }
    if (const std::shared_ptr<VObject> target = findNextHOI(false)) {
        startParticles(target, PARTICLES_HINT);
        updateHintsCounter(-1);
        playSound("sound.btnHint");
    } else {
        showMissHint();
    }
}

std::shared_ptr<VObject> HOPlay::findNextHOI(bool strict)
{
    const std::shared_ptr<VOList> root = getRoot();
    if (!root)
        return nullptr;
    const auto hiddenParent = [](VObject& object) {
        const VObject* parent = object.getVisualParent();
        return parent != nullptr && !parent->visible();
    };
    const auto usable = [](VObject& object) {
        const lumo::ivo::IVObject* interactive = object.asInteractive();
        return object.visible() && interactive != nullptr && interactive->enabled();
    };

    std::vector<std::shared_ptr<ho::game::VHOI>> items;
    VOList::lookUp<ho::game::VHOI>(*root, items);
    for (const std::shared_ptr<ho::game::VHOI>& item : items) {
        if (strict && hiddenParent(*item))
            continue;
        if (usable(*item))
            return item;
    }

    std::vector<std::shared_ptr<ho::game::InteractiveObject>> objects;
    VOList::lookUp<ho::game::InteractiveObject>(*root, objects);
    std::vector<std::shared_ptr<ho::game::CaseObject>> bag;
    bool bagRead = false;
    for (const std::shared_ptr<ho::game::InteractiveObject>& object : objects) {
        if (!usable(*object))
            continue;
        const auto& cursors = object->getCursors();
        if (strict && (!object->isVHOI() || cursors || hiddenParent(*object)))
            continue;
        if (object->getParams() && object->getParams()->get("no.search", false))
            continue;
        if (!cursors)
            return object;
        if (!bagRead) {
            VOList::lookUp<ho::game::CaseObject>(*root, bag);
            bagRead = true;
        }
        for (const std::shared_ptr<ho::game::CaseObject>& button : bag) {
            if (std::ranges::find(*cursors, button->name()) != cursors->end())
                return object;
        }
    }
    return nullptr;
}

void HOPlay::startParticles(const std::shared_ptr<VObject>& object, std::int32_t kind)
{
    if (!object)
        return;
    if (kind == PARTICLES_HINT) {
        const lumo::vo::ZPoint centre = object->getAbsCenter();
        std::int32_t y = centre.y;
        // The part of a tall background that is on the screen: the lower band until it has scrolled up.
        const bool up = crap->isUp();
        const std::int32_t top = up ? 0 : 50;
        const std::int32_t bottom = up ? 550 : 600;
        if (y < top || y > bottom) {
            if (const std::shared_ptr<VObject> move = getByName("move")) {
                const std::int32_t c = move->getHeight() - SCREEN_HEIGHT;
                crap->moveBG();
                y = up ? y - c : y + c;
            }
        }
        hint_prt = makeParticles(hintParticles().name, hintParticles().key);
        if (!hint_prt)
            return;
        add(hint_prt);
        const std::shared_ptr<VObject> counter = required("hint_item");
        const std::int32_t sx = counter ? counter->getX() : 0;
        const std::int32_t sy = counter ? counter->getY() : 0;
        hint_prt->setController(std::make_shared<HintFlight>(sx, sy, centre.x, y, *this));
        hint_prt->start();
    } else if (kind == PARTICLES_CLICK) {
        if (!click_prt) {
            // A scene without click particles says so once: every find would ask again and warn again.
            if (clickParticlesMissing)
                return;
            click_prt = makeParticles(clickParticles().name, clickParticles().key);
            if (!click_prt) {
                clickParticlesMissing = true;
                return;
            }
            add(click_prt);
        }
        const lumo::vo::ZPoint at = object->getAbsPos();
        const std::int32_t w = object->getWidth();
        const std::int32_t h = object->getHeight();
        click_prt->setEmmiter(at.x, at.y, w, h);
        // The product in 64 bits: a huge object must not overflow into a negative count.
        const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(w) * h / 400, 0,
                                                                          std::numeric_limits<std::int32_t>::max()));
        click_prt->setCapacity(n);
        click_prt->setCount(n);
        click_prt->setSpread(n);
        click_prt->restart();
    }
}

std::shared_ptr<lumo::vo::VOParticles> HOPlay::makeParticles(const std::string& name, std::string_view key)
{
    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    // A scene without the definition gets its warning at once: no failure is made (with its trace) and caught on
    // every press of a scene that has no click particles. The definition is looked for under its key as kept:
    // the name is not put in upper case at every find.
    const std::shared_ptr<lumo::xml::Attributes> definition =
        resources && resources->findRefData(key) != nullptr ? resources->getRefData(name) : nullptr;
    std::shared_ptr<lumo::vo::VOParticles> made;
    if (definition) {
        try {
            made =
                std::dynamic_pointer_cast<lumo::vo::VOParticles>(lumo::xml::VOFactory::Create(definition, resources));
        } catch (const lumo::core::RuntimeException& failure) {
            Log::error(this, failure);
        }
    }
    if (!made && Log::isOn(Log::WARN))
        Log::warning(this, "scene " + fileName() + " has no particles '" + name + "'");
    return made;
}

void HOPlay::HintFlight::update(lumo::vo::VOParticles& particles, float rate)
{
    std::int32_t x = vdx;
    std::int32_t y = vdy;
    if (rate <= 0.8f) {
        // The quotient in float: at 0.8 it is exactly 1, so the truncation lands on the target.
        const double l = rate / 0.8f;
        const double a = 2.0 * std::numbers::pi * l;
        x = lumo::util::Numeric::saturate<std::int32_t>(srcX + l * (std::cos(a) + 3.0) * (vdx - srcX) / 4.0);
        y = lumo::util::Numeric::saturate<std::int32_t>(srcY + l * (std::sin(a) + 4.0 * l) * (vdy - srcY) / 4.0);
    }
    lumo::geom::Rectangle& emitter = particles.getEmmiter();
    emitter.x = x;
    emitter.y = y;
}

void HOPlay::showMissHint()
{
    std::int32_t k = 0;
    if (stTask) {
        const std::string own = "loc." + std::to_string(loc) + ".miss.hint";
        const float value = stTask->get(own, 0.0f) != 0.0f ? stTask->get(own, 0.0f) : stTask->get("miss.hint", 0.0f);
        k = lumo::util::Numeric::saturate<std::int32_t>(value);
    }
    showHint(k < 1 ? std::string("hint.lookfor") : "hint." + std::to_string(k));
    const std::shared_ptr<Stats> root = ho::game::HOI1::game();
    if (!root)
        return;
    const std::shared_ptr<lumo::game::stats::Value> shown = root->get("tut.map");
    if (shown->get() >= 1.0f)
        return;
    startAnimation(required("tut-map"));
    Log::debug(this, "SET : " + lumo::util::FloatFormat::toString(shown->get()) + " -> 1.0");
    shown->set(1.0f);
}

// --- the bag and interactive objects ------------------------------------------------------------------------------

namespace {

// The held item outlives the scene that took it (the next scene's set-up drops it). It is never destroyed, so no
// scene object dies after the engine at exit.
std::shared_ptr<ho::game::CaseObject>& held()
{
    static auto* item = new std::shared_ptr<ho::game::CaseObject>();
    return *item;
}

} // namespace

std::shared_ptr<ho::game::CaseObject>& HOPlay::heldItem()
{
    return held();
}

const std::shared_ptr<ho::game::CaseObject>& HOPlay::heldItem() const
{
    return held();
}

std::shared_ptr<ho::game::CaseObject> HOPlay::GameCursor()
{
    return held();
}

std::optional<std::string> HOPlay::getGameCursor()
{
    const std::shared_ptr<ho::game::CaseObject>& item = held();
    return item ? std::optional<std::string>(item->name()) : std::nullopt;
}

bool HOPlay::isGameCursor(const std::string& name) const
{
    const std::shared_ptr<ho::game::CaseObject>& item = heldItem();
    return item && item->name() == name;
}

void HOPlay::setGameCursor(const std::shared_ptr<ho::game::CaseObject>& item)
{
    std::shared_ptr<ho::game::CaseObject>& holding = heldItem();
    if (holding) {
        if (item && item != holding)
            return;
        holding->setAlpha(1.0f);
        holding.reset();
        setDefaultCursor("defcursor");
        return;
    }
    // Nothing held and nothing to take: the scene's cursor, or the lock's, stays.
    if (!item)
        return;
    holding = item;
    const std::string cursor = "cursor_" + item->name();
    if (const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
        resources && !resources->getRefData(cursor)) {
        const std::shared_ptr<lumo::xml::Attributes> base = resources->getRefData("gamecursor");
        if (!base)
            Log::warning(this, "scene " + fileName() + " has no cursor definition 'gamecursor'");
        const std::shared_ptr<lumo::xml::Attributes> made =
            base ? base->clone() : std::make_shared<lumo::xml::Attributes>();
        if (const std::shared_ptr<lumo::xml::Attributes> picture = resources->getRefData("cursor_I" + item->name()))
            made->addChild(picture);
        resources->setRefData(cursor, made);
    }
    setDefaultCursor(cursor);
    item->setAlpha(HELD_ALPHA);
}

void HOPlay::createCase()
{
    Log::debug(this, "BAG : re-create");
    caseRoot = std::dynamic_pointer_cast<VOList>(required("case"));
    // Buttons are only ever put into the bar's slots: the ones this scene put there are known, and the first rebuild
    // of a build walks the bar (not the whole scene) for the ones its file placed.
    if (caseRoot) {
        if (!caseButtonsKnown) {
            caseButtons.clear();
            VOList::lookUp<ho::game::CaseObject>(*caseRoot, caseButtons);
        }
        for (const std::shared_ptr<ho::game::CaseObject>& button : caseButtons) {
            VObject* slot = button->getVisualParent();
            VOList* list = slot != nullptr ? slot->asList() : nullptr;
            if (list == nullptr) {
                Log::debug(this, "null parent for case item : " + button->toString());
                continue;
            }
            forgetFoundIn(*button);
            list->remove(button);
            slot->hide();
        }
        caseButtons.clear();
        caseButtonsKnown = true;
    }
    caseN = 1;
    const std::shared_ptr<Stats> bag = ho::game::HOI1::bag();
    if (!bag)
        return;
    const std::vector<std::shared_ptr<lumo::game::stats::Value>> values = bag->getValues();
    // Every item of the rebuilt bar fades in at the same time: one task on one timer drives them all, and the
    // bar's slots are gathered in one walk for all of them.
    barFadeIn = std::make_shared<effects::FadeInReveal>();
    barFadeIn->reserve(values.size());
    caseSlots.clear();
    if (caseRoot)
        VOList::lookUp<VOList>(*caseRoot, caseSlots);
    try {
        for (const std::shared_ptr<lumo::game::stats::Value>& value : values) {
            const std::string& name = value->getName();
            if (name.starts_with("new.") || value->get() <= 0.0f)
                continue;
            // The item's "new." value is looked up once: the bar marks the item through the value it tested.
            const std::shared_ptr<lumo::game::stats::Value> shown = bag->lookup("new." + name);
            if (!shown || shown->get() <= 0.0f)
                continue;
            putInCase(name, false, shown);
        }
    } catch (...) {
        barFadeIn.reset();
        caseSlots.clear();
        throw;
    }
    const std::shared_ptr<effects::FadeInReveal> fadeIn = std::move(barFadeIn);
    caseSlots.clear();
    if (!fadeIn->empty())
        animate(BAG_OPEN_TIME, fadeIn);
}

void HOPlay::addItemToCase(const std::string& name, bool fly)
{
    const std::shared_ptr<Stats> bag = ho::game::HOI1::bag();
    putInCase(name, fly, bag ? bag->get("new." + name) : nullptr);
}

void HOPlay::putInCase(const std::string& name, bool fly, const std::shared_ptr<lumo::game::stats::Value>& shown)
{
    if (Log::isOn(Log::DEBUG))
        Log::debug(this, "BAG : add (" + std::to_string(caseN) + ") : '" + name + "'");
    if (shown)
        shown->set(1.0f);

    if (!caseRoot)
        caseRoot = std::dynamic_pointer_cast<VOList>(required("case"));
    const std::shared_ptr<VObject> slot = findSlot(caseN);
    VOList* slotList = slot ? slot->asList() : nullptr;
    if (slotList == nullptr) {
        Log::warning(this, "scene " + fileName() + " has no bag slot 'item" + std::to_string(caseN) + "' for " + name);
        return;
    }
    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    // The item's picture is made from its definition, which also says whether the item goes to the hand.
    const std::shared_ptr<lumo::xml::Attributes> definition = resources ? resources->getRefData(name) : nullptr;
    std::shared_ptr<ho::game::CaseObject> button;
    try {
        const std::shared_ptr<VObject> made = lumo::xml::VOFactory::Create("listbtn", resources);
        ho::game::CaseObject* const kind = made ? std::get<0>(CaseKinds::find(made.get())) : nullptr;
        if (kind == nullptr)
            throw lumo::core::ClassCastException("'listbtn' is no bag button");
        button = std::shared_ptr<ho::game::CaseObject>(made, kind);
        button->setName(name);
        button->add(definition ? lumo::xml::VOFactory::Create(definition, resources)
                               : lumo::xml::VOFactory::Create(name, resources));
    } catch (const lumo::core::RuntimeException& failure) {
        Log::error(this, failure);
        if (!button)
            return;
    }
    button->hide();
    slotList->add(button);
    forgetFoundIn(*button);
    caseButtons.push_back(button);
    slot->hide();

    const std::shared_ptr<VObject> object = fly ? getByName(name) : nullptr;
    lumo::ivo::IVObject* flying = object ? object->asInteractive() : nullptr;
    if (fly && flying == nullptr)
        Log::warning(this, "scene " + fileName() + " has no object '" + name + "' to fly into the bag");
    if (flying != nullptr) {
        // The slot opens by half its width for the flight.
        const std::int32_t half = slot->getWidth() / 2;
        flying->disable();
        flying->setState(2);
        const lumo::vo::ZPoint at = slot->getAbsPos();
        const lumo::vo::ZPoint from = object->getAbsPos();
        const std::int32_t tx = at.x - half + object->getAlignDX() - object->getWidth() / 2;
        const std::int32_t ty = at.y + object->getAlignDY() - object->getHeight() / 2;
        object->move(object->getX(), object->getY(), at.z);
        animate(BAG_FLIGHT_TIME, 0,
                Tasks{std::make_shared<lumo::vo::effect::Shift>(object, tx - from.x, ty - from.y, 0),
                      std::make_shared<lumo::vo::effect::Hider>(object, true, false)});
        animate(BAG_OPEN_TIME, BAG_OPEN_DELAY,
                Tasks{std::make_shared<lumo::vo::effect::Shift>(slot, -half, 0, 0),
                      std::make_shared<lumo::vo::effect::Hider>(slot, true, true),
                      std::make_shared<lumo::vo::effect::Fade>(slot, 0.0f, 1.0f),
                      std::make_shared<lumo::vo::effect::Hider>(button, false, true)});
        animate(BAG_CLOSE_TIME, BAG_FLIGHT_TIME, Tasks{std::make_shared<lumo::vo::effect::Shift>(slot, half, 0, 0)});
        if (Log::isOn(Log::DEBUG))
            Log::debug(this, "BAG : flyed " + name);
    } else {
        if (barFadeIn) {
            barFadeIn->add(slot, button);
        } else {
            const auto fadeIn = std::make_shared<effects::FadeInReveal>();
            fadeIn->add(slot, button);
            animate(BAG_OPEN_TIME, fadeIn);
        }
        if (Log::isOn(Log::DEBUG))
            Log::debug(this, "BAG : added " + name);
    }
    ++caseN;

    if (definition && definition->get("to.hand", false)) {
        Log::debug(this, "BAG : to hand " + name);
        setGameCursor(button);
    }
}

std::shared_ptr<VObject> HOPlay::findSlot(std::int32_t n)
{
    if (!caseRoot)
        return nullptr;
    // The id is the hash of "item" + n, taken without making the text.
    std::array<char, 4 + std::numeric_limits<std::int32_t>::digits10 + 2> text{'i', 't', 'e', 'm'};
    const std::to_chars_result end = std::to_chars(text.data() + 4, text.data() + text.size(), n);
    const std::string_view slotName(text.data(), static_cast<std::size_t>(end.ptr - text.data()));
    const std::int32_t id = lumo::util::Utf8::hash(slotName);
    // The slots are the bar's own lists: looked for there first, without descending into each slot.
    std::vector<std::shared_ptr<VOList>> walked;
    if (!barFadeIn)
        VOList::lookUp<VOList>(*caseRoot, walked);
    for (const std::shared_ptr<VOList>& list : barFadeIn ? caseSlots : walked) {
        if (list->getID() == id)
            return list;
    }
    return caseRoot->getByName(slotName);
}

void HOPlay::initInteractiveObjects()
{
    const std::shared_ptr<VOList> root = getRoot();
    if (!root)
        return;
    std::vector<std::shared_ptr<ho::game::InteractiveObject>> objects;
    VOList::lookUp<ho::game::InteractiveObject>(*root, objects);
    for (const std::shared_ptr<ho::game::InteractiveObject>& object : objects) {
        const lumo::xml::Attributes& params = *object->getParams();
        if (object->checkComplete()) {
            for (const std::string& id : ids(params.get("obj.start"))) {
                const std::shared_ptr<VObject> target = getByName(id);
                if (Log::isOn(Log::DEBUG))
                    Log::debug(this, "FINISH : " + id + " : " + textOf(target));
                if (!target)
                    continue;
                target->setVisible(true);
                if (auto* list = dynamic_cast<lumo::vo::VOAnimationList*>(target.get()))
                    list->finish();
                else
                    finishAnimation(target);
            }
            for (const std::string& id : ids(params.get("hide.oncomplete"))) {
                const std::shared_ptr<VObject> target = getByName(id);
                if (Log::isOn(Log::DEBUG))
                    Log::debug(this, "HIDE : " + id + " : " + textOf(target));
                if (target)
                    target->hide();
            }
        } else {
            for (const std::string& id : ids(params.get("object"))) {
                if (Log::isOn(Log::DEBUG))
                    Log::debug(this, "HIDE objects : " + id + " of " + object->name());
                if (const std::shared_ptr<VObject> target = getByName(id))
                    target->hide();
            }
            for (const std::string& id : ids(params.get("obj.force.show"))) {
                const std::shared_ptr<VObject> target = getByName(id);
                if (Log::isOn(Log::DEBUG))
                    Log::debug(this, "FORCE SHOW : " + id + " : " + textOf(target));
                if (target)
                    target->setVisible(true);
            }
        }
    }
}

void HOPlay::process(const std::shared_ptr<ho::game::InteractiveObject>& object)
{
    if (object->isVHOI())
        foundInteractive(object);
    object->applyToDo();
    const auto each = [&](const ho::game::InteractiveObject::Names& names, auto&& action) {
        if (!names)
            return;
        for (const std::string& id : *names) {
            if (const std::shared_ptr<VObject> target = getByName(id))
                action(target);
        }
    };
    each(object->getObjects(), [](const std::shared_ptr<VObject>& target) {
        startAnimation(target);
        target->setVisible(true);
    });
    each(object->getHideObjectsOnComplete(), [](const std::shared_ptr<VObject>& target) {
        finishAnimation(target);
        target->hide();
    });
    if (const auto& shown = object->getInteractiveObject()) {
        for (const std::string& id : *shown)
            showIO(id);
    }

    if (const std::shared_ptr<ho::game::CaseObject> item = GameCursor()) {
        if (const std::shared_ptr<Stats> bag = ho::game::HOI1::bag()) {
            const std::shared_ptr<lumo::game::stats::Value> carried = bag->get(item->name());
            carried->add(-1.0f);
            if (carried->get() <= 0.0f) {
                createCase();
                setGameCursor(nullptr);
            } else if (bag->get(item->name() + ".once", 0.0f) > 0.0f) {
                missAction();
            }
        }
    }
    if (const auto& given = object->getActiveObject()) {
        for (const std::string& name : *given) {
            addItemToCase(name, false);
            decHoisValue();
        }
    }
    if (object->isIncTask())
        ho::game::HOI1::inc("task");
    if (const std::optional<std::string> started = object->getParams()->get("obj.start")) {
        for (const std::string& id : ids(started))
            startObject(id, false);
    } else if (object->getActiveObject()) {
        playSound("sound.questItem");
    }
    updateDesk();
}

void HOPlay::foundInteractive(const std::shared_ptr<ho::game::InteractiveObject>& object)
{
    const std::string name = object->name();
    const std::shared_ptr<VObject> entry = deskEntry(name);
    startParticles(object, PARTICLES_CLICK);
    std::erase(vhois, std::static_pointer_cast<VObject>(object));
    if (object->getParams()->get("to.search", true)) {
        const auto flight = itemFlight(object, entry, object->getZ());
        addTask(flight);
        flight->start();
    }
    countOff(name, entry);
    if (!object->hasSound())
        playSound("sound.foundItem");
}

void HOPlay::startObject(const std::string& id, bool stop)
{
    const std::shared_ptr<VObject> target = getByName(id);
    if (Log::isOn(Log::DEBUG))
        Log::debug(this, (stop ? "STOP : " : "START : ") + id + " : " + textOf(target));
    if (!target)
        return;
    target->setVisible(true);
    if (auto* list = dynamic_cast<lumo::vo::VOAnimationList*>(target.get())) {
        if (const std::shared_ptr<lumo::core::TimerAnimator>& timer = list->getTimer()) {
            if (stop)
                timer->stop();
            else
                timer->start();
        }
    }
    if (stop)
        finishAnimation(target);
    else
        startAnimation(target);
    if (auto* particles = dynamic_cast<lumo::vo::VOParticles*>(target.get())) {
        if (stop)
            particles->finish();
        else
            particles->restart();
    }
}

// --- triggers and debug keys --------------------------------------------------------------------------------------

bool HOPlay::process(const std::shared_ptr<lumo::game::stats::StatsEvent>& event)
{
    const std::shared_ptr<lumo::xml::Attributes> params = event ? event->getParams() : nullptr;
    if (!params)
        return false;
    const lumo::xml::Attributes& p = *params;
    const std::shared_ptr<lumo::engine::MediaPlayer> music = player();
    if (p.get("sound.stop", false)) {
        if (envSound)
            envSound->stop();
        if (music)
            music->stop();
    }
    if (p.get("sound.pause", false)) {
        if (envSound)
            envSound->pause();
        if (music)
            music->pause();
    }
    if (p.get("sound.resume", false)) {
        if (envSound)
            envSound->resume();
        if (music)
            music->resume();
    }
    if (const std::optional<std::string> text = p.get("talk"))
        showTalk(*text);
    if (const std::optional<std::string> name = p.get("hint"))
        showHint(*name);
    if (p.get("task.update", false))
        updateTask();
    if (const std::optional<std::string> shown = p.get("obj.show")) {
        // Empty ids are looked up too: an object may carry the empty name.
        for (const std::string& id : lumo::util::StringUtil::split(*shown, " ")) {
            const std::shared_ptr<VObject> object = getByName(id);
            if (Log::isOn(Log::DEBUG))
                Log::debug(this, "SHOW : " + id + " : " + textOf(object));
            if (!object)
                continue;
            object->setVisible(true);
            if (auto* item = countable(object.get())) {
                item->setNew(true);
                // New in the task is what makes it clickable: an item disabled by the set-up is enabled now.
                item->update();
            }
        }
    }
    for (const std::string& id : ids(p.get("obj.hide"))) {
        if (const std::shared_ptr<VObject> object = getByName(id))
            object->hide();
    }
    for (const std::string& id : ids(p.get("obj.kill"))) {
        const std::shared_ptr<VObject> object = getByName(id);
        VObject* parent = object ? object->getVisualParent() : nullptr;
        if (VOList* list = parent != nullptr ? parent->asList() : nullptr)
            list->remove(object);
    }
    for (const std::string& id : ids(p.get("obj.start")))
        startObject(id, false);
    for (const std::string& id : ids(p.get("obj.stop")))
        startObject(id, true);
    for (const std::string& id : ids(p.get("obj.activate"))) {
        const std::shared_ptr<VObject> object = getByName(id);
        if (Log::isOn(Log::DEBUG))
            Log::debug(this, "ACTIVATE : " + id + " : " + textOf(object));
        if (!object)
            continue;
        object->setVisible(true);
        if (lumo::ivo::IVObject* interactive = object->asInteractive())
            interactive->activate();
    }
    for (const std::string& name : ids(p.get("sound.start"))) {
        if (Log::isOn(Log::DEBUG))
            Log::debug(this, "SOUND : " + name);
        if (music)
            music->play(name);
    }
    if (const std::optional<std::string> track = p.get("sound.track")) {
        if (music) {
            music->kill(false, true);
            music->playTrack(*track);
        }
        if (lumo::engine::Storage::getInstance())
            lumo::engine::Storage::set("e" + std::to_string(episode) + "l" + std::to_string(loc), "track", *track);
        if (music)
            music->start();
    }
    return false;
}

bool HOPlay::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    if (!event || event->getID() != lumo::event::KeyEvent::KEY_RELEASED)
        return false;
    if (!Game::debugKeys())
        return false;
    switch (event->getKeyChar()) {
    case u'X':
        Log::debug(this, "DEBUG : open all");
        openAll(true);
        return true;
    case u'Z':
        openAll(false);
        return true;
    case u'h':
        Log::debug(this, "DEBUG : +hint");
        if (hintTimer)
            hintTimer->finish();
        return false;
    default:
        return false;
    }
}

void HOPlay::openAll(bool all)
{
    // An object that stays usable after its use (a held item it refuses, "todo" 0, switches that re-arm each
    // other, the lock) would come back for ever: the run ends when one it used comes back.
    std::unordered_set<const VObject*> used;
    while (const std::shared_ptr<VObject> next = findNextHOI(true)) {
        if (!used.insert(next.get()).second) {
            Log::debug(this, "DEBUG : open stops, used again : " + next->toString());
            return;
        }
        const auto* item = countable(next.get());
        Log::debug(this, "DEBUG : open next : " + (item ? item->name() : next->toString()));
        if (lumo::ivo::IVObject* interactive = next->asInteractive())
            interactive->activate();
        if (!all)
            return;
    }
}

// --- helpers ------------------------------------------------------------------------------------------------------

std::shared_ptr<VObject> HOPlay::required(const std::string& name)
{
    std::shared_ptr<VObject> object = getByName(name);
    if (!object)
        Log::warning(this, "scene " + fileName() + " has no object '" + name + "'");
    return object;
}

void HOPlay::playSound(const char* parameter)
{
    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    const std::optional<std::string> sound = settings ? settings->get(parameter) : std::nullopt;
    if (!sound || sound->empty())
        return;
    if (const std::shared_ptr<lumo::engine::MediaPlayer> sounds = player())
        sounds->play(*sound);
}

} // namespace game::marl::screens
