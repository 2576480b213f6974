#include "game/ho/game/HOI1.h"

#include "game/ho/game/IScene.h"
#include "game/ho/game/VHOI.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/Trigger.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace game::ho::game {

using lumo::core::Log;
using lumo::engine::ScreenManager;
using lumo::game::stats::Stats;
using lumo::game::stats::StatsEvent;
using lumo::util::FloatFormat;
using lumo::util::Numeric;
using lumo::util::StringUtil;
using lumo::xml::Attributes;

namespace {

constexpr const char* resourcePath = "game";
constexpr const char* gameFile = "stats/game.xml";
constexpr const char* bagFile = "stats/bag.xml";

// The four references, copied and replaced together.
struct Trees {
    std::shared_ptr<Stats> root;
    std::shared_ptr<Stats> bag;
    std::shared_ptr<Stats> episode;
    std::shared_ptr<Stats> task;
};

struct State {
    // Reload and the episode and task switches, one at a time. Re-entrant: the first use inside a switch builds
    // the trees on the same thread.
    std::recursive_mutex switching;
    std::atomic<bool> built{false};

    // The references and the hooks; held only to copy or replace them.
    std::mutex refs;
    Trees trees;
    // Moves on, under refs, each time trees is replaced; read without the lock by the threads that remember what
    // they read (Seen).
    std::atomic<std::uint64_t> published{0};
    HOI1::StoryFactory story;
    HOI1::MiniGameFactory miniGame;
};

State& state()
{
    static State shared;
    return shared;
}

template <class T>
T copied(const T& field)
{
    std::lock_guard<std::mutex> guard(state().refs);
    return field;
}

// What this thread last copied of the references, and when: a scene's set-up asks for the task once per item, and
// while nothing was published since, the trees are those it read then, found without the lock. Weak, so that a
// thread that stops asking keeps no dropped tree alive.
struct Seen {
    std::uint64_t at = UINT64_MAX;
    std::weak_ptr<Stats> root;
    std::weak_ptr<Stats> bag;
    std::weak_ptr<Stats> episode;
    std::weak_ptr<Stats> task;
};

std::shared_ptr<Stats> current(std::weak_ptr<Stats> Seen::*seen, std::shared_ptr<Stats> Trees::*tree)
{
    thread_local Seen last;
    State& s = state();
    if (last.at == s.published.load(std::memory_order_acquire)) {
        // Gone only when a switch has dropped it since: the lock then gives the trees now in place.
        if (auto held = (last.*seen).lock())
            return held;
    }
    std::lock_guard<std::mutex> guard(s.refs);
    last.at = s.published.load(std::memory_order_relaxed);
    last.root = s.trees.root;
    last.bag = s.trees.bag;
    last.episode = s.trees.episode;
    last.task = s.trees.task;
    return s.trees.*tree;
}

// A switch works on a copy of the references and puts them in place as it ends, however it ends: readers on other
// threads see the trees before or after a switch, and a file that fails to read still leaves the nodes it
// replaced out of play.
class Publish {
public:
    explicit Publish(const Trees& trees) : trees(trees) {}
    ~Publish()
    {
        std::lock_guard<std::mutex> guard(state().refs);
        state().trees = trees;
        state().published.fetch_add(1, std::memory_order_release);
    }
    Publish(const Publish&) = delete;
    Publish& operator=(const Publish&) = delete;

private:
    const Trees& trees;
};

// The story screens' parameters before a trigger's "screen." entries go over them.
const Attributes& storyDefaults()
{
    static const std::shared_ptr<const Attributes> defaults = [] {
        auto made = std::make_shared<Attributes>();
        made->set("screen.fade.in", std::int32_t{1000});
        made->set("screen.fade.out", std::int32_t{1000});
        made->set("screen.delay", std::int32_t{0});
        return made;
    }();
    return *defaults;
}

// The names of a list between single spaces; an empty name names nothing.
std::vector<std::string> names(std::string_view list)
{
    std::vector<std::string> found = StringUtil::split(list, " ");
    std::erase(found, std::string());
    return found;
}

bool contains(const std::optional<std::string>& file, const std::string& part)
{
    return file && file->find(part) != std::string::npos;
}

// The integer under key, or none when it does not read as one: that step is skipped, the others run.
std::optional<std::int32_t> integer(const Attributes& params, std::string_view key, const std::string& trigger)
{
    try {
        return params.get(key, std::int32_t{0});
    } catch (const lumo::core::NumberFormatException& failure) {
        Log::error(HOI1::getInstance(), "trigger '" + trigger + "': " + std::string(key) + " '" + params.get(key, "") +
                                            "' is not an integer, step skipped");
        return std::nullopt;
    }
}

// --- the steps behind the switches, for a caller that holds the switch lock ---

std::int32_t episodeOf(const Trees& trees)
{
    if (!trees.root)
        return 1;
    return std::max(Numeric::saturate<std::int32_t>(trees.root->get("episode")->get()), 1);
}

std::int32_t taskOf(const Trees& trees)
{
    if (!trees.root || !trees.episode)
        return 0;
    return std::max(Numeric::saturate<std::int32_t>(trees.root->get("task")->get()), 0);
}

void switchEpisode(Trees& trees, std::int32_t n)
{
    const std::string number = std::to_string(n);
    const std::string file = "ho/episodes/ep" + number + ".xml";
    if (!trees.root) {
        Log::warning(HOI1::getInstance(), "no game tree: episode " + number + " not loaded");
        return;
    }
    if (trees.episode && contains(trees.episode->getXmlFile(), file)) {
        Log::debug(trees.episode, "Load episode " + number + " SKIPPED: already loaded");
        return;
    }
    if (trees.episode) {
        trees.episode->erase(true);
        trees.root->removeChild(trees.episode);
    }
    trees.episode = trees.root->createChild();
    // The old task went with the old episode: the next task is read into the new one, even when its file has
    // the same name.
    trees.task = nullptr;
    trees.root->get("episode")->set(static_cast<float>(n));
    trees.episode->load(file);
    Log::debug(trees.episode, "Loaded episode " + number + " SAVED: false");
}

void switchTaskFile(Trees& trees, const std::string& name)
{
    const std::string file = "ho/tasks/" + name + ".xml";
    if (!trees.episode) {
        Log::warning(HOI1::getInstance(), "no episode: task " + name + " not loaded");
        return;
    }
    if (trees.task && contains(trees.task->getXmlFile(), file)) {
        Log::debug(trees.task, "Load task " + name + " SKIPPED: already loaded");
        return;
    }
    if (trees.task) {
        trees.task->erase(true);
        trees.episode->removeChild(trees.task);
    }
    trees.task = trees.episode->createChild();
    trees.task->load(file);
    Log::debug(trees.task, "Loaded task " + name + " SAVED: false");
}

void switchTask(Trees& trees, std::int32_t n)
{
    if (!trees.root || !trees.episode) {
        Log::warning(HOI1::getInstance(), "no episode: task " + std::to_string(n) + " not loaded");
        return;
    }
    const float first = trees.episode->get("task.first")->get() - 1.0f;
    const float last = trees.episode->get("task.last")->get() - 1.0f;
    const std::int32_t c = Numeric::saturate<std::int32_t>(std::min(std::max(static_cast<float>(n), first), last));
    Log::debug(HOI1::getInstance(), "CLAMP TASK : " + std::to_string(n) + " -> " + std::to_string(c));
    trees.root->get("task")->set(static_cast<float>(c));
    // In 64 bits: the clamped index may be the largest int.
    switchTaskFile(trees, "task." + std::to_string(static_cast<std::int64_t>(c) + 1));
}

void rebuild()
{
    State& s = state();
    // Marked first: what asks for the trees meanwhile must not build them again.
    s.built.store(true, std::memory_order_release);
    Log::debug(copied(s.trees.root), "RELOAD");
    Trees fresh;
    fresh.root = std::make_shared<Stats>(HOI1::getInstance(), std::make_shared<lumo::engine::DataRes>(resourcePath));
    fresh.root->load(gameFile);
    fresh.bag = fresh.root->load(bagFile);
    // From here on the new player's trees replace the old ones, also when a file below fails to read.
    const Publish publish(fresh);
    switchEpisode(fresh, episodeOf(fresh));
    switchTask(fresh, taskOf(fresh));
}

void build()
{
    State& s = state();
    if (s.built.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::recursive_mutex> guard(s.switching);
    if (!s.built.load(std::memory_order_acquire))
        rebuild();
}

void sceneCommands(IScene& scene, const Attributes& params)
{
    const auto lastActive = params.get("last.active");
    const auto newActive = params.get("new.active");
    if (const std::shared_ptr<Stats> node = HOI1::bag()) {
        if (lastActive)
            node->get(*lastActive)->add(-1.0f);
        if (newActive)
            node->get("new." + *newActive)->add(1.0f);
    }
    if (lastActive || newActive)
        scene.createCase();

    if (const auto item = params.get("active.object"))
        scene.addItemToCase(*item, false);

    if (const auto object = params.get("interactive.object")) {
        if (const std::shared_ptr<Stats> node = HOI1::task()) {
            node->get("new." + *object)->set(1.0f);
            const auto value = node->get(*object);
            if (value->get() == 0.0f)
                value->set(1.0f);
        }
        scene.showIO(*object);
    }

    const auto hide = params.get("hide.onComplete");
    const auto show = params.get("show.onComplete");
    if (!hide && !show)
        return;
    auto* screen = dynamic_cast<lumo::screen::Screen*>(&scene);
    if (!screen)
        return;
    if (hide) {
        for (const std::string& name : names(*hide)) {
            const std::shared_ptr<lumo::vo::VObject> object = screen->getByName(name);
            if (!object)
                continue;
            if (auto* item = dynamic_cast<VHOI*>(object.get())) {
                HOI1::setComplete(item->name(), true);
                // The copy itself is found under its own key; without it the next set-up brings it back.
                if (const std::shared_ptr<Stats> node = HOI1::episode())
                    node->get(item->completeKey())->set(1.0f);
            }
            object->setVisible(false);
        }
    }
    if (show) {
        for (const std::string& name : names(*show)) {
            if (const std::shared_ptr<lumo::vo::VObject> object = screen->getByName(name))
                object->setVisible(true);
        }
    }
}

} // namespace

std::shared_ptr<HOI1> HOI1::getInstance()
{
    static const std::shared_ptr<HOI1> instance(new HOI1());
    return instance;
}

// --- the trees ---

std::shared_ptr<Stats> HOI1::root()
{
    build();
    return current(&Seen::root, &Trees::root);
}

std::shared_ptr<Stats> HOI1::bag()
{
    build();
    return current(&Seen::bag, &Trees::bag);
}

std::shared_ptr<Stats> HOI1::episode()
{
    build();
    return current(&Seen::episode, &Trees::episode);
}

std::shared_ptr<Stats> HOI1::task()
{
    build();
    return current(&Seen::task, &Trees::task);
}

// --- values of the game tree ---

float HOI1::get(std::string_view name)
{
    const std::shared_ptr<Stats> tree = root();
    return tree ? tree->get(name)->get() : 0.0f;
}

void HOI1::inc(std::string_view name)
{
    const std::shared_ptr<Stats> tree = root();
    if (!tree)
        return;
    const auto value = tree->get(name);
    const float old = value->get();
    Log::debug(getInstance(), "INC : " + std::string(name) + "=" + FloatFormat::toString(old) + " -> " +
                                  FloatFormat::toString(old + 1.0f));
    value->add(1.0f);
}

void HOI1::set(std::string_view name, float number)
{
    const std::shared_ptr<Stats> tree = root();
    if (!tree)
        return;
    const auto value = tree->get(name);
    Log::debug(getInstance(), "SET : " + value->toString() + " -> " + FloatFormat::toString(number));
    value->set(number);
}

std::int32_t HOI1::getEpisode()
{
    build();
    return episodeOf(copied(state().trees));
}

std::int32_t HOI1::getTask()
{
    build();
    return taskOf(copied(state().trees));
}

bool HOI1::isComplete(std::string_view name)
{
    const std::shared_ptr<Stats> node = episode();
    return node && node->get(std::string(name) + ".complete", 0.0f) > 0.0f;
}

void HOI1::setComplete(std::string_view name, bool done)
{
    if (const std::shared_ptr<Stats> node = episode())
        node->get(std::string(name) + ".complete")->set(done ? 1.0f : 0.0f);
}

// --- switching ---

void HOI1::reload()
{
    std::lock_guard<std::recursive_mutex> guard(state().switching);
    rebuild();
}

void HOI1::load()
{
    if (const std::shared_ptr<Stats> tree = root())
        tree->load();
}

void HOI1::loadEpisode(std::int32_t n, bool /*save*/)
{
    build();
    std::lock_guard<std::recursive_mutex> guard(state().switching);
    Trees trees = copied(state().trees);
    const Publish publish(trees);
    switchEpisode(trees, n);
}

void HOI1::loadTask(std::int32_t n, bool /*save*/)
{
    build();
    std::lock_guard<std::recursive_mutex> guard(state().switching);
    Trees trees = copied(state().trees);
    const Publish publish(trees);
    switchTask(trees, n);
}

void HOI1::loadTask(const std::string& name, bool /*save*/)
{
    build();
    std::lock_guard<std::recursive_mutex> guard(state().switching);
    Trees trees = copied(state().trees);
    const Publish publish(trees);
    switchTaskFile(trees, name);
}

void HOI1::load(std::int32_t episodeNumber, std::int32_t taskIndex, bool /*save*/)
{
    build();
    std::lock_guard<std::recursive_mutex> guard(state().switching);
    Trees trees = copied(state().trees);
    const Publish publish(trees);
    switchEpisode(trees, episodeNumber);
    switchTask(trees, taskIndex);
}

void HOI1::save()
{
    if (const std::shared_ptr<Stats> tree = root())
        tree->save(true);
}

void HOI1::Dump(bool recursive)
{
    if (const std::shared_ptr<Stats> tree = root())
        tree->dump(recursive, false);
}

// --- screens ---

void HOI1::openSpeech(const std::string& name, const Params& params)
{
    const std::shared_ptr<Attributes> screenParams = storyDefaults().clone();
    if (params)
        params->getItems("screen.", *screenParams, false);
    const StoryFactory factory = copied(state().story);
    if (!factory) {
        Log::warning(getInstance(), "no story screens: story '" + name + "' not opened");
        return;
    }
    if (const auto screen = factory("game/speech/" + name + ".xml", name, screenParams))
        open(screen, false);
}

std::shared_ptr<lumo::screen::Screen> HOI1::createStory(const std::string& file, const std::string& name,
                                                        const Params& params)
{
    const StoryFactory factory = copied(state().story);
    if (!factory) {
        Log::warning(getInstance(), "no story screens: story '" + name + "' not made");
        return nullptr;
    }
    return factory(file, name, params);
}

void HOI1::open(const std::shared_ptr<lumo::screen::Screen>& screen, bool withLoader)
{
    ScreenManager::SwitchTo(screen, true, false, withLoader);
}

void HOI1::setStoryFactory(StoryFactory factory)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.refs);
    s.story = std::move(factory);
}

void HOI1::setMiniGameFactory(MiniGameFactory factory)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.refs);
    s.miniGame = std::move(factory);
}

// --- the handler object ---

std::shared_ptr<IScene> HOI1::play() const
{
    return ScreenManager::getInstance()->findScreenByClass<IScene>();
}

bool HOI1::process(const std::shared_ptr<StatsEvent>& event)
{
    const auto trigger = event ? event->getTrigger() : nullptr;
    if (!trigger)
        return true; // the trigger is gone, and with it everything the event could ask for
    const Params params = trigger->params();
    const std::string& name = trigger->getName();
    // Made only when they are written: a trigger's text looks up every value it names, at every firing.
    if (Log::isOn(Log::DEBUG)) {
        Log::debug(this, "SE : " + trigger->toString());
        Log::debug(this, "PARAMS : " + params->toString());
    }

    if (params->hasValue("load.episode")) {
        if (const auto n = integer(*params, "load.episode", name))
            loadEpisode(*n, false);
    }
    // After the episode: the clamp takes the new episode's bounds.
    if (params->hasValue("load.task")) {
        if (const auto n = integer(*params, "load.task", name))
            loadTask(*n, false);
    }
    if (const auto speech = params->get("speech"))
        openSpeech(*speech, params);

    if (const std::shared_ptr<IScene> scene = play())
        sceneCommands(*scene, *params);

    const auto manager = ScreenManager::getInstance();
    if (const auto handler = manager->findScreenByClass<lumo::game::stats::StatsHandler>()) {
        if (handler->process(event))
            return true;
    }

    switch (event->getID()) {
    case 5:
        loadTask(name, false);
        if (const std::shared_ptr<Stats> node = task()) {
            for (const std::string& item : names(params->get("newitems", "")))
                node->get("new." + item)->set(1.0f);
        }
        break;
    case 6:
        // The next task's file is read by whoever next loads the task at getTask.
        if (const std::shared_ptr<Stats> tree = root()) {
            const auto value = tree->get("task");
            Log::debug(this, "INC : task=" + FloatFormat::toString(value->get()) + " -> " +
                                 FloatFormat::toString(value->get() + 1.0f));
            value->add(1.0f);
            Log::debug(this, "INC TASK");
        }
        break;
    case 8:
        openSpeech(name, params);
        break;
    case 9: {
        const MiniGameFactory factory = copied(state().miniGame);
        if (!factory) {
            Log::warning(this, "no mini-game screens: mini-game '" + name + "' not opened");
            break;
        }
        if (const auto screen = factory(name, params))
            ScreenManager::SwitchTo(screen, true, false, false);
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace game::ho::game
