/*
 * Runs the slider's own init, then reads the layout again from the same attributes.
 */
#include "lumo/vo/VFramedSlider.h"

namespace lumo::vo {

void VFramedSlider::init(const std::shared_ptr<xml::Attributes>& attributes,
                         const std::shared_ptr<engine::DataRes>& resources)
{
    VSlider::init(attributes, resources);
    readLayout(attributes, resources);
}

} // namespace lumo::vo
