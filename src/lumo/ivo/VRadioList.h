#pragma once

#include "lumo/ivo/VListButton.h"

#include <cstdint>
#include <memory>

namespace lumo::vo {
class VCheckBox;
}

namespace lumo::ivo {

// A group of check boxes of which at most one is checked: the activation event of any box in the list's tree
// makes that box the selection, checked whatever its own toggle did, and unchecks the one before. The list
// does not hand its own state to its children.
class VRadioList : public VListButton {
public:
    VRadioList() = default;

    // The checked box, or null.
    virtual const std::shared_ptr<vo::VCheckBox>& getValue() const { return selection; }
    // The selection's position among the check boxes of the list's tree (depth first, index order), or -1.
    virtual std::int32_t getValueIndex();
    // Unchecks the selection and forgets it.
    virtual void resetValue();
    // Unchecks the selection (still remembered), then activates the i-th box when there is one, which makes
    // it the selection through its event.
    virtual void setValueIndex(std::int32_t i);

    // SELECTED (whatever the answer) and the focus, then the event when set (true); otherwise whether the
    // focus was taken.
    bool activate() override;

    using VListButton::process;
    // Takes the events whose source is a check box: that box becomes the selection and the list's event goes
    // out. The answer is "silent": true keeps the box's own event from going further.
    bool process(const std::shared_ptr<event::Event>& event) override;

    // False: the children keep their own states.
    bool setState(std::int32_t s) override;

    bool isSilent() const { return silent; }

    // The list button's settings, then "silent" (default true).
    void init(const std::shared_ptr<xml::Attributes>& attributes,
              const std::shared_ptr<engine::DataRes>& resources) override;

protected:
    std::shared_ptr<vo::VCheckBox> selection;
    bool silent = true;
};

} // namespace lumo::ivo
