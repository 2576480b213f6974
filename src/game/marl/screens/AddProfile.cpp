/*
 * Takes a new player's name from a text box and makes it the current profile. init puts the box
 * into its holder, and the OK event leads to create, which saves the old player, switches the
 * storage, saves again, reloads the progress and closes with the name in the event. That order
 * matters, because the saves and the reload belong to different players. Names are compared with
 * the list taken when the screen was constructed.
 */
#include "game/marl/screens/AddProfile.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/NameBox.h"
#include "game/marl/screens/ProfileName.h"

#include "lumo/core/Application.h"
#include "lumo/core/Log.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Event.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/xml/Attributes.h"

#include <string_view>

namespace game::marl::screens {

namespace {

// Without the code points up to U+0020 at either end; in UTF-8 those are single bytes of the same values.
std::string_view trimmed(std::string_view text)
{
    // Without the unsigned cast, bytes of multi-byte UTF-8 characters could be negative and pass
    // as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> storedNames()
{
    // Without a storage the list is empty, so no name counts as taken.
    const auto storage = lumo::engine::Storage::getInstance();
    return storage ? storage->getProfiles() : std::vector<std::string>{};
}

} // namespace

AddProfile::AddProfile() : AddProfile(storedNames()) {}

AddProfile::AddProfile(std::vector<std::string> profiles) : MenuScreen(FILE), profiles(std::move(profiles)) {}

bool AddProfile::checkUserName(const std::optional<std::string>& name) const
{
    if (!name)
        return false;
    // Only this view is trimmed: " ann " is refused when "Ann" exists, yet an accepted name keeps
    // its blanks.
    const std::string_view candidate = trimmed(*name);
    if (candidate.empty())
        return false;
    for (const std::string& existing : profiles) {
        if (lumo::util::Utf8::equalsIgnoreCase(candidate, existing))
            return false;
    }
    return true;
}

void AddProfile::init()
{
    MenuScreen::init();
    // Cleared first, so an init that finds no holder leaves no old box behind; create then takes
    // it as no name.
    edit = nullptr;
    auto holder = std::dynamic_pointer_cast<lumo::vo::VOContainer>(getByName("edit-btn"));
    if (!holder) {
        lumo::core::Log::warning(this, "no 'edit-btn' for the name box");
        return;
    }
    edit = std::make_shared<NameBox>(std::static_pointer_cast<AddProfile>(self()));
    const auto resources = getDataRes();
    // The box gets its attributes from the resource entry "edit-box", or an empty set, so that its
    // init receives an object in either case.
    std::shared_ptr<lumo::xml::Attributes> definition = resources ? resources->getRefData("edit-box") : nullptr;
    if (!definition)
        definition = std::make_shared<lumo::xml::Attributes>();
    edit->init(definition, resources);
    holder->add(edit);
}

bool AddProfile::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return MenuScreen::process(event);
    switch (event->getID()) {
    case EVENT_CANCEL:
        close();
        return true;
    case EVENT_OK:
        create(event);
        return true;
    default:
        return MenuScreen::process(event);
    }
}

void AddProfile::create(const std::shared_ptr<lumo::event::Event>& event)
{
    const std::optional<std::string> name = edit ? edit->getString() : std::nullopt;
    // OK may come from the button as well as from the box: a name the box would refuse goes nowhere.
    if (!name || !edit->check(name))
        return;
    // Up to here nothing has changed, so leaving without a storage needs no undoing.
    const auto storage = lumo::engine::Storage::getInstance();
    if (!storage)
        return;
    // Has to happen while the old player is still current, before setProfile below.
    if (const auto game = ho::game::HOI1::game())
        game->save(true);
    // Kept for the way back if the new name is refused; empty when no player was current.
    const std::optional<std::string> previous = storage->getProfile();
    if (!storage->setProfile(*name)) {
        lumo::core::Log::error(this, "player '" + *name + "' cannot be stored");
        // The player being left stays current; without one, the refused name must not stay current either.
        if (previous)
            storage->setProfile(*previous);
        else
            storage->removeProfile(*name);
        return;
    }
    // From here the new player is current, so this save comes after the switch.
    if (const auto app = lumo::engine::Application::getInstance())
        app->save();
    // Rebuilds the progress state, which until now was that of the player being left.
    ho::game::HOI1::reload();
    // The OK event itself carries the name to the opener, so the data is set before the close.
    event->setData(std::make_shared<ProfileName>(*name));
    close(event);
}

} // namespace game::marl::screens
