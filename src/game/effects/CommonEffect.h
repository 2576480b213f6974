#pragma once

#include "game/effects/MyEffect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game::effects {

// The keyframed effect of screen files ("commoneffect"): per segment it moves, re-aligns, turns, scales and fades
// every driven object by the amounts of five optional tracks ("shifts", "aligns", "angles", "scales", "alphas"),
// one entry per segment, each applied bit by bit as the segment runs and added to the state the object had when
// the segment began. No part of a segment is lost to a long frame: a segment the time leaves is completed, and
// one it jumps over is applied in full. A new cycle puts the objects back to their start values first, and a
// completed segment leaves its objects on the whole pixels its shifts lead to.
class CommonEffect : public MyEffect {
public:
    using MyEffect::animate;

    // The amounts of the current segment already applied, and the segment animated last, back to 0.
    void setDefaultValue();

    void start() override;

    // After the effect's settings: "shifts" (x:y:z, integers, missing parts 0), "aligns" (x:y), "scales" (x:y, or
    // one value for both), "angles", "alphas" (floats). A malformed number is a NumberFormatException.
    void init(const std::shared_ptr<lumo::xml::Attributes>& attributes,
              const std::shared_ptr<lumo::engine::DataRes>& resources) override;

protected:
    void begin() override;
    void animate(float rate, std::int32_t k) override;
    void showAndAnimate(float rate, std::int32_t k) override;
    const char* shortTrack() const override;

private:
    struct Shift {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t z = 0;
    };
    struct Pair {
        float x = 0.0f;
        float y = 0.0f;
    };
    // What a driven object was when the effect started, and the whole pixels the effect has moved it by in the
    // current segment.
    struct Start {
        Shift position;
        Pair align;
        Pair scale;
        float alpha = 1.0f;
        Shift moved;
    };

    // Segment k at rate r from the amounts applied so far; complete: the segment ends here.
    void apply(std::int32_t k, float r, bool complete);
    void restoreStart();

    // Empty: the track is not given.
    std::vector<Shift> shifts;
    std::vector<Pair> aligns;
    std::vector<float> angles;
    std::vector<float> alphas;
    std::vector<Pair> scales;

    Pair lastShift;
    float lastZ = 0.0f;
    Pair lastAlign;
    Pair lastScale;
    float lastAngle = 0.0f;
    float lastAlpha = 0.0f;
    std::int32_t lastFrame = 0;
    std::int64_t lastCycle = 0;
    // Whether apply shows the objects it reaches.
    bool showing = false;
    // One per driven object, in the same order.
    std::vector<Start> starts;
};

} // namespace game::effects
