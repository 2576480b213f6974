#pragma once

#include "lumo/core/Object.h"
#include "lumo/game/stats/StatsHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::game::stats {
class Stats;
class StatsEvent;
} // namespace lumo::game::stats
namespace lumo::screen {
class Screen;
}
namespace lumo::xml {
class Attributes;
}

namespace game::ho::game {

class IScene;

// The current player's progress: the game tree ("stats/game.xml", holding "episode" and "task"), the bag
// ("stats/bag.xml"), the current episode ("ho/episodes/ep" + n + ".xml") and its current task ("ho/tasks/task." +
// number + ".xml"), all read through one resource context whose search path is "game". The class is all static:
// the trees are built on first use and rebuilt by reload when the player changes. Its one instance is the handler
// of every node and turns fired triggers into game actions: task and episode switches, new items, story and
// mini-game screens, and the scene commands of the open scene (an IScene screen).
//
// "task" is a 0-based index into the episode's 1-based task numbers, kept within "task.first" − 1 and
// "task.last" − 1 of the episode. Moving to another episode or task erases the previous node and its stored
// values, so only the current ones keep per-episode state; reload drops the old trees without erasing them.
//
// Threads: the main thread runs the trees (a scene runs the root as a task) while screens built on workers read
// values and switch episode and task. The tree references are replaced and copied under a lock, and switches
// (reload, episode, task) come one at a time; the nodes themselves lock their own single operations.
class HOI1 : public lumo::core::Object, public lumo::game::stats::StatsHandler {
public:
    using Stats = lumo::game::stats::Stats;
    using Params = std::shared_ptr<lumo::xml::Attributes>;
    // Makes the story screen for a story file ("game/speech/" + name + ".xml"), its name and its parameters;
    // none opens nothing.
    using StoryFactory = std::function<std::shared_ptr<lumo::screen::Screen>(
        const std::string& file, const std::string& name, const Params& params)>;
    // Makes the mini-game screen named by a trigger, with the trigger's parameters; none opens nothing.
    using MiniGameFactory =
        std::function<std::shared_ptr<lumo::screen::Screen>(const std::string& name, const Params& params)>;

    HOI1(const HOI1&) = delete;
    HOI1& operator=(const HOI1&) = delete;

    // The handler object of every tree.
    static std::shared_ptr<HOI1> getInstance();

    // --- the trees (null before they exist: the episode and task before their first load) ---

    static std::shared_ptr<Stats> game() { return root(); }
    static std::shared_ptr<Stats> root();
    static std::shared_ptr<Stats> bag();
    static std::shared_ptr<Stats> episode();
    static std::shared_ptr<Stats> task();

    // --- values of the game tree ---

    // The root's number of name, created with 0 when the tree has none; 0 without a root.
    static float get(std::string_view name);
    // Adds 1 to the root's value of name.
    static void inc(std::string_view name);
    static void set(std::string_view name, float number);
    // The root's "episode", at least 1.
    static std::int32_t getEpisode();
    // The root's "task", at least 0; 0 while no episode is loaded.
    static std::int32_t getTask();

    // Whether the episode marks name done (name + ".complete" above 0).
    static bool isComplete(std::string_view name);
    static void setComplete(std::string_view name) { setComplete(name, true); }
    static void setComplete(std::string_view name, bool done);

    // --- switching (save is accepted and has no effect) ---

    // Rebuilds every tree from the files and the current player's stored values, then loads the episode
    // getEpisode and the task getTask. The old trees are dropped as they are, never erased.
    static void reload();
    // Re-reads the stored numbers of the whole tree.
    static void load();
    // Switches to episode n: the old episode is erased with its task and a new node is read; nothing happens
    // when episode n is loaded already.
    static void loadEpisode(std::int32_t n, bool save);
    // Switches to the task at index n, clamped to the episode; "task" becomes the clamped index.
    static void loadTask(std::int32_t n, bool save);
    // Switches to the task file named name; "task" is not changed.
    static void loadTask(const std::string& name, bool save);
    static void load(std::int32_t episodeNumber, std::int32_t taskIndex, bool save);
    // Writes the whole tree to the current player's profile.
    static void save();
    static void Dump(bool recursive);

    // --- screens ---

    // Opens the story screen name above the open screens (modal for input, not for updates, built on a worker),
    // with the default story parameters and every "screen." entry of params over them.
    static void openSpeech(const std::string& name, const Params& params);
    // The story screen the hook makes for file, named name, unopened; null (with a warning) without a hook.
    static std::shared_ptr<lumo::screen::Screen> createStory(const std::string& file, const std::string& name,
                                                             const Params& params);
    // Opens screen above the open screens, modal for input and not for updates.
    static void open(const std::shared_ptr<lumo::screen::Screen>& screen, bool withLoader);
    // The hooks that make story and mini-game screens; null takes a hook away (a request then only warns).
    static void setStoryFactory(StoryFactory factory);
    static void setMiniGameFactory(MiniGameFactory factory);

    // --- the handler object ---

    // The topmost open scene, or null.
    std::shared_ptr<IScene> play() const;
    // Applies a fired trigger: load.episode, load.task and speech; the scene commands when a scene is open; then
    // the topmost screen that handles statistics events may take it, and otherwise the event id decides (5 loads
    // the task named after the trigger, 6 moves "task" on, 8 opens a story, 9 a mini-game). Always true.
    bool process(const std::shared_ptr<lumo::game::stats::StatsEvent>& event) override;

private:
    HOI1() = default;
};

} // namespace game::ho::game
