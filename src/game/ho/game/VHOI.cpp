#include "game/ho/game/VHOI.h"

#include "game/ho/game/CaseObject.h"
#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOPlay.h"

#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Owners.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"

#include <array>
#include <charconv>
#include <limits>

namespace game::ho::game {

using lumo::game::stats::Stats;

namespace {

// An item without a name keeps its counts under this one.
constexpr const char* noName = "null";

} // namespace

bool VHOI::checkComplete()
{
    return checkComplete(Stats::LookupPath(HOI1::episode()));
}

bool VHOI::checkComplete(const Stats::LookupPath& episode)
{
    if (!episode.from()) {
        forgetMark();
        return false;
    }
    const std::shared_ptr<lumo::game::stats::Value> found = episode.lookup(scratchKey());
    mark = found;
    markChecked = episode.from();
    if (!found || found->get() <= 0.0f)
        return false;
    hide();
    if (lumo::vo::VOList* container = getVisualParent() != nullptr ? getVisualParent()->asList() : nullptr) {
        if (const auto me = weak_from_this().lock())
            container->remove(std::static_pointer_cast<lumo::vo::VObject>(me));
    }
    return true;
}

std::int32_t VHOI::getCnt()
{
    const std::shared_ptr<Stats> task = HOI1::task();
    return task ? lumo::util::Numeric::saturate<std::int32_t>(task->get(countName(), 0.0f)) : 0;
}

void VHOI::incCnt(std::int32_t n)
{
    if (const std::shared_ptr<Stats> task = HOI1::task())
        task->get(countName())->add(static_cast<float>(n));
}

std::string_view VHOI::countName() const
{
    return sid ? std::string_view(*sid) : std::string_view(noName);
}

bool VHOI::isNew()
{
    const std::shared_ptr<Stats> task = HOI1::task();
    return task && task->get(newKey(), 0.0f) > 0.0f;
}

std::string VHOI::name() const
{
    return sid.value_or(noName);
}

void VHOI::setNew(bool isNew)
{
    if (const std::shared_ptr<Stats> task = HOI1::task())
        task->get(newKey())->set(isNew ? 1.0f : 0.0f);
}

void VHOI::setName(std::optional<std::string> value)
{
    sid = std::move(value);
    rekey(true);
}

void VHOI::setUniqueNumber(std::int32_t number)
{
    uid = number;
    // The new key keeps the name alone.
    rekey(false);
}

void VHOI::rekey(bool named)
{
    if (named)
        newKeyCurrent = false;
    forgetMark();
}

std::string VHOI::completeKey() const
{
    return scratchKey();
}

const std::string& VHOI::scratchKey() const
{
    thread_local std::string key;
    // The number written without a text of its own.
    std::array<char, std::numeric_limits<std::int32_t>::digits10 + 2> digits{};
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), uid);
    key.assign(countName()).append(digits.data(), written.ptr).append(".complete");
    return key;
}

const std::string& VHOI::newKey() const
{
    if (!newKeyCurrent) {
        newMark.assign("new.").append(countName());
        newKeyCurrent = true;
    }
    return newMark;
}

VHOI::TaskCount VHOI::read(Stats* task, std::string_view name)
{
    if (task == nullptr)
        return {};
    std::string mark("new.");
    mark.append(name);
    return TaskCount{task->get(name, 0.0f), task->get(mark, 0.0f) > 0.0f};
}

void VHOI::update()
{
    const std::shared_ptr<Stats> task = HOI1::task();
    update(task ? TaskCount{task->get(countName(), 0.0f), task->get(newKey(), 0.0f) > 0.0f} : TaskCount{});
}

void VHOI::update(const TaskCount& reading)
{
    updatedNew = reading.isNew;
    setEnabled(updatedNew);
    if (lumo::util::Numeric::saturate<std::int32_t>(reading.count) >= 1)
        setVisible(true);
}

bool VHOI::activate()
{
    if (ClicksCollector::isLocked() || marl::screens::HOPlay::GameCursor()) {
        handler.set(lumo::ivo::IVOHandler::State::ACTIVE, this);
        return false;
    }
    incCnt(-1);
    if (const std::shared_ptr<Stats> episode = HOI1::episode())
        markFound(episode);
    return VListButton::activate();
}

void VHOI::markFound(const std::shared_ptr<Stats>& episode)
{
    // The set-up's check looked the mark up in this episode's whole tree. Its answer holds while the node is the
    // same: the value it met (still in a node), or none anywhere, so that the mark is made in this node, where a
    // lookup from here would make it; only this node's own table and stored numbers can have it by now (a
    // completion marked since). The node is told by its owner (episode holds it alive).
    if (lumo::util::Owners::same(markChecked, episode)) {
        if (const std::shared_ptr<lumo::game::stats::Value> known = mark.lock(); known && known->getStats()) {
            known->set(1.0f);
            return;
        }
        if (mark.expired()) {
            episode->add(scratchKey())->set(1.0f);
            return;
        }
    }
    episode->get(scratchKey())->set(1.0f);
}

void VHOI::forgetMark()
{
    mark.reset();
    markChecked.reset();
}

void VHOI::setID(std::string_view text)
{
    VListButton::setID(text);
    sid = std::string(text);
    rekey(true);
}

bool VHOI::process(const std::shared_ptr<lumo::event::KeyEvent>& /*event*/)
{
    return false;
}

void VHOI::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VListButton::init(attributes, resources);
    if (auto value = attributes->get("sid")) {
        sid = std::move(value);
        rekey(true);
    }
    update();
}

} // namespace game::ho::game
