/*
 * Turns elapsed time into a row of the button's image. update advances the clock and picks the
 * row, and getStateValue adds that row to the frame number chosen by the interaction state.
 */
#include "lumo/vo/VAnimatedButton.h"

#include "lumo/image/FramedImage.h"
#include "lumo/util/Numeric.h"
#include "lumo/xml/Attributes.h"

namespace lumo::vo {

void VAnimatedButton::animate(float rate)
{
    const std::int32_t rows = frames ? frames->getRows() : 1;
    row = util::Numeric::saturate<std::int32_t>(static_cast<float>(rows - 1) * rate);
}

void VAnimatedButton::finish()
{
    animate(1.0f);
    t = 0;
}

bool VAnimatedButton::update(std::int64_t dt)
{
    // Also keeps the remainder and the division below from a zero divisor.
    if (time <= 0)
        return false;
    t = util::Numeric::wrapAdd(t, dt);
    animate(static_cast<float>(t % time) / static_cast<float>(time));
    return false;
}

std::int32_t VAnimatedButton::getStateValue()
{
    const std::int32_t cols = frames ? frames->getCols() : 1;
    // With 4 columns, row 2 and a state value of 1, the frame is 1 + 4 × 2 = 9.
    return util::Numeric::wrapAdd(VButton::getStateValue(), util::Numeric::wrapMul(cols, row));
}

void VAnimatedButton::init(const std::shared_ptr<xml::Attributes>& attributes,
                           const std::shared_ptr<engine::DataRes>& resources)
{
    VImgButton::init(attributes, resources);
    time = attributes->get("time", time);
}

} // namespace lumo::vo
