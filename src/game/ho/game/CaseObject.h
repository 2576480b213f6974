#pragma once

#include "lumo/ivo/VListButton.h"

#include <memory>
#include <string>
#include <string_view>

namespace game::ho::game {

// A button of the scene's bag bar ("casevo"): one carried item, with the item's picture as its child. A click
// sends its event (the bar's definition gives 50) to the scene, which takes the item onto the cursor or drops it.
// The name is the item's: the id's text, or the name set by setName.
class CaseObject : public lumo::ivo::VListButton {
public:
    CaseObject() = default;

    const std::string& name() const { return itemName; }
    void setName(std::string value) { itemName = std::move(value); }

    // The id as for any object, and the name with it.
    using VListButton::setID;
    void setID(std::string_view text) override;

    // Never takes the keyboard focus, and has no keys.
    using VListButton::setFocus;
    bool setFocus() override { return false; }
    using VListButton::process;
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

private:
    std::string itemName;
};

} // namespace game::ho::game
