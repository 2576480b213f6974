/*
 * Shows and hit-tests one group of frames out of a framed image, picked by the current state. init
 * loads the image and divides its frames into groups; setState then moves between groups, and
 * firstFrame turns the state into a frame index that drawing and both hit tests share. What is hit
 * therefore follows the state that is shown, though only the group's first frame is tested.
 */
#include "lumo/ivo/VStateImage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/image/FramedImage.h"
#include "lumo/ivo/IVOHandler.h"
#include "lumo/util/BlockPool.h"
#include "lumo/util/Numeric.h"
#include "lumo/vo/AlphaHit.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <string>

namespace lumo::ivo {

using util::Numeric;

namespace {

void checkState(std::int32_t s)
{
    if (s < 0 || s > 3)
        throw core::IndexOutOfBoundsException("state " + std::to_string(s) + " outside 0..3");
}

} // namespace

// Leaves states and stateframes as they are; init works them out after calling this. A null image
// keeps the object's present size.
void VStateImage::setFrames(std::shared_ptr<image::FramedImage> f, bool width, bool height)
{
    frames = std::move(f);
    if (!frames)
        return;
    if (width)
        setWidth(frames->getWidth());
    if (height)
        setHeight(frames->getHeight());
}

bool VStateImage::setState(std::int32_t s)
{
    // An unchanged state returns before the range check and the mapping.
    if (s == state)
        return false;
    // Checked before state is assigned, so an exception leaves the old state in force.
    checkState(s);
    // With fewer than four groups some states share one, so the state can change while the picture
    // does not; comparing the mapped groups tells the two apart.
    const std::int32_t before = IVOHandler::getDefaultMapping(states, state);
    const std::int32_t after = IVOHandler::getDefaultMapping(states, s);
    state = s;
    return before != after;
}

std::int32_t VStateImage::firstFrame() const
{
    // Groups lie one after another: with 3 frames per group, group 2 starts at frame 2 * 3 = 6.
    return Numeric::wrapMul(IVOHandler::getDefaultMapping(states, state), stateframes);
}

void VStateImage::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    if (!frames)
        return;
    // A named local, so it lasts until the draw calls below are done.
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    const std::int32_t first = firstFrame();
    // The render is already scaled by prepare: the unscaled bounds size is the size to cover.
    const std::int32_t w = getBounds().width;
    const std::int32_t h = getBounds().height;
    // A nine-piece group holds its rows in threes: group 1 starts at frame 9, so its rows start at
    // 9, 12 and 15.
    if (stateframes == 3)
        frames->tileRow3x1(render, 0, 0, w, h, first);
    else if (stateframes == 9)
        frames->tileRect3x3(render, 0, 0, w, h, first, first + 3, first + 6);
    else
        frames->draw(render, 0, 0, first);
}

bool VStateImage::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    const geom::Rectangle& r = getRect(nullptr);
    const bool inside = r.contains(x, y);
    // Hit tests run on every press and move: their trace lines are built only when someone reads them.
    const bool traced = core::Log::isOn(core::Log::DEBUG);
    if (traced) {
        core::Log::debug(*this, std::string("[") + (inside ? "X" : " ") + "]HIT [" + std::to_string(x) + "," +
                                    std::to_string(y) + "] -> " + r.toString());
    }
    if (!inside)
        return false;
    const geom::Point2D::Float local(static_cast<float>(Numeric::wrapSub(x, r.x)),
                                     static_cast<float>(Numeric::wrapSub(y, r.y)));
    // The result goes into the tmpPF member, which the next point test overwrites.
    btransform(local, tmpPF);
    if (traced) {
        core::Log::debug(*this, "RECT : " + r.toString());
        core::Log::debug(*this, "btrans [" + std::to_string(x) + "," + std::to_string(y) + "] -> " + tmpPF.toString());
    }
    if (!frames)
        return false;
    // Adding a half picks the nearest pixel: 4.6 becomes 5.1 and then 5. A point inside the
    // rectangle can still map off the frame, as 9.6 does on a frame 10 wide by becoming 10, hence
    // the range check before the pixel is read.
    const std::int32_t u = Numeric::toInt(tmpPF.x + 0.5f);
    const std::int32_t v = Numeric::toInt(tmpPF.y + 0.5f);
    if (u < 0 || v < 0 || u >= frames->getWidth() || v >= frames->getHeight())
        return false;
    return vo::AlphaHit::alphaAbove(frames->getRGB(u, v, firstFrame()), threshold);
}

bool VStateImage::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    if (!frames)
        return false;
    const image::FramedImage& set = *frames;
    const std::int32_t first = firstFrame();
    // Unlike the point test, the area is not mapped through the transform.
    return vo::AlphaHit::area(getRect(nullptr), set.getWidth(), set.getHeight(), x, y, w, h, threshold,
                              [&set, first](std::int32_t u, std::int32_t v) { return set.getRGB(u, v, first); });
}

void VStateImage::init(const std::shared_ptr<xml::Attributes>& attributes,
                       const std::shared_ptr<engine::DataRes>& resources)
{
    VObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (a.hasValue("src")) {
        setFrames(util::BlockPool::makeShared<image::FramedImage>(attributes, resources),
                  !a.hasValue("w") && !a.hasValue("aw"), !a.hasValue("h") && !a.hasValue("ah"));
    }
    // More than four groups has no default mapping; no group at all leaves nothing to divide by.
    states = std::clamp(a.get("states", states), 1, 4);
    // Whole division: 12 frames in 4 states give groups of 3 starting at 0, 3, 6 and 9, and a 13th
    // frame would belong to no group. It must follow the clamp, which keeps the divisor at 1 or
    // more.
    stateframes = frames ? frames->getCount() / states : 0;
}

} // namespace lumo::ivo
