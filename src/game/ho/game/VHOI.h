#pragma once

#include "game/ho/game/IVHOI.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/ivo/VListButton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::game::stats {
class Value;
} // namespace lumo::game::stats

namespace game::ho::game {

// One clickable copy of a thing to find in a scene ("hoi"). Its count lives in the current task (task[name]
// copies still asked for, task["new." + name] active in this task); a click counts it off and marks this copy
// found for the episode (name + unique number + ".complete"), then sends the item's event to the scene. Its
// first child is normally a state image whose state 2 shows the found picture.
//
// The name is the "sid" attribute, else the id's text; an item with neither counts under "null".
class VHOI : public lumo::ivo::VListButton, public IVHOI {
public:
    VHOI() = default;

    // Episode value name + unique number + ".complete" above 0: the item is hidden and leaves its container
    // (true); otherwise false.
    bool checkComplete() override;
    // The same against the nodes a lookup from the current episode node asks, gathered once by a caller that
    // checks many items.
    bool checkComplete(const lumo::game::stats::Stats::LookupPath& episode);
    // The whole part of task[name], 0 without a task.
    std::int32_t getCnt() override;
    void incCnt(std::int32_t n) override;
    bool isNew() override;
    bool isVHOI() override { return true; }
    std::string name() const override;
    virtual void setName(std::optional<std::string> value);
    void setNew(bool isNew) override;
    void setUniqueNumber(std::int32_t number) override;
    std::int32_t getUniqueNumber() const { return uid; }
    // The episode key that marks this copy found: name + unique number + ".complete".
    std::string completeKey() const;
    // The name the task counts this item under, without a copy.
    std::string_view countName() const;

    // What a task says of a name: the copies it still asks for, and whether the name is new in it.
    struct TaskCount {
        float count = 0.0f;
        bool isNew = false;
    };
    // That reading of the task (none: nothing asked, not new).
    static TaskCount read(lumo::game::stats::Stats* task, std::string_view name);

    using VListButton::update;
    // Enabled exactly when new in the task; shown when the task still asks for one or more, otherwise its
    // visibility is kept.
    void update() override;
    // The same from a reading of the current task for this item's name, made by the caller (a pass over many
    // copies of few names reads each name once).
    void update(const TaskCount& reading);
    // Whether the last update found the name new in the task, as isNew would have said then.
    bool newAtUpdate() const { return updatedNew; }

    // While the click lock is on, or a bag item is held, the item refuses: back to the active state, nothing
    // counted (false).
    // Otherwise one copy is counted off the task and this one marked found, then the list button's activation
    // sends the event.
    bool activate() override;

    // The id as for any object, and the name with it.
    using VListButton::setID;
    void setID(std::string_view text) override;

    // No keyboard focus and no key handling of its own.
    using VListButton::setFocus;
    bool setFocus() override { return false; }
    using VListButton::process;
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

    // The list button's settings, then "sid" (default: the current name), then update.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    // After the name (named) or the unique number changed: the new key of the name is made when next asked (a copy's
    // name and number are set up to three times before a key is read), and what the last check learnt under the old
    // ones is forgotten.
    void rekey(bool named);
    // completeKey() written into one text per thread, good until the thread's next call: a set-up checks hundreds of
    // copies, nearly all of them once, and a press marks one; neither keeps the key.
    const std::string& scratchKey() const;
    const std::string& newKey() const;
    // Marks this copy found in the episode node, through what the last check learnt of the mark.
    void markFound(const std::shared_ptr<lumo::game::stats::Stats>& episode);
    void forgetMark();

    std::optional<std::string> sid;
    std::int32_t uid = 0;
    // "new." + name, while current (made on demand by the const readers).
    mutable std::string newMark;
    mutable bool newKeyCurrent = false;
    // The last check's answer for this copy's mark: the value it found (none: the tree had none), asked of that
    // episode node. A new name or number forgets it.
    std::weak_ptr<lumo::game::stats::Value> mark;
    std::weak_ptr<lumo::game::stats::Stats> markChecked;
    bool updatedNew = false;
};

} // namespace game::ho::game
