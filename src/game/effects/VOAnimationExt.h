#pragma once

#include "game/ho/game/IAnimation.h"
#include "lumo/vo/VOAnimation.h"

#include <cstdint>
#include <memory>

namespace game::effects {

// The game's frame animation: it waits until started, may hold each frame for a time of its own, shows itself
// whenever it sets a frame, plays "loops" cycles and then rests on its last frame. Unlike the engine's it stays
// in its container when it finishes unless "autokill" says otherwise.
class VOAnimationExt : public lumo::vo::VOAnimation, public ho::game::IAnimation {
public:
    VOAnimationExt();

    // With per-frame times, frame k of n durations is frame k · count / n of the set, counted in whole
    // numbers so that every frame shows for its own time.
    void animate(float rate) override;
    bool update(std::int64_t dt) override;

    void finish() override { VOAnimation::finish(); }
    // Moves the clock to ms; the next update goes on from there.
    void setCurTime(std::int32_t ms) override { t = static_cast<float>(ms); }
    // Lets the clock run from where it stands.
    void start() override { started = true; }

    bool isStarted() const { return started; }

    // The engine animation's settings with "autokill" off by default, then "loops", "started" and "times"
    // (per-frame durations, decimal or "0x" hexadecimal).
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

private:
    // The frame of the set that stands at elapsed ms into a cycle of per-frame times.
    std::int32_t frameAt(float elapsed) const;

    bool started = true;
    // -1 for ever.
    std::int32_t loops = -1;
};

} // namespace game::effects
