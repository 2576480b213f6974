/*
 * Combines a checked flag with the interaction state into one frame number and flips the flag on
 * activation. init bounds the number of frame pairs, which getStateValue then feeds to the default
 * state mapping.
 */
#include "lumo/vo/VCheckBox.h"

#include "lumo/core/Exceptions.h"
#include "lumo/image/FramedImage.h"
#include "lumo/ivo/IVOHandler.h"
#include "lumo/xml/Attributes.h"

#include <string>

namespace lumo::vo {

namespace {

constexpr std::int32_t maxPairs = 4;

std::int32_t pairsOf(const image::FramedImage* frames)
{
    // Integer division ignores an odd last frame: 5 frames make 2 pairs, a single frame none.
    return frames ? frames->getCount() / 2 : 0;
}

} // namespace

bool VCheckBox::activate()
{
    switchValue();
    return VButton::activate();
}

std::int32_t VCheckBox::getStateValue()
{
    const std::int32_t n = pairsOf(frames.get());
    const std::int32_t checkedFrame = checked ? 1 : 0;
    if (n < 1)
        return -2 + checkedFrame;
    // A state mapped to pair 2 shows frame 4 unchecked and frame 5 checked.
    return 2 * ivo::IVOHandler::getDefaultMapping(n, getState()) + checkedFrame;
}

void VCheckBox::init(const std::shared_ptr<xml::Attributes>& attributes,
                     const std::shared_ptr<engine::DataRes>& resources)
{
    VImgButton::init(attributes, resources);
    if (const std::int32_t n = pairsOf(frames.get()); n > maxPairs)
        throw core::IndexOutOfBoundsException("check box image with " + std::to_string(frames->getCount()) +
                                              " frames: at most " + std::to_string(2 * maxPairs) +
                                              " (four pairs of unchecked and checked)");
    checked = attributes->get("value", checked);
}

} // namespace lumo::vo
