/*
 * Turns key releases and mouse presses or drags into a fraction between 0 and 1, and paints a
 * track filled up to that fraction with a pointer on it. Input, animation and settings store the
 * fraction through setValue, so the drawing can rely on its range. Mouse handling measures with
 * the scaled width, while drawing uses the unscaled bounds because the render carries the scale by
 * then. In init the button's settings come first, since the layout step takes its height from the
 * loaded track frames.
 */
#include "lumo/vo/VSlider.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/ScreenSize.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/image/FramedImage.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo::vo {

namespace {

constexpr float keyStep = 0.1f;

// Pins a 64-bit sum at the nearest 32-bit limit, so a position far out on one side stays on that
// side instead of wrapping round to the other.
std::int32_t clampToInt(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t VSlider::margin(float fraction, std::int32_t width)
{
    return util::Numeric::saturate<std::int32_t>(fraction * static_cast<float>(width));
}

void VSlider::animate(float rate)
{
    setValue(rate);
}

void VSlider::finish()
{
    // The value stays where the last animate call put it; only the event goes out.
    activate();
}

std::int32_t VSlider::getLeftMargin()
{
    return margin(left, getWidth());
}

std::int32_t VSlider::getRightMargin()
{
    return margin(right, getWidth());
}

void VSlider::setValue(float v)
{
    // A value that is not a number would reach the screen that reads the slider (a volume, say).
    if (std::isnan(v) || v < 0.0f)
        value = 0.0f;
    else if (v > 1.0f)
        value = 1.0f;
    else
        value = v;
}

bool VSlider::process(const std::shared_ptr<event::KeyEvent>& event)
{
    // Acting on the release gives one step per key stroke. Presses are left untaken for other
    // handlers.
    if (event->getID() != event::KeyEvent::KEY_RELEASED)
        return false;
    const std::int32_t code = event->getKeyCode();
    if (code == event::VK_LEFT)
        setValue(value - keyStep);
    else if (code == event::VK_RIGHT)
        setValue(value + keyStep);
    else
        return false;
    // Reached even when the value was already at its end: Right at 1 is clamped back to 1, yet the
    // key is consumed and the slider activates.
    event->consume();
    return activate();
}

bool VSlider::process(const std::shared_ptr<event::MouseEvent>& event)
{
    const std::int32_t id = event->getID();
    if (id != event::MouseEvent::MOUSE_PRESSED && id != event::MouseEvent::MOUSE_DRAGGED)
        return false;
    // Position, margins and width must all be in the same scaled units. With the left edge at 100,
    // a width of 200 and both margins 0.1, the margins are 20 and the span 160; a press at 200 has
    // offset 80 and gives 0.5.
    const std::int32_t rectLeft = getRect(nullptr).x;
    const std::int32_t lm = getLeftMargin();
    const std::int32_t rm = getRightMargin();
    // In 64 bits so that no difference overflows. Without room between the margins the quotient would be
    // infinite, inverted or not a number: the value then stays.
    const std::int64_t span = std::int64_t{getWidth()} - lm - rm;
    if (span > 0) {
        const std::int64_t offset = std::int64_t{event->getX()} - rectLeft - lm;
        // Outside the margins the quotient falls below 0 or above 1, and setValue pins it, so a
        // drag past either end holds the slider at that end.
        setValue(static_cast<float>(offset) / static_cast<float>(span));
    }
    event->consume();
    return activate();
}

void VSlider::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    if (vertical)
        drawV(render);
    else
        drawH(render);
}

void VSlider::drawV(core::Render& render)
{
    drawH(render);
}

void VSlider::drawH(core::Render& render)
{
    if (!frames)
        return;
    // The bounds size: prepare has scaled the render already.
    const std::int32_t w = bounds.width;
    const std::int32_t h = bounds.height;
    const std::int32_t cols = frames->getCols();
    const std::int32_t rows = frames->getRows();
    const std::int32_t fw = frames->getWidth();
    const std::int32_t fh = frames->getHeight();
    // An image with fewer rows than the state mapping asks for uses its last row, so a single-row
    // track serves every state.
    const std::int32_t row = std::min(handler.getStateMapping(getState()), rows - 1);

    if (cols >= 3)
        frames->tileRow3x1(render, 0, 0, w, h, frames->getFrame(0, row));
    else
        frames->draw(render, 0, 0, frames->getFrame(0, row));

    // Taken from the unscaled width, not from getLeftMargin and getRightMargin: those include the
    // scale, which the render would then apply a second time.
    const std::int32_t lm = margin(left, w);
    const std::int32_t rm = margin(right, w);
    const auto span = static_cast<float>(std::int64_t{w} - lm - rm);
    std::int32_t p = clampToInt(std::int64_t{lm} + util::Numeric::saturate<std::int32_t>(value * span));
    // Integer division drops the partial frame: with frames 16 wide, 50 becomes 48. The width test
    // also keeps the division from a zero divisor.
    if (tileGrans && fw > 0)
        p = fw * (p / fw);

    // The filled pieces start at the middle column, 3 of 6. With one column or three to five there
    // is no filled part, and only the pointer shows the value.
    if (cols >= 6) {
        frames->tileRow3x1(render, 0, 0, p, h, frames->getFrame(cols / 2, row));
    } else if (cols == 2) {
        // Only the frame's own pixels: a part wider or higher than the frame would read its neighbours.
        const std::int32_t pw = std::min(p, fw);
        const std::int32_t ph = std::min(h, fh);
        if (pw > 0 && ph > 0)
            frames->draw(render, 0, 0, pw, ph, frames->getFrame(1, row));
    }

    if (pointer) {
        const std::int32_t frame = std::min(pointer->getCount() - 1, row);
        const std::int32_t px = clampToInt(std::int64_t{p} - pointer->getWidth() / 2);
        // Centred on the track frame's height, not on the slider's, which may have grown to fit a
        // taller pointer.
        const std::int32_t py = fh / 2 - pointer->getHeight() / 2;
        pointer->draw(render, px, py, frame);
    }
}

void VSlider::init(const std::shared_ptr<xml::Attributes>& attributes,
                   const std::shared_ptr<engine::DataRes>& resources)
{
    VImgButton::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    if (a.hasValue("w")) {
        const auto screenWidth = static_cast<float>(engine::ScreenSize::width() - 1);
        // Adding 0.5 before the truncation rounds to the nearest pixel: half of a screen 800 wide
        // is 399.5, which becomes 400.
        setWidth(util::Numeric::saturate<std::int32_t>(screenWidth * a.get("w", 0.0f) + 0.5f));
    }
    // A pixel width overrides the fraction; without one, the width set so far is stored again.
    setWidth(a.get("aw", bounds.width));
    readLayout(attributes, resources);
    vertical = a.get("vertical", vertical);
    tileGrans = a.get("tile.grans", tileGrans);
}

void VSlider::readLayout(const std::shared_ptr<xml::Attributes>& attributes,
                         const std::shared_ptr<engine::DataRes>& resources)
{
    const xml::Attributes& a = *attributes;
    // The height only ever grows here, so a larger configured height is kept.
    if (frames)
        setHeight(std::max(bounds.height, frames->getHeight()));
    setValue(a.get("value", value));
    left = a.get("left", left);
    right = a.get("right", right);
    if (const auto name = a.get("pointer")) {
        if (!resources)
            throw core::NullPointerException("no resource context for the slider pointer " + *name);
        const std::int32_t pcols = a.get("pcols", std::int32_t{1});
        const std::int32_t prows = a.get("prows", std::int32_t{1});
        pointer = std::make_shared<image::FramedImage>(resources->getImage(*name), pcols, prows);
        setHeight(std::max(bounds.height, pointer->getHeight()));
    }
}

} // namespace lumo::vo
