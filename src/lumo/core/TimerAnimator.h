#pragma once

#include "lumo/core/Animator.h"
#include "lumo/core/Updatable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::core {

// An animator on a millisecond clock: a period of maxt ms, a delay before it (the clock starts negative), a
// speed factor, a repeat mode and a direction. Its owner's task list advances it once per frame. A duration of
// zero or less means "already at the end": the rate is 1 and the animator finishes at its first update once
// the delay has run out.
class TimerAnimator : public Animator, public Updatable {
public:
    explicit TimerAnimator(std::int64_t time);
    TimerAnimator(std::int64_t time, std::int32_t repeat);
    TimerAnimator(std::int64_t time, std::int32_t repeat, std::int32_t direction);
    // The targets are added in order (an absent one is logged and left out); start begins the animation.
    TimerAnimator(std::int64_t time, const std::vector<std::shared_ptr<Animated>>& targets, bool start = true);

    // Changes the period, keeping the current rate (the clock is rescaled to whole milliseconds).
    void setMaxTime(std::int64_t ms);
    // Restarts the clock from -ms.
    void setDelay(std::int64_t ms);
    void reset() override { t = mint; }
    // Replaces the animator's own reading: only "autokill" and "start".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

    void restart();

    void setTime(std::int64_t ms) { t = static_cast<float>(ms); }
    std::int64_t getTime() const;
    std::int64_t getLoopTime() const;
    void setRate(float rate) { t = rate * maxt; }

    // Speeds above 1 are refused (normal speed instead); a negative value means normal speed.
    void setSpeed(float x) { speed = x <= 1.0f ? x : -1.0f; }
    float getSpeed() const { return speed >= 0.0f ? speed : 1.0f; }

    bool autokill() const override { return autokillFlag; }
    void setAutokill(bool on) override { autokillFlag = on; }

    float getRate() const override;
    bool finished() const override;
    // The result is finished().
    bool update(std::int64_t dt) override;
    // Does nothing and returns false unless started; otherwise the targets get animate(1.0) (whatever the
    // direction) and finish, and the event goes to the parent.
    bool finish() override;

    static float clamped(float v) { return clamped(v, 0.0f, 1.0f); }
    static float clamped(float v, float min, float max)
    {
        if (v < min)
            return min;
        if (v > max)
            return max;
        return v;
    }

protected:
    // True when the end conditions of the clock hold: the finished flag, a single play past its period, or
    // the loops used up.
    bool pastEnd() const;

    bool autokillFlag = true;
    float t = 0.0f;
    float mint = 0.0f;
    float maxt = -1.0f;
    float fmaxt = -1.0f;
    float speed = -1.0f;
};

} // namespace lumo::core
