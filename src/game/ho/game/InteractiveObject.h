#pragma once

#include "game/ho/game/IVHOI.h"

#include "lumo/ivo/VListButton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::xml {
class Attributes;
}

namespace game::ho::game {

// A thing of a scene that a bag item is used on, or that works on a plain click ("interactive"): a chest that
// takes the key, a switch, a door. A use it accepts marks it done for the episode (name + unique number +
// ".complete"), counts it off the task and sends its event (1000) to the scene, which shows, hides and starts
// what it names and hands out its items. A use it refuses is counted (task[name + ".miss"]), is a wrong click,
// and shows its help text. With "trigger" set it is a switch: being done re-arms the switches of "trigger.with",
// being undone takes back what using it showed.
//
// Its lists split at each single space, keeping empty names between two spaces and dropping trailing ones.
class InteractiveObject : public lumo::ivo::VListButton, public IVHOI {
public:
    using Names = std::optional<std::vector<std::string>>;

    InteractiveObject() = default;

    // While the click lock is on nothing happens. Accepted with a held item named in the cursor list (letter
    // case ignored), or with nothing held and no cursor list; then done, counted, its talk, story and sounds,
    // a right click, and the event. Otherwise refused (false).
    bool activate() override;
    // todo 1 hides, 2 shows and disables, anything else leaves the object.
    void applyToDo();
    // The stored state applied again: todo, hidden when it counts as a hidden item, a switch set once more.
    // Whether the object is done.
    bool checkComplete() override;
    const Names& getActiveObject() const { return activeObj; }
    std::int32_t getCnt() override;
    const Names& getCursors() const { return cursorNames; }
    const Names& getHideObjectsOnComplete() const { return hideOnComplete; }
    const Names& getInteractiveObject() const { return interactiveObjects; }
    const Names& getObjects() const { return objects; }
    bool hasSound() const { return sound.has_value(); }
    void incCnt(std::int32_t n) override;
    bool isNew() override;
    bool isVHOI() override { return vhoi; }
    std::string name() const override;
    void setActiveObject(Names names) { activeObj = std::move(names); }
    // Marks the object done or not; a switch also re-arms its partners (done) or takes back its work (undone);
    // the interactive objects it names become new in the task (done) or not.
    void setCompleted(bool done);
    void setCursors(Names names) { cursorNames = std::move(names); }
    void setNew(bool isNew) override;
    void setUniqueNumber(std::int32_t number) override { uniqueNumber = number; }
    // Disabled while not new in the task; otherwise shown and enabled.
    using VListButton::update;
    void update() override;

    // The element's own attributes, as written.
    const std::shared_ptr<lumo::xml::Attributes>& getParams() const { return params; }
    const std::optional<std::string>& getHelpHint() const { return helpHint; }
    const std::optional<std::string>& getHelpTalk() const { return helpTalk; }
    const std::optional<std::string>& getActivateTalk() const { return activateTalk; }
    const std::optional<std::string>& getActivateSpeech() const { return activateSpeech; }
    const std::optional<std::string>& getSound() const { return sound; }
    std::int32_t getToDo() const { return todo; }
    bool isIncTask() const { return incTask; }
    // The episode key that marks the object done.
    std::string completeKey() const;

    // No keyboard focus and no keys.
    using VListButton::setFocus;
    bool setFocus() override { return false; }
    using VListButton::process;
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

    // Keeps every attribute, then the list's settings and event, then its own attributes, then update.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    std::optional<std::string> statsName;
    Names cursorNames;
    Names activeObj;
    Names objects;
    Names hideOnComplete;
    Names interactiveObjects;
    std::optional<std::string> helpHint;
    std::optional<std::string> helpTalk;
    std::optional<std::string> activateTalk;
    std::optional<std::string> activateSpeech;
    std::optional<std::string> sound;
    std::int32_t uniqueNumber = 0;
    std::shared_ptr<lumo::xml::Attributes> params;
    std::int32_t todo = 1;
    bool incTask = false;
    bool vhoi = false;
};

} // namespace game::ho::game
