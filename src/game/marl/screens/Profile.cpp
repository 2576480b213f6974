/*
 * Shows the stored player profiles as numbered slots and lets the user choose, create or delete
 * one. The storage holds the truth: getProfiles() copies its names and current player into
 * profiles and profile, and refresh() draws slots, buttons and radio list from those copies, so a
 * change to the stored list needs both calls in that order. Slot and button actions arrive as
 * event ids in process(), while dispatch() takes the leave keys first. Only select() writes a new
 * current player to the storage.
 */
#include "game/marl/screens/Profile.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Confirmation.h"
#include "game/marl/screens/ProfileName.h"

#include "lumo/core/Log.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/ivo/VRadioList.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace game::marl::screens {

namespace {

using lumo::core::Log;

void showIn(lumo::vo::VOContainer& slot, const char* name, bool visible)
{
    if (const auto object = slot.getByName(name))
        object->setVisible(visible);
}

} // namespace

Profile::Profile() : MenuScreen(FILE) {}

void Profile::init()
{
    MenuScreen::init();
    pmax = params() ? params()->get("profiles.max", DEFAULT_MAX) : DEFAULT_MAX;
    getProfiles();
    refresh();
}

// Without a storage the list is empty and no player is current, which leaves "create" as the only
// one of the three buttons that can be enabled.
void Profile::getProfiles()
{
    const auto storage = lumo::engine::Storage::getInstance();
    profiles = storage ? storage->getProfiles() : std::vector<std::string>{};
    profile = storage ? storage->getProfile() : std::nullopt;
}

void Profile::enableButton(const char* name, bool on)
{
    // The cast gives null both for a missing object and for one that is not interactive, so a
    // layout may leave a button out.
    if (auto* interactive = dynamic_cast<lumo::ivo::Interactive*>(getByName(name).get()))
        interactive->setEnabled(on);
}

void Profile::updateButtons()
{
    const auto count = static_cast<std::int64_t>(profiles.size());
    enableButton("create", count < pmax);
    enableButton("button_ok", count > 0);
    enableButton("button_cancel", count > 0);
}

void Profile::refresh()
{
    const auto count = static_cast<std::int64_t>(profiles.size());
    for (std::int32_t n = 1; n <= pmax; ++n) {
        auto slot = std::dynamic_pointer_cast<lumo::vo::VOContainer>(getByName("profile." + std::to_string(n)));
        if (!slot)
            continue;
        // Slots count from 1 and profiles from 0: with 3 names stored, slot 3 shows profiles[2]
        // and slot 4 shows "empty".
        const bool holds = n <= count;
        showIn(*slot, "check", holds);
        showIn(*slot, "delete", holds);
        showIn(*slot, "bg", holds);
        showIn(*slot, "empty", !holds);
        if (const auto name = std::dynamic_pointer_cast<lumo::vo::VOString>(slot->getByName("name"))) {
            name->setVisible(holds);
            if (holds)
                name->set(profiles[static_cast<std::size_t>(n - 1)]);
        }
    }
    updateButtons();

    const auto radio = std::dynamic_pointer_cast<lumo::ivo::VRadioList>(getByName("radio"));
    if (!radio)
        return;
    // -1 stands for no selection, and select() ignores it.
    std::int32_t index = -1;
    // Names past pmax have no slot: with 12 stored and pmax 10, only indexes 0 to 9 are searched.
    const auto shown = std::min<std::int64_t>(count, pmax);
    for (std::int64_t i = 0; profile && i < shown; ++i) {
        if (profiles[static_cast<std::size_t>(i)] == *profile) {
            index = static_cast<std::int32_t>(i);
            break;
        }
    }
    radio->setValueIndex(index);
}

bool Profile::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    if (event && event->isKeyEvent() && visible() && enabled() && !closed()) {
        const auto& key = static_cast<const lumo::event::KeyEvent&>(*event);
        const std::int32_t code = key.getKeyCode();
        const bool upOrDown =
            key.getID() == lumo::event::KeyEvent::KEY_PRESSED || key.getID() == lumo::event::KeyEvent::KEY_RELEASED;
        if (upOrDown && (code == lumo::event::VK_ESCAPE || code == lumo::event::VK_BACK_SPACE)) {
            if (!profiles.empty())
                close();
            // Consumed even when the list is empty, so the key cannot close the screen through the
            // base class while no player exists.
            event->consume();
            return true;
        }
    }
    return MenuScreen::dispatch(event);
}

bool Profile::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return MenuScreen::process(event);
    switch (event->getID()) {
    case EVENT_SELECT:
        select();
        return true;
    case EVENT_CREATE:
        open(std::make_shared<AddProfile>(profiles), true, false, false);
        return true;
    case EVENT_CREATED:
        if (const auto sounds = player())
            sounds->play(std::string("sound.btnClick"));
        getProfiles();
        refresh();
        return true;
    case EVENT_DELETE: {
        const auto source = std::dynamic_pointer_cast<lumo::vo::VObject>(event->getSource());
        // The event's source sits inside a slot, so the slot's own "name" text tells which player
        // is meant; no index is passed.
        auto* slot = source ? dynamic_cast<lumo::vo::VOContainer*>(source->getVisualParent()) : nullptr;
        const auto text = slot ? std::dynamic_pointer_cast<lumo::vo::VOString>(slot->getByName("name")) : nullptr;
        const std::string name = text && text->getString() ? *text->getString() : std::string();
        Log::debug(this, "CONFIRM : " + name);
        // Nothing is removed yet: the removal waits for EVENT_DELETED carrying a ProfileName.
        open(std::make_shared<Confirmation>(CONFIRM_FILE, std::make_shared<ProfileName>(name)), true, false);
        return true;
    }
    case EVENT_DELETED: {
        const auto* data = dynamic_cast<const ProfileName*>(event->getData().get());
        if (data == nullptr)
            return true;
        Log::debug(this, "DELETING : " + data->get());
        if (const auto storage = lumo::engine::Storage::getInstance())
            storage->removeProfile(data->get());
        getProfiles();
        // Replaces the current name just read, so refresh() selects the first remaining player.
        // The storage is not told; that happens in select().
        profile = profiles.empty() ? std::nullopt : std::optional<std::string>(profiles.front());
        refresh();
        return true;
    }
    default:
        return MenuScreen::process(event);
    }
}

void Profile::select()
{
    const auto radio = std::dynamic_pointer_cast<lumo::ivo::VRadioList>(getByName("radio"));
    const std::int32_t index = radio ? radio->getValueIndex() : -1;
    if (index < 0 || index >= static_cast<std::int32_t>(profiles.size()))
        return;
    // A reference into profiles: reloading the list before the last use below would leave it
    // dangling.
    const std::string& chosen = profiles[static_cast<std::size_t>(index)];
    const auto storage = lumo::engine::Storage::getInstance();
    if (!storage)
        return;
    // With no current player stored this is never equal, so the full switch below runs.
    if (storage->getProfile() == chosen) {
        close();
        return;
    }
    // Saving must come before setProfile(), while the player being left is still the current one;
    // reload() must come after it to rebuild the progress for the new one.
    if (const auto game = ho::game::HOI1::game())
        game->save(true);
    storage->setProfile(chosen);
    ho::game::HOI1::reload();
    profile = chosen;
    close();
}

} // namespace game::marl::screens
