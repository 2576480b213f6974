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
#include <array>
#include <charconv>
#include <string>
#include <string_view>

namespace game::ho::game {

using lumo::game::stats::Stats;

std::atomic<bool> VHO::enabledAll{true};

namespace {

constexpr std::int32_t ACTION_HIDE = 1;
constexpr std::int32_t ACTION_SHOW_DISABLED = 2;

// The hash of the attributes as one text, name="value" in name order (the set enumerates its names so) with
// single spaces, so that the same definition gives the same number on every run. Hashed piece by piece: the text
// is needed for the hash alone, and every piece after a name or a value is ASCII (the constant ones fold into a
// multiply and an add each).
std::int32_t textFormHash(const lumo::xml::Attributes& attributes)
{
    using lumo::util::Utf8;
    std::int32_t h = 0;
    bool first = true;
    attributes.eachText([&](std::string_view name, std::string_view value) {
        if (!first)
            h = Utf8::hash(" ", h);
        first = false;
        h = Utf8::hash("\"", Utf8::hash(value, Utf8::hash("=\"", Utf8::hash(name, h))));
    });
    return h;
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

// Inline at every use: the names are constants there, and a set without them answers from its bits alone.
template <class F>
[[gnu::always_inline]] inline void VHO::forEachName(std::string_view name, std::string_view fallback,
                                                    const F& each) const
{
    if (!attributes)
        return;
    std::optional<std::string_view> text = attributes->view(name);
    if (!text && !fallback.empty())
        text = attributes->view(fallback);
    if (!text)
        return;
    // Views of the kept set: nothing below changes it.
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::string_view item = rest.substr(0, space);
        if (!item.empty())
            each(item);
        if (space == std::string_view::npos)
            break;
        rest.remove_prefix(space + 1);
    }
}

void VHO::writeCompleteKey(std::string& key) const
{
    // The number written without a text of its own: a set-up makes hundreds of these.
    std::array<char, 16> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), uid);
    key.assign(sid).append(".").append(digits.data(), written.ptr).append(".complete");
}

std::optional<std::string_view> VHO::writeCompleteKey(std::array<char, 64>& buffer) const
{
    constexpr std::string_view end = ".complete";
    // The name, the dot, at most 11 characters of the number, and the end.
    if (sid.size() + 1 + 11 + end.size() > buffer.size())
        return std::nullopt;
    char* at = std::copy(sid.begin(), sid.end(), buffer.data());
    *at++ = '.';
    at = std::to_chars(at, buffer.data() + buffer.size(), uid).ptr;
    at = std::copy(end.begin(), end.end(), at);
    return std::string_view(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

void VHO::updateKeys() const
{
    writeCompleteKey(completeMark);
    newMark.assign("new.").append(sid);
    keysCurrent = true;
}

const std::string& VHO::completeKey() const
{
    if (!keysCurrent)
        updateKeys();
    return completeMark;
}

const std::string& VHO::newKey() const
{
    if (!keysCurrent)
        updateKeys();
    return newMark;
}

void VHO::setName(std::string value)
{
    sid = std::move(value);
    keysCurrent = false;
}

void VHO::setUID(std::int32_t n)
{
    uid = n;
    keysCurrent = false;
}

bool VHO::canActivate(const std::optional<std::string>& item) const
{
    bool any = false;
    bool matched = false;
    forEachName("case.activator", "cursorname", [&](std::string_view activator) {
        any = true;
        matched = matched || (item && *item == activator);
    });
    return any ? matched : !item;
}

bool VHO::isSearchable() const
{
    if (!attributes)
        return false;
    // One lookup tells whether "searchable" is there and what it says.
    if (const std::optional<std::string_view> text = attributes->view("searchable"))
        return lumo::util::StringUtil::parseBoolean(*text);
    return attributes->get("vhoi", false);
}

bool VHO::isTarget() const
{
    const std::shared_ptr<Stats> task = HOI1::task();
    return task && task->get(sid, 0.0f) > 0.0f;
}

bool VHO::isTarget(const SetUp& setUp) const
{
    // checkComplete took the value the task gives for the name, which holds its number since.
    return setUp.task && vCnt && vCnt->get() > 0.0f;
}

VHO::SetUp::SetUp(Finder finder) : find(std::move(finder)), episode(HOI1::episode()), task(HOI1::task()) {}

bool VHO::checkComplete(bool apply)
{
    SetUp setUp(nullptr);
    return checkComplete(apply, setUp);
}

bool VHO::checkComplete(bool apply, SetUp& setUp)
{
    bool complete = false;
    if (setUp.episode.from()) {
        if (keysCurrent) {
            complete = setUp.episode.get(completeMark, 0.0f) > 0.0f;
        } else {
            // Asked once per object and mostly never again: the key is written on the stack when it fits.
            std::array<char, 64> buffer{};
            if (const std::optional<std::string_view> key = writeCompleteKey(buffer)) {
                complete = setUp.episode.get(*key, 0.0f) > 0.0f;
            } else {
                thread_local std::string longKey;
                writeCompleteKey(longKey);
                complete = setUp.episode.get(longKey, 0.0f) > 0.0f;
            }
        }
    }
    if (setUp.task) {
        // The objects of a name share its values: the first of them asks the task.
        const auto [at, added] = setUp.byName.try_emplace(std::string_view(sid));
        if (added) {
            at->second.count = setUp.task->get(sid);
            at->second.fresh = setUp.task->get(std::string("new.").append(sid));
        }
        vCnt = at->second.count;
        vNew = at->second.fresh;
    }
    if (!complete) {
        setEnabled(vNew && vNew->get() > 0.0f);
        if (vCnt && vCnt->get() > 0.0f)
            setVisible(true);
    }
    if (apply) {
        if (complete)
            applyResults(setUp.episode.from(), setUp.find);
        else
            rollback(setUp.find);
    }
    return complete;
}

lumo::screen::Screen* VHO::screen()
{
    return dynamic_cast<lumo::screen::Screen*>(getScreen());
}

template <class Use>
void VHO::withSceneObject(lumo::screen::Screen* holder, const Finder& find, std::string_view name, const Use& use)
{
    if (find) {
        if (lumo::vo::VObject* object = find(name))
            use(*object);
    } else if (const std::shared_ptr<lumo::vo::VObject> object = holder->getByName(name)) {
        use(*object);
    }
}

void VHO::commit(bool count, const Finder& find)
{
    if (count) {
        if (const std::shared_ptr<Stats> task = HOI1::task())
            task->get(sid)->add(-1.0f);
        if (const std::shared_ptr<Stats> episode = HOI1::episode())
            episode->get(completeKey())->set(1.0f);
    }
    applyResults(HOI1::episode(), find);
}

void VHO::applyResults(const std::shared_ptr<Stats>& episode, const Finder& find)
{
    const std::int32_t action =
        attributes ? attributes->get("action", attributes->get("todo", ACTION_HIDE)) : ACTION_HIDE;
    if (action == ACTION_HIDE) {
        hide();
    } else if (action == ACTION_SHOW_DISABLED) {
        setVisible(true);
        disable();
    }
    // A finder answers for the screen: no need to look for it (a cast per object of a set-up).
    lumo::screen::Screen* holder = find ? nullptr : screen();
    if (!find && holder == nullptr)
        return;
    forEachName("obj.show", "object", [&](std::string_view name) {
        withSceneObject(holder, find, name, [](lumo::vo::VObject& object) { object.setVisible(true); });
    });
    forEachName("obj.enable", "interactive.object", [&](std::string_view name) {
        withSceneObject(holder, find, name, [](lumo::vo::VObject& object) {
            object.setVisible(true);
            if (lumo::ivo::IVObject* interactive = object.asInteractive())
                interactive->enable();
        });
        if (episode)
            episode->get(std::string("new.").append(name))->set(1.0f);
    });
    forEachName("obj.hide", "hide.oncomplete", [&](std::string_view name) {
        withSceneObject(holder, find, name, [](lumo::vo::VObject& object) { object.hide(); });
    });
}

void VHO::rollback(const Finder& find)
{
    // A finder answers for the screen: no need to look for it (a cast per object of a set-up).
    lumo::screen::Screen* holder = find ? nullptr : screen();
    if (!find && holder == nullptr)
        return;
    forEachName("obj.show", "object", [&](std::string_view name) {
        withSceneObject(holder, find, name, [](lumo::vo::VObject& object) { object.hide(); });
    });
    forEachName("obj.enable", "interactive.object", [&](std::string_view name) {
        withSceneObject(holder, find, name, [](lumo::vo::VObject& object) {
            object.hide();
            if (lumo::ivo::IVObject* interactive = object.asInteractive())
                interactive->disable();
        });
    });
    forEachName("obj.hide", "hide.oncomplete", [&](std::string_view name) {
        withSceneObject(holder, find, name, [](lumo::vo::VObject& object) { object.setVisible(true); });
    });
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
    sid.assign(text);
    keysCurrent = false;
}

bool VHO::process(const std::shared_ptr<lumo::event::KeyEvent>& /*event*/)
{
    return false;
}

void VHO::init(const std::shared_ptr<lumo::xml::Attributes>& attrs,
               const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // Kept as given: the list button only reads it, and the screen reader hands each object a set of its own.
    // Texts it borrows from the reader become the set's own before the reader moves on.
    attrs->copyBorrowedIn();
    attributes = attrs;
    // The number of the attributes as read, before any setting of the object's own is made.
    uid = textFormHash(*attributes);
    VListButton::init(attrs, resources);
    if (const std::optional<std::string_view> name = attributes->view("sid"))
        sid.assign(*name);
    keysCurrent = false;
}

} // namespace game::ho::game
