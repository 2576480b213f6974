/*
 * Decides whether a click on a scene object counts as a use and keeps the outcome in the progress
 * trees of HOI1. The done mark lives in the episode node, while the remaining count, the "new."
 * flag and the misses live in the task node, so a task switch drops those and keeps the mark. A
 * click runs through activate, which on success calls setCompleted and incCnt before the base
 * class takes over. checkComplete later puts the stored result back on the object. Without an
 * episode, task or open scene, the steps that need it are skipped.
 */
#include "game/ho/game/InteractiveObject.h"

#include "game/ho/game/CaseObject.h"
#include "game/ho/game/ClicksCollector.h"
#include "game/ho/game/HOI1.h"
#include "game/marl/screens/HOPlay.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace game::ho::game {

using lumo::game::stats::Stats;
using marl::screens::HOPlay;

namespace {

constexpr const char* noName = "null";

// Split at each single space; empty names between two spaces stay, trailing ones go.
InteractiveObject::Names names(const std::optional<std::string>& text)
{
    // A missing attribute stays distinct from an empty one: the first gives no list, the second a
    // list without names.
    if (!text)
        return std::nullopt;
    std::vector<std::string> parts = lumo::util::StringUtil::split(*text, " ");
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    return parts;
}

std::shared_ptr<HOPlay> scene()
{
    const auto manager = lumo::engine::ScreenManager::getInstance();
    return manager ? manager->findScreenByClass<HOPlay>() : nullptr;
}

} // namespace

std::string InteractiveObject::name() const
{
    return statsName.value_or(noName);
}

std::string InteractiveObject::completeKey() const
{
    // The number keeps objects of one name apart: "chest" with number 2 gives "chest2.complete".
    // It must be set before the mark is read or written, since a later change points to another
    // key.
    return name() + std::to_string(uniqueNumber) + ".complete";
}

std::int32_t InteractiveObject::getCnt()
{
    const std::shared_ptr<Stats> task = HOI1::task();
    return task ? lumo::util::Numeric::saturate<std::int32_t>(task->get(name(), 0.0f)) : 0;
}

void InteractiveObject::incCnt(std::int32_t n)
{
    if (const std::shared_ptr<Stats> task = HOI1::task())
        task->get(name())->add(static_cast<float>(n));
}

bool InteractiveObject::isNew()
{
    const std::shared_ptr<Stats> task = HOI1::task();
    return task && task->get("new." + name(), 0.0f) > 0.0f;
}

void InteractiveObject::setNew(bool isNew)
{
    if (const std::shared_ptr<Stats> task = HOI1::task())
        task->get("new." + name())->set(isNew ? 1.0f : 0.0f);
}

void InteractiveObject::update()
{
    // Visibility is left as it was here. Without a task isNew is false too, so the object ends up
    // disabled.
    if (!isNew()) {
        setEnabled(false);
        return;
    }
    setVisible(true);
    setEnabled(true);
}

void InteractiveObject::applyToDo()
{
    if (todo == 1) {
        hide();
    } else if (todo == 2) {
        setVisible(true);
        setEnabled(false);
    }
}

bool InteractiveObject::checkComplete()
{
    const std::shared_ptr<Stats> episode = HOI1::episode();
    const float done = episode ? episode->get(completeKey(), 0.0f) : 0.0f;
    if (done > 0.0f) {
        applyToDo();
        if (vhoi)
            hide();
    }
    // A new switch runs setCompleted again so that its partners and the objects it names match the
    // stored mark. The mark itself keeps its meaning, as the value just read is written back.
    if (params && params->get("trigger", false) && isNew())
        setCompleted(done > 0.0f);
    return done > 0.0f;
}

void InteractiveObject::setCompleted(bool done)
{
    if (const std::shared_ptr<Stats> episode = HOI1::episode())
        episode->get(completeKey())->set(done ? 1.0f : 0.0f);

    const std::shared_ptr<HOPlay> screen = scene();
    // Names the scene does not know are passed over, and without an open scene the whole list is.
    const auto each = [&](const Names& list, auto&& action) {
        if (!list || !screen)
            return;
        for (const std::string& id : *list) {
            if (const std::shared_ptr<lumo::vo::VObject> object = screen->getByName(id))
                action(*object);
        }
    };
    if (params && params->get("trigger", false)) {
        if (done) {
            for (const std::string& id : names(params->get("trigger.with")).value_or(std::vector<std::string>{})) {
                const auto partner =
                    std::dynamic_pointer_cast<InteractiveObject>(screen ? screen->getByName(id) : nullptr);
                // Re-arming itself would undo the use that is being recorded.
                if (!partner || partner.get() == this)
                    continue;
                partner->setVisible(true);
                partner->setEnabled(true);
                // The partner takes the undone branch, which does not read "trigger.with", so two
                // switches that name each other do not call back and forth.
                partner->setCompleted(false);
            }
            each(objects, [](lumo::vo::VObject& object) { object.setVisible(true); });
        } else {
            each(interactiveObjects, [](lumo::vo::VObject& object) {
                object.hide();
                if (lumo::ivo::IVObject* interactive = object.asInteractive())
                    interactive->disable();
            });
            each(objects, [](lumo::vo::VObject& object) { object.hide(); });
            each(hideOnComplete, [](lumo::vo::VObject& object) { object.setVisible(true); });
        }
    }

    const std::shared_ptr<Stats> task = HOI1::task();
    if (!task || !interactiveObjects)
        return;
    // Runs for plain objects as well as switches. A named object with count 0 gets 1, while a
    // count of 3 stays 3; undoing clears the flag and leaves the count.
    for (const std::string& id : *interactiveObjects) {
        task->get("new." + id)->set(done ? 1.0f : 0.0f);
        if (done && task->get(id, 0.0f) == 0.0f)
            task->get(id)->set(1.0f);
    }
}

bool InteractiveObject::activate()
{
    // Tested first, so a click under the lock is neither a use nor a miss and changes no count.
    if (ClicksCollector::isLocked()) {
        handler.set(lumo::ivo::IVOHandler::State::ACTIVE, this);
        return false;
    }
    const std::shared_ptr<CaseObject> held = HOPlay::GameCursor();
    bool accepted = false;
    // With the list "key lamp" a held "KEY" is accepted, but a held "rope" or an empty hand is
    // not. Without a list only an empty hand is accepted, so taking the list away opens the object
    // to a plain click.
    if (cursorNames) {
        accepted = held && std::ranges::any_of(*cursorNames, [&](const std::string& cursor) {
                       return lumo::util::Utf8::equalsIgnoreCase(held->name(), cursor);
                   });
    } else {
        accepted = !held;
    }
    const std::shared_ptr<HOPlay> screen = scene();

    if (!accepted) {
        if (const std::shared_ptr<Stats> task = HOI1::task())
            task->get(name() + ".miss")->add(1.0f);
        if (screen) {
            screen->missAction();
            if (helpHint)
                screen->showHint(*helpHint);
            if (helpTalk)
                screen->showTalk(*helpTalk);
        }
        handler.set(lumo::ivo::IVOHandler::State::ACTIVE, this);
        return false;
    }

    // Both are written before the base class's activate at the end, so whatever that sets off
    // finds the object done and counted off.
    setCompleted(true);
    incCnt(-1);
    if (screen && activateTalk)
        screen->showTalk(*activateTalk);
    if (activateSpeech)
        HOI1::openSpeech(*activateSpeech, nullptr);
    if (screen && sound) {
        if (const std::shared_ptr<lumo::engine::MediaPlayer> player = screen->player()) {
            for (const std::string& each : lumo::util::StringUtil::split(*sound, " ")) {
                if (!each.empty())
                    player->play(each);
            }
        }
    }
    if (screen)
        screen->rightClick();
    return VListButton::activate();
}

bool InteractiveObject::process(const std::shared_ptr<lumo::event::KeyEvent>& /*event*/)
{
    return false;
}

void InteractiveObject::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                             const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    // Never null after this, so the reference taken below is valid even without attributes. Being
    // a copy, it is unaffected by later changes to the passed object.
    params = attributes ? attributes->clone() : std::make_shared<lumo::xml::Attributes>();
    VListButton::init(attributes, resources);
    const lumo::xml::Attributes& a = *params;

    cursorNames = names(a.get("cursorname"));
    // An empty first name drops the whole list, so " key" asks for no item at all and the object
    // works with an empty hand.
    if (cursorNames && (cursorNames->empty() || cursorNames->front().empty()))
        cursorNames = std::nullopt;
    activeObj = names(a.get("active.object"));
    interactiveObjects = names(a.get("interactive.object"));
    objects = names(a.get("object"));
    hideOnComplete = names(a.get("hide.oncomplete"));
    incTask = a.get("inc.task", false);
    statsName = a.get("sid");
    if (!statsName)
        statsName = a.get("id");
    vhoi = a.get("vhoi", false);
    helpHint = a.get("hintName");
    helpTalk = a.get("speech");
    activateTalk = a.get("onactivate.talk");
    activateSpeech = a.get("onactivate.speech");
    sound = a.get("sound");
    todo = a.get("todo", 1);
    // Comes last because update looks up "new." + name(), which needs statsName.
    update();
}

} // namespace game::ho::game
