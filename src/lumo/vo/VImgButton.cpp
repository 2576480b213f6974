/*
 * Uses the button's state value as a frame number into a framed image. setFrames ties the image,
 * the size and the state values together, and draw and both hit tests ask getStateValue for the
 * frame, so a subclass that overrides it changes the picture and the hit area alike.
 */
#include "lumo/vo/VImgButton.h"

#include "lumo/image/FramedImage.h"
#include "lumo/vo/AlphaHit.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace lumo::vo {

VImgButton::VImgButton()
{
    setStateValues(0, 1, 2, 3);
}

std::shared_ptr<image::ImageSet> VImgButton::getFrames() const
{
    return frames;
}

void VImgButton::setFrames(std::shared_ptr<image::FramedImage> f)
{
    // The count is read into a local first because the order in which arguments are evaluated is
    // not fixed, and the move could otherwise empty f before it is asked.
    const std::int32_t n = f ? f->getCount() : 0;
    setFrames(std::move(f), n);
}

void VImgButton::setFrames(std::shared_ptr<image::FramedImage> f, std::int32_t n)
{
    frames = std::move(f);
    // Removing the image leaves the size and the state values as they were.
    if (!frames)
        return;
    setSize(frames->getWidth(), frames->getHeight());
    // The order is disabled, normal, over, pressed. For n = 3 this gives 0, 1, 2 and 3 - 1 = 2;
    // sheets of more than four frames still use just the first four.
    setStateValues(0, n > 2 ? 1 : 0, n > 2 ? 2 : n - 1, n > 3 ? 3 : n - 1);
}

void VImgButton::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const Drawing drawing(*this, render, x, y);
    if (drawing && frames)
        frames->draw(render, 0, 0, getStateValue());
}

bool VImgButton::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t threshold)
{
    if (!frames)
        return false;
    const image::FramedImage& set = *frames;
    // Read once, so that all pixels of this test come from the same frame.
    const std::int32_t frame = getStateValue();
    return AlphaHit::point(getRect(nullptr), set.getWidth(), set.getHeight(), x, y, threshold,
                           [&set, frame](std::int32_t u, std::int32_t v) { return set.getRGB(u, v, frame); });
}

bool VImgButton::hitAlpha(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t threshold)
{
    if (!frames)
        return false;
    const image::FramedImage& set = *frames;
    const std::int32_t frame = getStateValue();
    return AlphaHit::area(getRect(nullptr), set.getWidth(), set.getHeight(), x, y, w, h, threshold,
                          [&set, frame](std::int32_t u, std::int32_t v) { return set.getRGB(u, v, frame); });
}

void VImgButton::init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources)
{
    VButton::init(attributes, resources);
    if (attributes->hasValue("src"))
        setFrames(std::make_shared<image::FramedImage>(attributes, resources));
}

} // namespace lumo::vo
