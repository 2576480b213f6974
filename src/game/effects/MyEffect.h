#pragma once

#include "game/ho/game/IAnimation.h"
#include "lumo/vo/VOList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::effects {

// The base of the game's keyframed effects: a container with a timeline of segments (durations, each with an
// easing), a start delay and a loop count, that drives other objects of its screen named in "objects". What a
// segment does to them is the concrete kind's (animate). A timeline that cannot run (no segments, a cycle of no
// length, a negative duration, a track shorter than the timeline) is reported at init and the effect never runs;
// finish still ends it. Settings are assignments, so a second init with the same set changes nothing.
class MyEffect : public lumo::vo::VOList, public ho::game::IAnimation {
public:
    // Easing kinds of "types": letters l, s and q; any other letter is 0, which is linear too.
    static constexpr std::int32_t LINEAR = 1;
    static constexpr std::int32_t SINE = 2;
    static constexpr std::int32_t COSINE = 3;

    // The container's animators stay callable beside the segment step below.
    using lumo::vo::VOList::animate;

    // Once per frame: (re)starts when asked to, waits out the delay, shows the driven objects, animates the
    // segment the time falls in (a time on a segment's end belongs to that segment), lands on the end of the last
    // segment and finishes after the last cycle, then updates the children from the last to the first. A stopped,
    // finished or unrunnable effect does nothing, its children included.
    bool update(std::int64_t dt) override;

    // Finishes the child effects; an effect that never started starts, shows its objects and applies every
    // segment in full. Then it is finished, deletes itself with "autokill" and its objects with
    // "autokill.objects". A running effect stays where it is.
    void finish() override;
    // A child also makes the effect walk its children every frame: one that never held any skips the walk.
    bool add(const std::shared_ptr<lumo::vo::VObject>& object) override;

    // Nothing: the effect keeps its own time.
    void setCurTime(std::int32_t ms) override;
    // The next update starts from the beginning, delay included, and looks the names up again.
    void start() override;

    // After the container's settings: "started", "delay", "loops", "autokill", "autokill.objects", "objects",
    // "times", "types". A malformed number is a NumberFormatException.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

    bool isStarted() const { return started; }
    bool isFinished() const { return finished; }

    // rate eased by kind: sine gives sin(rate·π/2), cosine 1 − cos(rate·π/2), any other kind the rate itself.
    static float ease(float rate, std::int32_t kind);

protected:
    // An object driven by the effect. The link is weak, since an effect may drive a container it sits in; the
    // scene is walked on one thread, so an object whose link has not expired is alive for the whole frame.
    struct Driven {
        std::weak_ptr<lumo::vo::VObject> link;
        lumo::vo::VObject* object = nullptr;

        bool alive() const { return !link.expired(); }
    };

    // Time back to 0, started, the names looked up on the screen that holds the effect (a missing one is
    // reported and left out).
    virtual void begin();
    // Applies segment k at the eased rate; cycle is the cycle the time falls in (see update).
    virtual void animate(float rate, std::int32_t k) = 0;
    // Shows every driven object, then animate: the frame's work once the delay is over. A kind may do both in
    // one pass over the objects.
    virtual void showAndAnimate(float rate, std::int32_t k);
    // The name of a track attribute with fewer entries than there are segments, or null when every track fits.
    virtual const char* shortTrack() const { return nullptr; }
    // Decides whether the timeline can run, warning about what stops it; the concrete kinds call it at the end
    // of their init.
    void checkTimeline();

    std::int32_t segments() const { return static_cast<std::int32_t>(times.size()); }

    std::vector<std::int32_t> times;
    std::int64_t commonTime = 0;
    std::int32_t delay = 0;
    std::int32_t loops = -1;
    std::vector<std::string> objects;
    std::vector<std::int32_t> objectIDs;
    std::vector<Driven> vos;
    // The lookup's results while the effect starts; empty otherwise.
    std::vector<std::shared_ptr<lumo::vo::VObject>> found;
    // Empty: every segment linear.
    std::vector<std::int32_t> types;
    std::int64_t t = 0;
    // The cycle the segment animated last belongs to: the landing after the last cycle belongs to that cycle.
    std::int64_t cycle = 0;
    // The cycles the time has passed since the start, and where the current one began (ms after the delay).
    std::int64_t passed = 0;
    std::int64_t cycleAt = 0;
    bool autokillEffect = true;
    bool autokillObjects = false;
    bool started = false;
    bool finished = false;
    bool willStart = true;
    // Whether the names were ever looked up (the effect ever started).
    bool resolved = false;
    bool runnable = false;
    bool holdsChildren = false;

private:
    void updateChildren(std::int64_t dt);
};

} // namespace game::effects
