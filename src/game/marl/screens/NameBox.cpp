/*
 * Decides when a typed name may be accepted: check gives the verdict, set and enableOk pass it on
 * to the screen's "ok" control, and deactivate uses it to end editing or keep it going. The owning
 * screen is held weakly and locked per call; once it is gone, check refuses any text and enableOk
 * does nothing.
 */
#include "game/marl/screens/NameBox.h"

#include "lumo/ivo/Interactive.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VObject.h"

namespace game::marl::screens {

AddProfile::NameBox::NameBox(std::weak_ptr<AddProfile> screen) : screen(std::move(screen)) {}

bool AddProfile::NameBox::check(const std::optional<std::string>& text)
{
    const std::shared_ptr<AddProfile> owner = screen.lock();
    if (!owner || !text || !owner->checkUserName(text) || text->size() > MAX_NAME_BYTES)
        return false;
    // A maxLength of 0 or less means no limit. Code points are counted here, so with maxLength 8
    // eight two-byte letters pass this test at 16 bytes.
    return maxLength <= 0 || lumo::util::Utf8::length(*text) <= static_cast<std::size_t>(maxLength);
}

void AddProfile::NameBox::set(const std::optional<std::string>& text)
{
    if (text)
        VOEditBox::set(text);
    enableOk(text);
}

void AddProfile::NameBox::enableOk(const std::optional<std::string>& text)
{
    const std::shared_ptr<AddProfile> owner = screen.lock();
    if (!owner)
        return;
    const std::shared_ptr<lumo::vo::VObject> ok = owner->getByName("ok");
    if (auto* button = dynamic_cast<lumo::ivo::Interactive*>(ok.get()))
        button->setEnabled(text && check(text));
}

bool AddProfile::NameBox::deactivate(bool commit, bool notify)
{
    if (!active)
        return true;
    if (commit) {
        if (!check(getString()))
            return false;
    } else {
        const std::shared_ptr<AddProfile> owner = screen.lock();
        if (notify && owner && owner->getProfiles().empty())
            return false;
        if (oldValue)
            set(oldValue);
        else
            enableOk(oldValue);
    }
    active = false;
    if (notify)
        finish(commit);
    return true;
}

} // namespace game::marl::screens
