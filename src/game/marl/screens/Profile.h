#pragma once

#include "game/screen/MenuScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::marl::screens {

// The list of players: one slot "profile." + n per stored profile (up to "profiles.max"), with select (OK),
// create and delete. Choosing another player is a save point: the game tree of the one being left is stored and
// the progress state is rebuilt for the new one. Deleting asks first, and the deleted current player leaves
// none current until OK.
class Profile : public game::screen::MenuScreen {
public:
    static constexpr std::int32_t EVENT_SELECT = 1;
    static constexpr std::int32_t EVENT_CREATE = 2;
    static constexpr std::int32_t EVENT_CREATED = 13;
    static constexpr std::int32_t EVENT_DELETE = 20;
    static constexpr std::int32_t EVENT_DELETED = 101;
    static constexpr std::int32_t DEFAULT_MAX = 10;
    static constexpr const char* FILE = "screen/profile/profile.xml";
    static constexpr const char* CONFIRM_FILE = "screen/confirmation.delete.xml";

    Profile();

    using MenuScreen::init;
    // The file and cursor, "profiles.max", the stored names, then the slots.
    void init() override;
    // Escape or Backspace, pressed or released, is always taken and closes only while a profile exists.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override;
    bool process(const std::shared_ptr<lumo::event::Event>& event) override;

    // The names and the current one from the storage.
    void getProfiles();
    // "create" while fewer than pmax exist, OK and Cancel while any exists.
    void updateButtons();

    const std::vector<std::string>& getNames() const { return profiles; }
    const std::optional<std::string>& getSelected() const { return profile; }

private:
    void refresh();
    void select();
    void enableButton(const char* name, bool on);

    std::vector<std::string> profiles;
    std::optional<std::string> profile;
    std::int32_t pmax = DEFAULT_MAX;
};

} // namespace game::marl::screens
