#pragma once

#include "game/marl/screens/AddProfile.h"

#include "lumo/ivo/VOEditBox.h"

#include <memory>
#include <optional>
#include <string>

namespace game::marl::screens {

// The name entry of the new-player screen: a commit is refused while the name is not acceptable, the first name
// cannot be abandoned by cancelling, and the screen's "ok" follows whether the text is acceptable.
class AddProfile::NameBox : public lumo::ivo::VOEditBox {
public:
    explicit NameBox(std::weak_ptr<AddProfile> screen);

    // checkUserName, the box's "length" in code points and the byte limit of a player's name.
    bool check(const std::optional<std::string>& text) override;
    // A given text becomes the value (and is stored when the box has a key); "ok" is enabled exactly when it passes.
    void set(const std::optional<std::string>& text) override;
    using VOEditBox::set;
    // An invalid commit, and a cancel while no player exists, answer false and editing goes on.
    bool deactivate(bool commit, bool notify) override;
    using VOEditBox::deactivate;

private:
    void enableOk(const std::optional<std::string>& text);

    std::weak_ptr<AddProfile> screen;
};

} // namespace game::marl::screens
