#pragma once

#include "lumo/vo/VSlider.h"

#include <memory>

namespace lumo::vo {

// A slider that reads its layout ("value", "left", "right", "pointer" and the height rule) a second time after
// the slider's own reading; it behaves exactly as a slider.
class VFramedSlider : public VSlider {
public:
    VFramedSlider() = default;

    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;
};

} // namespace lumo::vo
