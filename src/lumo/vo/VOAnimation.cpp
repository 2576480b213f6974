/*
 * Maps a running clock, or a progress rate given from outside, onto one frame index that drawing
 * and hit tests then read. update adds to t, wraps it into the cycle and passes the resulting rate
 * to animate, which picks the frame directly or by walking the per-frame durations. setTime keeps
 * time and its reciprocal fdtime in step, and init depends on the order in which it applies its
 * settings.
 */
#include "lumo/vo/VOAnimation.h"

#include "lumo/core/Render.h"
#include "lumo/image/FramedImage.h"
#include "lumo/image/ImageSet.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/StringUtil.h"
#include "lumo/vo/AlphaHit.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumo::vo {

using util::Numeric;

VOAnimation::VOAnimation(std::shared_ptr<image::ImageSet> frames, std::int32_t x, std::int32_t y, std::int32_t z)
    : VObject(x, y, z, frames ? frames->getWidth() : 0, frames ? frames->getHeight() : 0)
{
    setFrames(std::move(frames));
}

VOAnimation::VOAnimation(std::shared_ptr<image::ImageSet> frames, const ZPoint& position)
    : VOAnimation(std::move(frames), position.x, position.y, position.z)
{}

void VOAnimation::animate(float rate)
{
    if (!src)
        return;
    if (!times) {
        setFrame(src->getFrame(rate));
        return;
    }
    const std::vector<std::int32_t>& durations = *times;
    // For durations 100, 200, 100 and rate 0.5, elapsed is 200. The first sum, 100, is below it
    // and adds a step; the second, 300, is not, so progress stops at 1/3, the second frame.
    const float elapsed = rate * time;
    // The progress of frame k is built from k equal steps, so that it lands on the k-th frame of the set the
    // way a plain rate would.
    const auto step = static_cast<float>(1.0 / static_cast<double>(durations.size()));
    float progress = 0.0f;
    std::int64_t sum = 0;
    for (const std::int32_t duration : durations) {
        sum += duration;
        // A sum equal to elapsed stops the walk too. That keeps rate 1 on the last frame: with the
        // durations above the loop ends at 400 with progress 2/3.
        if (!(static_cast<float>(sum) < elapsed))
            break;
        progress += step;
    }
    setFrame(src->getFrame(progress));
}

float VOAnimation::getFrameRate() const
{
    const std::int32_t count = getFramesCount();
    if (count <= 0)
        return 0.0f;
    // Frame 3 of 4 gives 0.75, the start of that frame's share of the cycle.
    return static_cast<float>(frame) / static_cast<float>(count);
}

std::int32_t VOAnimation::getFramesCount() const
{
    return src ? src->getCount() : 0;
}

void VOAnimation::reset()
{
    // A delay still pending is dropped as well, since it lives in t as a negative value.
    t = 0.0f;
    setFrame(0);
    finishedFlag = false;
}

bool VOAnimation::setFrame(std::int32_t f)
{
    if (frame == f)
        return false;
    frame = f;
    return true;
}

void VOAnimation::setFrames(std::shared_ptr<image::ImageSet> frames)
{
    // The object's size is not touched here; the constructor and init set it themselves.
    src = std::move(frames);
    frame = 0;
}

void VOAnimation::setTime(float ms)
{
    time = ms;
    // A time of 0 makes this infinite, but update returns before using it whenever time is 0 or
    // less.
    fdtime = 1.0f / ms;
}

void VOAnimation::setTime(const std::vector<std::int32_t>& durations)
{
    // A single duration describes the whole cycle, so the list is dropped and the frames share the
    // time equally.
    if (durations.size() >= 2)
        times = durations;
    else
        times.reset();
    // Summed in 64 bits, so that a list of large durations does not overflow.
    std::int64_t sum = 0;
    for (const std::int32_t duration : durations)
        sum += duration;
    setTime(static_cast<float>(sum));
}

bool VOAnimation::update(std::int64_t dt)
{
    if (time <= 0.0f || finishedFlag)
        return finishedFlag;
    t += static_cast<float>(dt);
    // With a cycle of 1000 ms and t = 1250, the remainder 250 gives rate 0.25. After a delay of
    // 300, steps of 100 ms take t from -300 to 0 in three updates, and the frame stays put until
    // then.
    if (t >= 0.0f)
        animate(std::fmod(t, time) * fdtime);
    return finishedFlag;
}

void VOAnimation::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!src)
        return;
    const Drawing drawing(*this, render, x, y);
    if (drawing)
        src->draw(render, 0, 0, frame);
}

bool VOAnimation::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    if (!src)
        return false;
    const image::ImageSet& set = *src;
    const std::int32_t shown = frame;
    return AlphaHit::point(getRect(nullptr), set.getWidth(), set.getHeight(), x, y, threshold,
                           [&set, shown](std::int32_t u, std::int32_t v) { return set.getRGB(u, v, shown); });
}

bool VOAnimation::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    if (!src)
        return false;
    const image::ImageSet& set = *src;
    const std::int32_t shown = frame;
    return AlphaHit::area(getRect(nullptr), set.getWidth(), set.getHeight(), x, y, w, h, threshold,
                          [&set, shown](std::int32_t u, std::int32_t v) { return set.getRGB(u, v, shown); });
}

void VOAnimation::init(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (a.hasValue("src")) {
        // One image is built from the same attributes, and its size is read before the pointer is
        // moved into setFrames.
        auto frames = std::make_shared<image::FramedImage>(attributes, resources);
        setSize(frames->getWidth(), frames->getHeight());
        setFrames(std::move(frames));
    }
    autokillFlag = a.get("autokill", autokillFlag);
    if (const std::optional<std::string> value = a.get("time")) {
        std::vector<std::int32_t> durations;
        for (const std::string& field : util::StringUtil::split(*value, " "))
            durations.push_back(util::StringUtil::parseInt(field));
        setTime(durations);
    }
    // Has to come after setFrames, which puts the frame back to 0.
    if (a.hasValue("frame"))
        setFrame(a.get("frame", std::int32_t{0}));
    // Needs the image and the durations read above, and replaces a "frame" given alongside it when
    // there is a frame set.
    if (a.hasValue("frame.rate"))
        animate(a.get("frame.rate", 0.0f));
    // Stored negated, so update counts up to 0 before the first frame change.
    if (a.hasValue("delay"))
        t = -a.get("delay", 0.0f);
}

} // namespace lumo::vo
