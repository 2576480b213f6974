#pragma once

#include "lumo/core/Animated.h"
#include "lumo/core/Timed.h"
#include "lumo/core/Updatable.h"
#include "lumo/vo/VObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumo::image {
class ImageSet;
}

namespace lumo::vo {

// Shows one frame of a frame set at a time. With a cycle time it runs through the frames by itself, in a loop,
// with equal or per-frame durations, until something finishes it; without one it is driven from outside as an
// Animated (by an "animator" list, say). An animation without a frame set draws nothing and is never hit.
class VOAnimation : public VObject, public core::Updatable, public core::Timed, public core::Animated {
public:
    VOAnimation() = default;
    // Sized to the frame size.
    VOAnimation(std::shared_ptr<image::ImageSet> frames, std::int32_t x, std::int32_t y, std::int32_t z);
    VOAnimation(std::shared_ptr<image::ImageSet> frames, const ZPoint& position);

    // The frame for a progress rate in [0, 1]; with per-frame times the rate is read as a time in the cycle.
    void animate(float rate) override;
    bool autokill() const override { return autokillFlag; }
    void finish() override { finishedFlag = true; }
    bool finished() const override { return finishedFlag; }
    virtual std::int32_t getFrame() const { return frame; }
    // frame / count; 0 for a set of no frames (or none).
    virtual float getFrameRate() const;
    virtual const std::shared_ptr<image::ImageSet>& getFrames() const { return src; }
    // 0 without a frame set.
    virtual std::int32_t getFramesCount() const;
    virtual float getTime() const { return time; }
    // Back to frame 0 and running.
    virtual void reset();
    void setAutokill(bool on) override { autokillFlag = on; }
    // Whether the frame changed.
    virtual bool setFrame(std::int32_t f);
    // Frame 0 of the new set.
    virtual void setFrames(std::shared_ptr<image::ImageSet> frames);
    // The cycle duration in ms; 0 or less stops the running by itself.
    virtual void setTime(float ms);
    // Per-frame durations (kept only when there are two or more); the cycle is their sum.
    virtual void setTime(const std::vector<std::int32_t>& times);
    // Advances the clock and shows the frame of the point reached; a negative clock is a pending delay. The
    // result is finished().
    bool update(std::int64_t dt) override;

    void draw(core::Render& render, std::int32_t x, std::int32_t y) override;
    // The pixel alpha of the current frame against the threshold, in screen coordinates.
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold) override;
    bool hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold) override;

    // After the object settings: "src" (a framed image from the same attributes, which also sizes the object),
    // "autokill", "time" (one duration, or several per-frame ones), "frame", "frame.rate", "delay".
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<image::ImageSet> src;
    std::int32_t frame = 0;
    float time = 0.0f;
    float t = 0.0f;
    std::optional<std::vector<std::int32_t>> times;
    float fdtime = 1.0f;
    bool finishedFlag = false;
    bool autokillFlag = true;
};

} // namespace lumo::vo
