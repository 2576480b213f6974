#pragma once

#include "game/screen/MenuScreen.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::marl::screens {

// Entry of a new player's name. The name box ("edit-box", placed in the list button "edit-btn") enables "ok"
// only while the name is acceptable: not blank, new among the existing names ignoring letter case, within the
// box's "length" and short enough to name the player's file. OK (13) stores the game tree of the player being
// left, makes the new name current (as typed, blanks kept), saves and rebuilds the progress state, then hands the
// name to the opener with the event.
class AddProfile : public game::screen::MenuScreen {
public:
    class NameBox;

    static constexpr std::int32_t EVENT_CANCEL = 11;
    static constexpr std::int32_t EVENT_OK = 13;
    static constexpr const char* FILE = "screen/profile/add.xml";
    // A player's file is named by two hexadecimal digits per byte of the name, and a file name holds 255 bytes.
    static constexpr std::size_t MAX_NAME_BYTES = 127;

    // Over the names stored now.
    AddProfile();
    explicit AddProfile(std::vector<std::string> profiles);

    // Trimmed of code points up to U+0020: not empty and not an existing name ignoring letter case.
    bool checkUserName(const std::optional<std::string>& name) const;

    using MenuScreen::init;
    // The file and cursor, then a new name box in "edit-btn".
    void init() override;
    // 11 closes, 13 makes the typed name the current player; the rest as on any screen.
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

    const std::vector<std::string>& getProfiles() const { return profiles; }
    const std::shared_ptr<NameBox>& getEdit() const { return edit; }

private:
    void create(const std::shared_ptr<lumo::event::Event>& event);

    std::shared_ptr<NameBox> edit;
    std::vector<std::string> profiles;
};

} // namespace game::marl::screens
