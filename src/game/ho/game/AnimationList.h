#pragma once

#include "game/ho/game/IAnimation.h"
#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::ho::game {

// A group of animations ("animlist") that, once started, runs on across visits and task changes and remembers
// that it has finished. Its progress is kept in the current episode under its statistics name: "new." + name
// (started; counts the starts), name + ".time" (ms run so far) and name + ".complete" (finished). Only its
// children that are animations (IAnimation) are started and set to the time reached; while it is not running,
// nothing in it is updated.
class AnimationList : public lumo::vo::VOList, public IAnimation {
public:
    AnimationList() = default;

    // Finished: an event "eventid" from this list is scheduled on the top screen, as many ms later as the
    // list's own y; the episode marks it complete and the list is hidden. The event is sent by the end itself
    // only: a list finished already (on an earlier visit, or before a task set-up jumps it to its end again)
    // sends none.
    void finish() override;
    // Starts every animation child and sets it to the time reached; the argument is not used.
    void setCurTime(std::int32_t ms) override;
    // Counts one more start in the episode and continues from the time reached there.
    void start() override;

    // A child joins as in any container. Children read from a screen file come after the list's own settings:
    // an animation that joins a list already continued or started is started and set to the time reached, as
    // its elder siblings were.
    bool add(const std::shared_ptr<lumo::vo::VObject>& object) override;

    // While running: the episode's time grows by dt, the children and tasks are updated, and the list finishes
    // once that time reaches "time" (when positive). False.
    bool update(std::int64_t dt) override;

    const std::string& getStatsName() const { return statsName; }
    bool isStarted() const { return started; }
    bool isFinished() const { return finished; }

    // The container's settings (its children), then "animation" (the statistics name, default the "id"
    // attribute, else "null"), "time", "start" and "eventid". A list the episode marks complete is hidden,
    // disabled and finished; one started before continues from the time it reached. Read twice, it continues
    // twice and counts nothing.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    void continueAnimation();
    void continueAnimation(lumo::vo::VObject& child);

    std::string statsName = "null";
    std::string timeKey = "null.time";
    std::int32_t time = 0;
    std::int32_t curtime = 0;
    std::int32_t eventID = 0;
    bool started = false;
    bool finished = false;
    // The animation children have been started and set to curtime.
    bool continued = false;
};

} // namespace game::ho::game
