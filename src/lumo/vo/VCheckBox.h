#pragma once

#include "lumo/vo/VImgButton.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {

// A button that holds a checked value and flips it on every activation, before its event goes out, so the
// screen sees the new value. Its image holds pairs of frames (unchecked, checked), one pair per visual state;
// one to four pairs are spread over the interaction states by the default state mapping.
class VCheckBox : public VImgButton {
public:
    VCheckBox() = default;

    virtual bool getValue() const { return checked; }
    virtual void setValue(bool value) { checked = value; }
    virtual void switchValue() { checked = !checked; }

    // Flips the value, then activates as a button does.
    bool activate() override;

    // 2 × the default mapping of the state over the pairs, + 1 when checked; negative (nothing drawn) with no
    // whole pair. The state values are not used. More than four pairs is an IndexOutOfBoundsException, which
    // init refuses beforehand.
    std::int32_t getStateValue() override;
    using VImgButton::getStateValue;

    // The image button's settings, then "value" (default the current value). An image of more than four
    // pairs of frames (more than 8 frames) is an IndexOutOfBoundsException, so that the element is dropped
    // while the screen is read rather than failing when it is drawn or clicked.
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    bool checked = false;
};

} // namespace lumo::vo
