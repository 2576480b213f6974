#include "game/marl/screens/TaskScreen.h"

#include "game/effects/VOSpeech.h"
#include "game/ho/game/DoneMark.h"
#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"
#include "game/marl/screens/HOPlay.h"

#include "lumo/core/Application.h"
#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/media/Media.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOList.h"
#include "lumo/xml/Attributes.h"
#include "lumo/xml/VOFactory.h"

#include <charconv>
#include <limits>
#include <utility>

namespace game::marl::screens {

using game::effects::VOSpeech;
using game::ho::game::HOI1;
using lumo::core::Log;
using lumo::util::Utf8;

// The source of a scheduled sound's event: the key of the parameter that names the sound, and its delay.
class TaskScreen::ScheduledSound : public lumo::core::Object {
public:
    ScheduledSound(std::string key, std::int64_t delay) : key(std::move(key)), delay(delay) {}

    std::string toString() const override { return key + ":" + std::to_string(delay); }

    const std::string key;
    const std::int64_t delay;
};

namespace {

// A delay in ms as the schedule writes it: decimal digits with an optional minus, nothing else.
std::int64_t decimal(const std::string& text, const std::string& entry)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        throw lumo::core::NumberFormatException("sound entry '" + entry + "': '" + text + "' is no number of ms");
    return value;
}

} // namespace

TaskScreen::TaskScreen(std::string file, std::optional<std::string> name,
                       const std::shared_ptr<lumo::xml::Attributes>& parameters)
    : FadeScreen(std::move(file), parameters), name(std::move(name))
{}

bool TaskScreen::add(const std::shared_ptr<lumo::vo::VObject>& object)
{
    if (splist) {
        // Read once per object while the file is built, never in a frame.
        if (auto frame = std::dynamic_pointer_cast<VOSpeech>(object)) {
            splist->push_back(Step{std::move(frame), nullptr});
            return true;
        }
    }
    return FadeScreen::add(object);
}

std::shared_ptr<lumo::vo::VObject> TaskScreen::create(const std::string& name,
                                                      const std::shared_ptr<lumo::xml::Attributes>& attributes,
                                                      const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    if (!Utf8::equalsIgnoreCase(name, "speech"))
        return nullptr;
    std::shared_ptr<lumo::vo::VObject> made = lumo::xml::VOFactory::Create(name, attributes, resources);
    if (auto frame = std::dynamic_pointer_cast<VOSpeech>(made))
        filed.push_back(std::move(frame));
    return made;
}

void TaskScreen::init()
{
    // A second init starts from nothing again: the file's frames arrive anew.
    splist.emplace();
    filed.clear();
    frames.clear();
    scheduled.clear();
    FadeScreen::init();

    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    skipOnClick = settings->get("skip.onclick", false);
    if (settings->get("episode", std::int32_t{-1}) > 0) {
        // The scene below runs the same trees on the main thread: the move is done there, before this screen
        // starts.
        const std::shared_ptr<lumo::core::Object> me = shared_from_this();
        lumo::event::Events::post(std::make_shared<lumo::event::LUMOEvent>(me, EVENT_MOVE_PROGRESS), me);
    }
    scheduleSounds();

    if (settings->get("speech.bystep", false)) {
        Log::debug(this, "BYSTEP");
        collectNestedSteps();
        filed.clear();
        return;
    }
    filed.clear();
    Log::debug(this, "SELF-STEP");
    std::vector<Step> waiting;
    waiting.swap(*splist);
    splist.reset();
    for (const Step& step : waiting)
        FadeScreen::add(step.frame);
    if (const std::shared_ptr<lumo::vo::VOList> root = getRoot())
        lumo::vo::VOList::lookUp<VOSpeech>(*root, frames);
}

void TaskScreen::collectNestedSteps()
{
    const std::shared_ptr<lumo::vo::VOList> root = getRoot();
    for (std::shared_ptr<VOSpeech>& frame : filed) {
        // A frame that came through add waits already; one inside a frame goes with that frame.
        lumo::core::Object* parent = frame->getParent();
        std::shared_ptr<lumo::vo::VOList> holder =
            parent != nullptr ? std::dynamic_pointer_cast<lumo::vo::VOList>(parent->shared_from_this()) : nullptr;
        if (!holder || std::dynamic_pointer_cast<VOSpeech>(holder))
            continue;
        holder->remove(frame);
        // Shown again in the container of the file that held it.
        splist->push_back(Step{std::move(frame), holder == root ? nullptr : std::move(holder)});
    }
}

void TaskScreen::show(const Step& step)
{
    if (step.holder)
        step.holder->add(step.frame);
    else
        FadeScreen::add(step.frame);
}

void TaskScreen::scheduleSounds()
{
    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    const std::int32_t count = settings->get("countSounds", std::int32_t{0});
    for (std::int32_t i = 1; i <= count; ++i) {
        const std::string entry = settings->get("sound" + std::to_string(i), "");
        const std::vector<std::string> parts = lumo::util::StringUtil::split(entry, ":");
        if (parts.size() < 2)
            continue;
        auto pair = std::make_shared<ScheduledSound>(parts[0], decimal(parts[1], entry));
        schedule(pair->delay, std::make_shared<lumo::event::LUMOEvent>(pair, EVENT_SOUND));
        scheduled.push_back(std::move(pair));
    }
}

void TaskScreen::start()
{
    if (splist) {
        if (splist->empty()) {
            switchToScreen();
            return;
        }
        show(splist->front());
    }
    FadeScreen::start();
}

bool TaskScreen::close()
{
    for (const std::shared_ptr<lumo::media::Media>& sound : ss) {
        if (sound && sound->isPlaying())
            sound->process(lumo::media::Media::Cmd::STOP);
    }
    ss.clear();
    // A screen that fails to build closes on its worker: the mark is set where the trees change, on the main
    // thread.
    if (name)
        ho::game::DoneMark::post(shared_from_this(), *name + ".done");
    return FadeScreen::close();
}

bool TaskScreen::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    // Still hidden when it arrives, and a hidden screen takes nothing.
    if (event && event->isLUMOEvent() && event->getID() == EVENT_MOVE_PROGRESS &&
        event->getSource().get() == static_cast<lumo::core::Object*>(this))
        return process(event);
    return FadeScreen::dispatch(event);
}

bool TaskScreen::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return false;
    Log::debug(this, "LUMO : " + event->toString());
    switch (event->getID()) {
    case EVENT_SOUND: {
        const auto pair = std::dynamic_pointer_cast<ScheduledSound>(event->getSource());
        if (!pair)
            return false;
        if (const std::shared_ptr<lumo::engine::MediaPlayer> sounds = player()) {
            if (auto sound = sounds->play(params()->get(pair->key, "")))
                ss.push_back(std::move(sound));
        }
        return true;
    }
    case EVENT_SWITCH:
        switchToScreen();
        return true;
    case EVENT_NEXT_FRAME:
        nextSpeechFrame();
        return true;
    case EVENT_MOVE_PROGRESS:
        if (event->getSource().get() != static_cast<lumo::core::Object*>(this))
            return false;
        moveProgress();
        return true;
    case EVENT_ID_CLOSE:
        close();
        return true;
    case EVENT_ID_EXIT:
        quit();
        return true;
    default:
        return false;
    }
}

void TaskScreen::moveProgress()
{
    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    const std::int32_t episode = settings->get("episode", std::int32_t{-1});
    if (episode <= 0)
        return;
    // The default index is the one current when the move is made, as the move itself reads it.
    HOI1::loadEpisode(episode, false);
    HOI1::loadTask(settings->get("task", HOI1::getTask()), false);
}

bool TaskScreen::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    if (!event || event->getID() != lumo::event::KeyEvent::KEY_RELEASED)
        return false;
    switch (event->getKeyCode()) {
    case lumo::event::VK_SPACE:
        if (canSkip())
            nextSpeechFrame();
        event->consume();
        return true;
    case lumo::event::VK_ESCAPE:
        if (!Game::debugKeys())
            return false;
        nextSpeechFrame();
        event->consume();
        return true;
    default:
        return false;
    }
}

bool TaskScreen::process(const std::shared_ptr<lumo::event::MouseEvent>& event)
{
    if (!event || !skipOnClick || event->getID() != lumo::event::MouseEvent::MOUSE_RELEASED)
        return false;
    if (canSkip())
        nextSpeechFrame();
    event->consume();
    return true;
}

bool TaskScreen::canSkip() const
{
    return splist && !splist->empty() && splist->front().frame->canSkip();
}

void TaskScreen::nextSpeechFrame()
{
    if (splist) {
        if (!splist->empty()) {
            const std::shared_ptr<VOSpeech> current = splist->front().frame;
            splist->erase(splist->begin());
            // Without its event: a frame whose event is the next-frame id would advance again when it has
            // shrunk.
            current->hideEndFinish(false);
        }
        if (splist->empty()) {
            switchToScreen();
            return;
        }
        const Step& next = splist->front();
        next.frame->setDelay(params()->get("speech.step", std::int32_t{0}));
        show(next);
        return;
    }
    VOSpeech* nearest = nullptr;
    for (const std::shared_ptr<VOSpeech>& frame : frames) {
        const std::int32_t delay = frame->getDelay();
        if (delay >= 1 && (nearest == nullptr || delay < nearest->getDelay()) && !frame->deleted())
            nearest = frame.get();
    }
    if (nearest == nullptr) {
        switchToScreen();
        return;
    }
    // The sounds of what is shown now stop before the advance starts the next frame, whose own sound plays.
    if (const std::shared_ptr<lumo::engine::MediaPlayer> sounds = player())
        sounds->stopSounds();
    update(nearest->getDelay());
}

std::shared_ptr<HOPlay> TaskScreen::play() const
{
    return lumo::engine::ScreenManager::getInstance()->findScreenByClass<HOPlay>();
}

void TaskScreen::switchToScreen()
{
    screen = params()->get("screen");
    if (!screen) {
        close();
        return;
    }
    const std::shared_ptr<lumo::engine::MediaPlayer> media = player();
    if (Utf8::equalsIgnoreCase(*screen, "play")) {
        if (media) {
            media->stopSounds();
            media->stopTracks();
        }
        const std::shared_ptr<HOPlay> scene = play();
        const std::shared_ptr<lumo::xml::Attributes> settings = params();
        const std::int32_t loc = settings->get("loc", scene ? scene->getLoc() : std::int32_t{-1});
        const std::int32_t episode = settings->get("episode", HOI1::getEpisode());
        if (scene && scene->getLoc() == loc && scene->getEpisode() == episode) {
            scene->updateTask();
            close();
            return;
        }
        // No scene to go back to and no location named: the map, as the main menu's Play does for a location
        // below 1, instead of a scene of location -1.
        if (!scene && !settings->hasValue("loc")) {
            replaceAll(lumo::engine::ScreenManager::Create(MAP_SCREEN));
            return;
        }
        replaceAll(std::make_shared<HOPlay>(loc, HOI1::getEpisode()));
        return;
    }
    if (Utf8::equalsIgnoreCase(*screen, "menu")) {
        if (const std::shared_ptr<lumo::game::stats::Stats> node = HOI1::episode()) {
            // Seen, in what is saved: the close that marks it comes after this save, and no save point follows
            // before the main menu's Play reads the mark in a later run.
            if (name)
                node->get(*name + ".done")->set(1.0f);
            node->save(false);
        }
        replaceAll(lumo::engine::ScreenManager::Create(MENU_SCREEN));
        return;
    }
    const std::shared_ptr<lumo::screen::Screen> map = lumo::engine::ScreenManager::Create(MAP_SCREEN);
    if (map && media)
        media->stopTracks();
    replaceAll(map);
}

void TaskScreen::replaceAll(const std::shared_ptr<lumo::screen::Screen>& target)
{
    if (!target) {
        close();
        return;
    }
    closeAll();
    lumo::engine::ScreenManager::SwitchTo(target, false, false, true);
}

} // namespace game::marl::screens
