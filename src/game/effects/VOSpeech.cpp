/*
 * Runs one speech frame through waiting, growing in, staying and shrinking out. update counts the
 * delay, calls start and advances the clock; the clock, a click or a released Space all lead to
 * hideEndFinish, which acts only on a frame not yet ended. startedFlag and finishedFlag carry the
 * stage between these methods, while finished() also looks at the animations still running, since
 * finishedFlag is already set when the shrink begins.
 */
#include "game/effects/VOSpeech.h"

#include "game/ho/game/HOI1.h"

#include "lumo/core/Log.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/media/Media.h"
#include "lumo/screen/Screen.h"
#include "lumo/vo/effect/Hider.h"
#include "lumo/vo/effect/Scale.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <limits>

namespace game::effects {

namespace {

// Pins a 64-bit value to the nearest 32-bit limit, so a very long frame cannot wrap the delay back
// to a positive one.
std::int32_t clampedInt(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

lumo::screen::Screen* VOSpeech::screen()
{
    // Once per start or hide of a frame, not per frame.
    return dynamic_cast<lumo::screen::Screen*>(getScreen());
}

std::shared_ptr<lumo::vo::VObject> VOSpeech::selfForOwnTasks()
{
    // An owning link from the frame's own task list back to the frame would keep a frame that is dropped during
    // its grow-in alive for ever.
    return {std::shared_ptr<void>(), this};
}

bool VOSpeech::activate()
{
    if (canSkipFlag)
        hideEndFinish(true);
    return canSkipFlag;
}

bool VOSpeech::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    if (!event || event->getID() != lumo::event::KeyEvent::KEY_RELEASED || event->getKeyCode() != lumo::event::VK_SPACE)
        return false;
    if (canSkipFlag)
        hideEndFinish(true);
    event->consume();
    return true;
}

bool VOSpeech::update(std::int64_t dt)
{
    // Ahead of the finished check, so the container's own update goes on while the frame shrinks.
    VListButton::update(dt);
    if (finishedFlag)
        return false;
    // With a delay of 100 and a dt of 130 the rest is -30: the frame starts now and its clock gets
    // the whole 130.
    if (delay > 0) {
        delay = clampedInt(static_cast<std::int64_t>(delay) - dt);
        if (delay > 0)
            return false;
    }
    if (!startedFlag)
        start();
    // With a time of 3000 and an outTime of 150, hiding begins once t passes 2850; a time of 0
    // leaves the end to a skip or another caller.
    t += dt;
    // The shrink-out begins outTime before the end, so that the whole frame lasts time.
    if (time > 0 && t > static_cast<std::int64_t>(time) - outTime)
        hideEndFinish(true);
    return false;
}

bool VOSpeech::finished() const
{
    // Tasks still listed can be the grow-in, or the shrink of a frame without a screen.
    if (!finishedFlag || !tasks.isEmpty())
        return false;
    if (!shrinking)
        return true;
    // An expired link means the animator is gone, which counts as a shrink that has ended.
    const std::shared_ptr<lumo::core::TimerAnimator> running = shrink.lock();
    return !running || running->finished();
}

void VOSpeech::start()
{
    if (inTime < 1) {
        show();
    } else {
        const std::shared_ptr<lumo::vo::VObject> me = selfForOwnTasks();
        animate(inTime, 0, nullptr, std::make_shared<lumo::vo::effect::Scale>(me, 0.0f, 1.0f, false, true),
                std::make_shared<lumo::vo::effect::Hider>(me, true, true));
    }
    t = 0;
    startedFlag = true;
    finishedFlag = false;
    lumo::screen::Screen* holder = screen();
    const std::shared_ptr<lumo::engine::MediaPlayer> player = holder != nullptr ? holder->player() : nullptr;
    // The frame is already marked started here, so without a player it still runs its time, only
    // without its sounds.
    if (!player) {
        lumo::core::Log::warning(this, "no SCREEN - can not play sounds!");
        return;
    }
    if (sound)
        sndSound = player->play(*sound);
    if (track) {
        player->playTrack(player->addTrack(*track));
        sndTrack = player->track();
    }
}

void VOSpeech::hideEndFinish(bool withEvent)
{
    // A click during the shrink stops here, so the event is not sent twice.
    if (finishedFlag)
        return;
    finishedFlag = true;
    if (killSound && sndSound)
        sndSound->setVolume(0.0f);
    lumo::screen::Screen* holder = screen();
    // Reaches everything on the player, while killSound mutes this frame's sound alone.
    if (killPlayer && holder != nullptr) {
        if (const std::shared_ptr<lumo::engine::MediaPlayer> player = holder->player())
            player->killAll();
    }
    if (outTime < 1) {
        finish(withEvent);
    } else {
        const std::shared_ptr<lumo::event::Event> endEvent = withEvent ? event : nullptr;
        if (holder != nullptr) {
            // An owning link fits here: the task list is the screen's, not the frame's, so the
            // frame does not hold itself, and it stays alive until the animator lets go.
            const std::shared_ptr<lumo::vo::VObject> me = self<lumo::vo::VObject>();
            shrink = holder->animate(outTime, 0, endEvent,
                                     std::make_shared<lumo::vo::effect::Scale>(me, 1.0f, 0.0f, false, true),
                                     std::make_shared<lumo::vo::effect::Hider>(me, true, false));
            shrinking = true;
        } else {
            // Without a screen the frame shrinks on its own tasks, and its event climbs from the frame.
            const std::shared_ptr<lumo::vo::VObject> me = selfForOwnTasks();
            animate(outTime, 0, endEvent, std::make_shared<lumo::vo::effect::Scale>(me, 1.0f, 0.0f, false, true),
                    std::make_shared<lumo::vo::effect::Hider>(me, true, false));
        }
    }
    markDone();
}

void VOSpeech::markDone()
{
    if (!name)
        return;
    if (const std::shared_ptr<lumo::game::stats::Stats> episode = ho::game::HOI1::episode())
        episode->get(*name + ".done")->set(1.0f);
}

// Called directly, it skips the mute, the shrink and the ".done" mark.
void VOSpeech::finish(bool withEvent)
{
    finishedFlag = true;
    if (withEvent && event) {
        lumo::screen::Screen* holder = screen();
        if (holder != nullptr)
            event->post(holder->shared_from_this());
        else
            post(event);
    }
    if (autokillFlag) {
        setEnabled(false);
        deleteObject();
    }
}

void VOSpeech::init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
                    const std::shared_ptr<lumo::engine::DataRes>& resources)
{
    VListButton::init(attributes, resources);
    const lumo::xml::Attributes& a = *attributes;
    // A missing attribute keeps the field's present value, so a second reading does not bring back
    // the defaults.
    delay = a.get("delay", delay);
    time = a.get("time", time);
    autokillFlag = a.get("autokill", autokillFlag);
    if (std::optional<std::string> value = a.get("sound"))
        sound = std::move(value);
    if (std::optional<std::string> value = a.get("track"))
        track = std::move(value);
    killSound = a.get("sound.kill", killSound);
    killPlayer = a.get("player.kill", killPlayer);
    canSkipFlag = a.get("skip", canSkipFlag);
    inTime = a.get("in.time", inTime);
    outTime = a.get("out.time", outTime);
    if (std::optional<std::string> value = a.get("name"))
        name = std::move(value);
    // Reference children are initialised twice: a started frame is not started again.
    if (a.get("started", false) && !startedFlag)
        start();
}

} // namespace game::effects
