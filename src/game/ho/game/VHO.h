#pragma once

#include "lumo/game/stats/Stats.h"
#include "lumo/ivo/VListButton.h"
#include "lumo/util/NameHash.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lumo::game::stats {
class Value;
} // namespace lumo::game::stats
namespace lumo::screen {
class Screen;
}

namespace game::ho::game {

// A scene object of the older scene screen ("hoi", "interactive"): a thing to find and a thing a bag item is used
// on alike. What its use does is written in its own attributes and applied by commit, which a rebuild of the
// scene re-applies for a used object and undoes (rollback) for any other.
//
// Its name is the attribute "sid", else the id's text; its unique number is the string hash of its attributes
// written in name order (name="value", single spaces), so objects of one name defined differently keep their
// used marks (episode[name + "." + number + ".complete"]) apart.
class VHO : public lumo::ivo::VListButton {
public:
    VHO() = default;

    // Every object refuses activation while off; on at start.
    static void Enable(bool on) { enabledAll.store(on); }
    static bool IsEnabled() { return enabledAll.load(); }

    // Off (Enable): deactivate instead, false. Otherwise pressed, its enabled interactive children activated,
    // and its event dispatched at once.
    bool activate() override;
    // Whether it is used with that held item: one of its activators, or none held when it has none.
    bool canActivate(const std::optional<std::string>& item) const;
    // The scene object of a name, as its screen's getByName gives it. Whoever answers keeps it alive while the
    // caller uses it (the set-up's index holds a reference to every object), so a lookup takes none of its own.
    using Finder = std::function<lumo::vo::VObject*(std::string_view name)>;

    // What the check of every object of a scene asks once rather than per object: the progress nodes, the task's
    // values of each name, and the scene's objects by name. Good for one pass over the scene's objects, during
    // which the task gives the same values for a name.
    class SetUp {
    public:
        // The progress nodes as they are now; find (null: each object's screen) answers the names.
        explicit SetUp(Finder find);

    private:
        friend class VHO;
        // task[name] and task["new." + name].
        struct Counts {
            std::shared_ptr<lumo::game::stats::Value> count{};
            std::shared_ptr<lumo::game::stats::Value> fresh{};
        };

        Finder find{};
        // The nodes an episode lookup asks, its node first.
        lumo::game::stats::Stats::LookupPath episode;
        std::shared_ptr<lumo::game::stats::Stats> task{};
        // By the objects' names, views of the names the objects keep (they outlive the pass).
        std::unordered_map<std::string_view, Counts, lumo::util::NameHash::Hasher, std::equal_to<>> byName{};
    };

    // Reads task[name] and task["new." + name]; an unused object is enabled exactly when new and shown while the
    // task asks for it. With apply a used object's results are applied again, any other's undone. Whether used.
    bool checkComplete(bool apply);
    // The same within the check of a whole scene.
    bool checkComplete(bool apply, SetUp& setUp);
    // The results of a use; with count the use itself is recorded (task[name] − 1, the episode's used mark).
    void commit(bool count) { commit(count, nullptr); }
    void commit(bool count, const Finder& find);
    // Undoes commit's shown, enabled and hidden names; the object itself is left alone.
    void rollback() { rollback(nullptr); }
    void rollback(const Finder& find);
    bool isSearchable() const;
    // While the task asks for one or more of its name.
    bool isTarget() const;
    // The same after checkComplete within setUp, from the value it read.
    bool isTarget(const SetUp& setUp) const;
    const std::string& name() const { return sid; }
    void setName(std::string value);
    void setUID(std::int32_t n);
    std::int32_t getUID() const { return uid; }
    // Its attributes as read (the set init was given, kept, not copied); empty before init.
    const std::shared_ptr<lumo::xml::Attributes>& params() const { return attributes; }
    // The attribute, else its fallback.
    std::optional<std::string> param(std::string_view name, std::string_view fallback = {}) const;
    // The episode key of its used mark.
    const std::string& completeKey() const;

    using VListButton::setID;
    // The id as for any object, and the name with it.
    void setID(std::string_view text) override;

    // No keyboard focus and no keys of its own.
    using VListButton::setFocus;
    bool setFocus() override { return false; }
    using VListButton::process;
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

    // The list button's settings, then the attributes (kept), the name and the unique number.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    // each(name) for the names of an attribute list (else of its fallback), split at single spaces.
    template <class F>
    void forEachName(std::string_view name, std::string_view fallback, const F& each) const;
    // task[newKey()] enables it.
    const std::string& newKey() const;
    // The statistics keys follow the name and the unique number; made again when next asked for.
    void updateKeys() const;
    lumo::screen::Screen* screen();
    // commit's results, with the episode given (null: none) and the names found by find (null: the screen's).
    void applyResults(const std::shared_ptr<lumo::game::stats::Stats>& episode, const Finder& find);
    // The episode key of the used mark, written into key.
    void writeCompleteKey(std::string& key) const;
    // The same written into buffer when it fits, as a view of it.
    std::optional<std::string_view> writeCompleteKey(std::array<char, 64>& buffer) const;
    // use(object) with the object of that name through find when there is one, else on holder (then not null);
    // nothing when neither has it.
    template <class Use>
    static void withSceneObject(lumo::screen::Screen* holder, const Finder& find, std::string_view name,
                                const Use& use);

    static std::atomic<bool> enabledAll;

    std::shared_ptr<lumo::game::stats::Value> vNew;
    std::shared_ptr<lumo::game::stats::Value> vCnt;
    std::shared_ptr<lumo::xml::Attributes> attributes;
    std::string sid;
    std::int32_t uid = 0;
    // The keys of the name and number above, while keysCurrent (a cache: made on demand by the const readers).
    mutable std::string completeMark;
    mutable std::string newMark;
    mutable bool keysCurrent = false;
};

} // namespace game::ho::game
