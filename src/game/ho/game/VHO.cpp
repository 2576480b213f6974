#include "game/ho/game/VHO.h"

#include "game/ho/game/HOI1.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/IVObject.h"
#include "lumo/screen/Screen.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace game::ho::game {

using lumo::game::stats::Stats;

std::atomic<bool> VHO::enabledAll{true};

namespace {

constexpr std::int32_t ACTION_HIDE = 1;
constexpr std::int32_t ACTION_SHOW_DISABLED = 2;

// The attributes as one text, in name order, so that the same definition gives the same text on every run.
std::string textForm(const lumo::xml::Attributes& attributes)
{
    std::vector<std::string> names = attributes.names();
    std::ranges::sort(names);
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ' ';
        text += name + "=\"" + attributes.get(name, "") + "\"";
    }
    return text;
}

} // namespace

std::optional<std::string> VHO::param(std::string_view name, std::string_view fallback) const
{
    if (!attributes)
        return std::nullopt;
    if (std::optional<std::string> value = attributes->get(name))
        return value;
    return fallback.empty() ? std::nullopt : attributes->get(fallback);
}

std::vector<std::string> VHO::names(std::string_view name, std::string_view fallback) const
{
    std::vector<std::string> found;
    if (const std::optional<std::string> text = param(name, fallback)) {
        for (std::string& each : lumo::util::StringUtil::split(*text, " ")) {
            if (!each.empty())
                found.push_back(std::move(each));
        }
    }
    return found;
}

std::string VHO::completeKey() const
{
    return sid + "." + std::to_string(uid) + ".complete";
}

bool VHO::canActivate(const std::optional<std::string>& item) const
{
    const std::vector<std::string> activators = names("case.activator", "cursorname");
    if (activators.empty())
        return !item;
    return item && std::ranges::find(activators, *item) != activators.end();
}

bool VHO::isSearchable() const
{
    if (!attributes)
        return false;
    return attributes->hasValue("searchable") ? attributes->get("searchable", false) : attributes->get("vhoi", false);
}

bool VHO::isTarget() const
{
    const std::shared_ptr<Stats> task = HOI1::task();
    return task && task->get(sid, 0.0f) > 0.0f;
}

bool VHO::checkComplete(bool apply, const Finder& find)
{
    const std::shared_ptr<Stats> episode = HOI1::episode();
    const bool complete = episode && episode->get(completeKey(), 0.0f) > 0.0f;
    if (const std::shared_ptr<Stats> task = HOI1::task()) {
        vCnt = task->get(sid);
        vNew = task->get("new." + sid);
    }
    if (!complete) {
        setEnabled(vNew && vNew->get() > 0.0f);
        if (vCnt && vCnt->get() > 0.0f)
            setVisible(true);
    }
    if (apply) {
        if (complete)
            commit(false, find);
        else
            rollback(find);
    }
    return complete;
}

lumo::screen::Screen* VHO::screen()
{
    return dynamic_cast<lumo::screen::Screen*>(getScreen());
}

std::shared_ptr<lumo::vo::VObject> VHO::sceneObject(lumo::screen::Screen& holder, const Finder& find,
                                                    std::string_view name)
{
    return find ? find(name) : holder.getByName(name);
}

void VHO::commit(bool count, const Finder& find)
{
    if (count) {
        if (const std::shared_ptr<Stats> task = HOI1::task())
            task->get(sid)->add(-1.0f);
        if (const std::shared_ptr<Stats> episode = HOI1::episode())
            episode->get(completeKey())->set(1.0f);
    }
    const std::int32_t action =
        attributes ? attributes->get("action", attributes->get("todo", ACTION_HIDE)) : ACTION_HIDE;
    if (action == ACTION_HIDE) {
        hide();
    } else if (action == ACTION_SHOW_DISABLED) {
        setVisible(true);
        disable();
    }
    lumo::screen::Screen* holder = screen();
    if (holder == nullptr)
        return;
    for (const std::string& name : names("obj.show", "object")) {
        if (const std::shared_ptr<lumo::vo::VObject> object = sceneObject(*holder, find, name))
            object->setVisible(true);
    }
    const std::shared_ptr<Stats> episode = HOI1::episode();
    for (const std::string& name : names("obj.enable", "interactive.object")) {
        if (const std::shared_ptr<lumo::vo::VObject> object = sceneObject(*holder, find, name)) {
            object->setVisible(true);
            if (lumo::ivo::IVObject* interactive = object->asInteractive())
                interactive->enable();
        }
        if (episode)
            episode->get("new." + name)->set(1.0f);
    }
    for (const std::string& name : names("obj.hide", "hide.oncomplete")) {
        if (const std::shared_ptr<lumo::vo::VObject> object = sceneObject(*holder, find, name))
            object->hide();
    }
}

void VHO::rollback(const Finder& find)
{
    lumo::screen::Screen* holder = screen();
    if (holder == nullptr)
        return;
    for (const std::string& name : names("obj.show", "object")) {
        if (const std::shared_ptr<lumo::vo::VObject> object = sceneObject(*holder, find, name))
            object->hide();
    }
    for (const std::string& name : names("obj.enable", "interactive.object")) {
        if (const std::shared_ptr<lumo::vo::VObject> object = sceneObject(*holder, find, name)) {
            object->hide();
            if (lumo::ivo::IVObject* interactive = object->asInteractive())
                interactive->disable();
        }
    }
    for (const std::string& name : names("obj.hide", "hide.oncomplete")) {
        if (const std::shared_ptr<lumo::vo::VObject> object = sceneObject(*holder, find, name))
            object->setVisible(true);
    }
}

bool VHO::activate()
{
    if (!IsEnabled()) {
        deactivate();
        return false;
    }
    return VListButton::activate();
}

void VHO::setID(std::string_view text)
{
    VListButton::setID(text);
    sid = std::string(text);
}

bool VHO::process(const std::shared_ptr<lumo::event::KeyEvent>& /*event*/)
{
    return false;
}

void VHO::init(const std::shared_ptr<lumo::xml::Attributes>& attrs,
               const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    attributes = attrs->clone();
    VListButton::init(attrs, resources);
    if (std::optional<std::string> name = attributes->get("sid"))
        sid = std::move(*name);
    uid = lumo::util::Utf8::hash(textForm(*attributes));
}

} // namespace game::ho::game
