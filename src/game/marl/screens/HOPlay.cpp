#include "game/marl/screens/HOPlay.h"

#include "game/effects/VOSpeech.h"
#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/EnvironmentSound.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/IAnimation.h"
#include "game/ho/game/IVHOI.h"
#include "game/ho/game/PlayCrap.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/ivo/VStateImage.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/vo/VImage.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOList.h"
#include "lumo/vo/VOLocaleString.h"
#include "lumo/vo/VOLocaleText.h"
#include "lumo/vo/ZPoint.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/vo/effect/Fly.h"
#include "lumo/vo/effect/Killer.h"
#include "lumo/vo/effect/Scale.h"
#include "lumo/vo/effect/Shift.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace game::marl::screens {

using lumo::core::Log;
using lumo::game::stats::Stats;
using lumo::vo::VObject;
using lumo::vo::VOList;

namespace {

constexpr std::int32_t FLY_DEPTH = 9999;
constexpr std::int32_t GROW_TIME = 200;
constexpr std::int32_t FLIGHT_TIME = 1000;
constexpr std::int32_t SLOT_OUT_DELAY = 1200;
constexpr std::int32_t SLOT_OUT_TIME = 1000;
constexpr std::int32_t SLOT_IN_DELAY = 1000;
constexpr std::int32_t SLOT_IN_TIME = 100;
constexpr std::int32_t HOVER_TIME = 200;

std::string sceneFile(std::int32_t loc, std::int32_t episode)
{
    return "game/ho/locations/loc" + std::to_string(loc) + "/mission" + std::to_string(episode) + ".xml";
}

// "(n)" while more than one is missing; one copy shows no count.
lumo::vo::VOString::Params countParams(std::int32_t n)
{
    return lumo::vo::VOString::Strings{n > 1 ? "(" + std::to_string(n) + ")" : std::string()};
}

ho::game::IAnimation* animation(const std::shared_ptr<VObject>& object)
{
    return dynamic_cast<ho::game::IAnimation*>(object.get());
}

} // namespace

HOPlay::HOPlay(std::int32_t loc, std::int32_t episode)
    : XMLScreen(sceneFile(loc, episode)), episode(episode), loc(loc), crap(std::make_unique<ho::game::PlayCrap>(*this))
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

    desk = std::dynamic_pointer_cast<VOList>(required("hints"));
    talk = std::dynamic_pointer_cast<effects::VOSpeech>(getByName("sp-frame"));
    initPerson();
    initTask();
}

void HOPlay::initPerson()
{
    const std::string reference = "persone" + std::to_string(episode);
    try {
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

    hideUsedItems();

    std::int32_t mission = stTask ? static_cast<std::int32_t>(stTask->get("mission.id", 0.0f)) : 0;
    if (mission == 0)
        mission = task + 1;
    if (auto* text = dynamic_cast<lumo::vo::VOLocaleText*>(required("mission.task").get()))
        text->setName("game.task" + std::to_string(mission));

    const std::shared_ptr<lumo::engine::DataRes> resources = getDataRes();
    const std::shared_ptr<lumo::xml::Attributes> hint = resources ? resources->getRefData("hoi-hint") : nullptr;
    hintsIsStrings = (hint ? hint->get("class", "image") : std::string("image")) == "localestring";

    vhois.clear();
    for (const Countable& c : countables()) {
        c.item->update();
        if (c.item->isNew())
            vhois.push_back(c.object);
    }

    initHOINames();
    createDesk();
    initVhois();
    initVOs();
    createCase();
    crap->init();

    if (stTask && stTask->get("show.task.done", 0.0f) == 0.0f) {
        showMission(true);
        stTask->get("show.task.done")->set(1.0f);
    }

    std::erase_if(vhois, [](const std::shared_ptr<VObject>& object) {
        auto* item = dynamic_cast<ho::game::IVHOI*>(object.get());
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
    for (const std::shared_ptr<ho::game::IVHOI>& item : items) {
        if (auto object = std::dynamic_pointer_cast<VObject>(item))
            found.push_back(Countable{std::move(object), item.get()});
    }
    return found;
}

void HOPlay::hideUsedItems()
{
    std::vector<Count> seen;
    for (const Countable& c : countables()) {
        if (!numbered) {
            const std::string name = c.item->name();
            auto at = std::find_if(seen.begin(), seen.end(), [&](const Count& s) { return s.name == name; });
            if (at == seen.end()) {
                seen.push_back(Count{name, 0});
                at = seen.end() - 1;
            }
            ++at->left;
            c.item->setUniqueNumber(episode * 1000 + loc * 30 + at->left);
        }
        c.item->checkComplete();
    }
    numbered = true;
}

HOPlay::Count* HOPlay::count(const std::string& name)
{
    const auto at = std::find_if(stHints.begin(), stHints.end(), [&](const Count& c) { return c.name == name; });
    return at == stHints.end() ? nullptr : &*at;
}

void HOPlay::initHOINames()
{
    stHints.clear();
    for (const Countable& c : countables()) {
        if (!c.item->isVHOI() || !c.item->isNew())
            continue;
        if (c.item->checkComplete() || c.item->getCnt() <= 0)
            continue;
        const std::string name = c.item->name();
        if (Count* entry = count(name))
            ++entry->left;
        else
            stHints.push_back(Count{name, 1});
    }
    std::string dump;
    for (const Count& c : stHints)
        dump += " " + c.name + "=" + std::to_string(c.left);
    Log::debug(this, "HINTS :" + dump);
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
            entry->setID(std::string_view("hint-" + value.name));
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
    if (auto* text = dynamic_cast<lumo::vo::VOLocaleString*>(&entry))
        text->set("loc" + std::to_string(loc) + "." + name, countParams(n));
}

void HOPlay::initVhois()
{
    const auto first = static_cast<std::size_t>(std::max(nexti, 0));
    if (first >= stHints.size())
        return;
    // The items grouped by name in one pass, so that a scene of hundreds of items and dozens of names is not
    // walked once per name; each name's items keep their scene order.
    std::unordered_map<std::string, std::vector<VObject*>> byName;
    for (const std::shared_ptr<VObject>& object : vhois) {
        if (auto* item = dynamic_cast<ho::game::IVHOI*>(object.get()))
            byName[item->name()].push_back(object.get());
    }
    for (std::size_t i = first; i < stHints.size(); ++i) {
        const auto named = byName.find(stHints[i].name);
        if (named == byName.end())
            continue;
        for (VObject* object : named->second) {
            Log::debug(this, "DISABLE : " + stHints[i].name);
            if (lumo::ivo::IVObject* interactive = object->asInteractive())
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
    // Exactly a mouse event: wheel events and the like go their own way.
    const lumo::event::Event& received = *event;
    if (typeid(received) != typeid(lumo::event::MouseEvent))
        return XMLScreen::dispatch(event);
    if (event->getID() == lumo::event::MouseEvent::MOUSE_RELEASED)
        return false;
    if (event->getID() == lumo::event::MouseEvent::MOUSE_PRESSED) {
        showTalk(std::nullopt);
        event->setID(lumo::event::MouseEvent::MOUSE_RELEASED);
    }
    const bool taken = XMLScreen::dispatch(event);
    const auto& mouse = static_cast<const lumo::event::MouseEvent&>(*event);
    if (!taken && mouse.getButton() == 1 && mouse.getID() == lumo::event::MouseEvent::MOUSE_RELEASED)
        missAction();
    return taken;
}

bool HOPlay::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return false;
    // Every press passes here: the event's text is made only for a log that writes it.
    if (Log::isOn(Log::DEBUG))
        Log::debug(this, "LUMO : " + event->toString());
    const std::shared_ptr<lumo::core::Object> source = event->getSource();
    switch (event->getID()) {
    case EVENT_FOUND:
        if (isCursorDemolished())
            missAction();
        else if (auto item = std::dynamic_pointer_cast<VObject>(source))
            found(item, true);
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
        if (auto entry = std::dynamic_pointer_cast<VObject>(source))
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
    case EVENT_TO_BAG:
    case EVENT_BAG_ITEM:
    case EVENT_INTERACTIVE:
    case ID_HINTS_INC:
        // The hint, the bag and the interactive objects are not played yet: taken, nothing done.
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

bool HOPlay::process(const std::shared_ptr<lumo::event::KeyEvent>& /*event*/)
{
    return false;
}

bool HOPlay::process(const std::shared_ptr<lumo::game::stats::StatsEvent>& /*event*/)
{
    return false;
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
    if (const std::shared_ptr<Stats> root = ho::game::HOI1::game())
        root->save(true);
    return XMLScreen::close();
}

bool HOPlay::isMissionComplete() const
{
    for (const Countable& c : countables()) {
        if (!c.item->isVHOI())
            continue;
        lumo::ivo::IVObject* interactive = c.object->asInteractive();
        if (c.object->visible() && (interactive == nullptr || interactive->enabled()))
            return true;
    }
    return false;
}

// --- finding ------------------------------------------------------------------------------------------------------

void HOPlay::found(const std::shared_ptr<VObject>& item, bool fly)
{
    auto* counted = dynamic_cast<ho::game::IVHOI*>(item.get());
    if (counted == nullptr)
        return;
    const std::string name = counted->name();
    if (lumo::ivo::IVObject* interactive = item->asInteractive())
        interactive->disable();

    const std::shared_ptr<VObject> entry = desk ? desk->getByName("hint-" + name) : nullptr;
    if (!entry)
        Log::warning(this, "NO HINT FOR " + name);
    std::erase(vhois, item);

    if (VOList* list = item->asList(); list != nullptr && list->size() > 0) {
        if (auto* picture = dynamic_cast<lumo::ivo::VStateImage*>(list->get(0).get()))
            picture->setState(2);
    }

    if (fly) {
        const lumo::vo::ZPoint at = item->getAbsPos();
        if (lumo::core::Object* parent = item->getParent()) {
            if (auto* container = dynamic_cast<lumo::vo::VOContainer*>(parent))
                container->remove(item);
        }
        item->move(at.x, at.y, FLY_DEPTH);
        add(item);
        animate(GROW_TIME, std::make_shared<lumo::vo::effect::Scale>(item, 1.0f, 1.2f));
        if (entry) {
            const lumo::vo::ZPoint centre = entry->getAbsCenter();
            animate(
                FLIGHT_TIME, GROW_TIME,
                Tasks{std::make_shared<lumo::vo::effect::Fade>(item, item->getAlpha(), 0.3f),
                      std::make_shared<lumo::vo::effect::Scale>(item, 1.2f, 0.2f),
                      std::make_shared<lumo::vo::effect::Fly>(item, lumo::vo::ZPoint(centre.x, centre.y, FLY_DEPTH)),
                      std::make_shared<lumo::vo::effect::Killer>(item)});
        }
    }

    std::int32_t n = 0;
    if (Count* left = count(name)) {
        --left->left;
        n = left->left;
    }
    if (entry) {
        if (n < 1) {
            auto next = std::make_shared<lumo::event::LUMOEvent>(entry, EVENT_NEXT_NAME);
            animate(SLOT_OUT_TIME, SLOT_OUT_DELAY, next,
                    Tasks{std::make_shared<lumo::vo::effect::Fade>(entry, entry->getAlpha(), 0.0f)});
        } else if (hintsIsStrings) {
            setEntryCount(*entry, name, n);
        }
    }
    decHoisValue();
    updateDesk();
    playSound("sound.foundItem");
    if (clicksCollector)
        clicksCollector->collect(true);
}

std::optional<std::string> HOPlay::addNextItem(const std::shared_ptr<VObject>& entry)
{
    if (nexti >= static_cast<std::int32_t>(stHints.size()))
        return std::nullopt;
    std::string name = stHints[static_cast<std::size_t>(nexti)].name;
    for (const std::shared_ptr<VObject>& object : vhois) {
        auto* item = dynamic_cast<ho::game::IVHOI*>(object.get());
        if (item == nullptr || item->name() != name)
            continue;
        if (lumo::ivo::IVObject* interactive = object->asInteractive())
            interactive->enable();
    }
    entry->setID(std::string_view("hint-" + name));
    ++nexti;
    return name;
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
    showDesk(getSearchCount() > 0);
}

void HOPlay::decHoisValue()
{
    if (stTask)
        stTask->get("hois." + std::to_string(loc))->add(-1.0f);
}

void HOPlay::missAction()
{
    if (clicksCollector)
        clicksCollector->collect(false);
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
    if (ho::game::IAnimation* effect = animation(shift))
        effect->start();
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

void HOPlay::createCase() {}

void HOPlay::addItemToCase(const std::string& /*name*/, bool /*fly*/) {}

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
