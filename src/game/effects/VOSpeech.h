#pragma once

#include "lumo/core/Timed.h"
#include "lumo/event/KeyHandler.h"
#include "lumo/ivo/VListButton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::core {
class TimerAnimator;
}

namespace lumo::media {
class Media;
}

namespace lumo::screen {
class Screen;
}

namespace game::effects {

// One frame of a story or dialogue: a clickable container (its picture and text) that grows in, plays an optional
// sound and music track, stays for its time or until the player skips it (a click or a released Space), then
// shrinks away on its screen, posts its event at the end of the shrink and marks name + ".done" in the episode
// statistics as soon as it begins to hide. It counts as finished for its container only once the shrink is over,
// so the shrink is drawn; an autokill frame leaves its container then.
class VOSpeech : public lumo::ivo::VListButton, public lumo::core::Timed, public lumo::event::KeyHandler {
public:
    static constexpr std::int32_t DEFAULT_IN_TIME = 150;
    static constexpr std::int32_t DEFAULT_OUT_TIME = 150;

    VOSpeech() = default;

    // A click: hideEndFinish(true) when the frame can be skipped; whether it can.
    bool activate() override;

    using VListButton::process;
    // A released Space skips the frame when it can be skipped and is consumed either way; other keys are not.
    bool process(const std::shared_ptr<lumo::event::KeyEvent>& event) override;

    // The container's update, then the delay, the start and the frame's clock, which begins the hiding outTime
    // before time ends.
    bool update(std::int64_t dt) override;

    bool autokill() const override { return autokillFlag; }
    void setAutokill(bool on) override { autokillFlag = on; }
    // Hidden or ended, with its grow-in over and its shrink-out (when one ran) ended too.
    bool finished() const override;

    bool canSkip() const { return canSkipFlag; }
    std::int32_t getDelay() const { return delay; }
    std::int32_t getTime() const { return time; }
    void setDelay(std::int32_t ms) { delay = ms; }
    void setTime(std::int32_t ms) { time = ms; }
    void setName(std::optional<std::string> value) { name = std::move(value); }
    const std::optional<std::string>& getName() const { return name; }

    // Grow-in (or shown at once), the clock from 0, the sound and the track on the screen's player.
    void start();
    // Begins the end of the frame (once): the sound silenced, the player's media killed when asked, the shrink-out
    // on the screen with the event at its end (or finish at once without a shrink), and name + ".done" set.
    void hideEndFinish(bool withEvent);
    // Ends the frame at once: the event queued for the screen when asked, and an autokill frame deleted.
    void finish(bool withEvent);

    // After the button's settings: "delay", "time", "autokill", "sound", "track", "sound.kill", "player.kill",
    // "skip", "in.time", "out.time", "name", then "started" (a frame already started is not started again).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    // The screen holding the frame, or null.
    lumo::screen::Screen* screen();
    // This frame for the effects of its own task list: not owning, since the list lives inside the frame.
    std::shared_ptr<lumo::vo::VObject> selfForOwnTasks();
    // name + ".done" = 1 in the episode statistics.
    void markDone();

    std::int32_t time = 0;
    std::int32_t delay = 0;
    std::int32_t inTime = DEFAULT_IN_TIME;
    std::int32_t outTime = DEFAULT_OUT_TIME;
    std::int64_t t = 0;
    std::optional<std::string> sound;
    std::optional<std::string> track;
    std::shared_ptr<lumo::media::Media> sndSound;
    std::shared_ptr<lumo::media::Media> sndTrack;
    std::optional<std::string> name;
    bool startedFlag = false;
    bool finishedFlag = false;
    bool autokillFlag = true;
    bool canSkipFlag = true;
    bool killSound = true;
    bool killPlayer = false;
    // The shrink-out on the screen's tasks; not owned, the animator holds the frame.
    std::weak_ptr<lumo::core::TimerAnimator> shrink;
    bool shrinking = false;
};

} // namespace game::effects
