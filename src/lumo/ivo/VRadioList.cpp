/*
 * Tracks which check box of the tree is selected and converts between that box and its index. A
 * box's event reaches process, which moves the check mark, stores the box in selection and sends
 * out the list's own event. setValueIndex does not store the box: it activates it and relies on
 * process to do so when the event arrives.
 */
#include "lumo/ivo/VRadioList.h"

#include "lumo/event/Event.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/vo/VCheckBox.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>
#include <vector>

namespace lumo::ivo {

std::int32_t VRadioList::getValueIndex()
{
    if (!selection)
        return -1;
    std::vector<std::shared_ptr<vo::VCheckBox>> boxes;
    vo::VOList::lookUp<vo::VCheckBox>(*this, boxes);
    // Compares pointers, so a selected box that has since left the tree gives -1.
    const auto found = std::find(boxes.begin(), boxes.end(), selection);
    return found != boxes.end() ? static_cast<std::int32_t>(found - boxes.begin()) : -1;
}

void VRadioList::resetValue()
{
    if (selection)
        selection->setValue(false);
    selection = nullptr;
}

void VRadioList::setValueIndex(std::int32_t i)
{
    if (selection)
        selection->setValue(false);
    std::vector<std::shared_ptr<vo::VCheckBox>> boxes;
    vo::VOList::lookUp<vo::VCheckBox>(*this, boxes);
    // With three boxes, 2 activates the last; -1 or 3 activates none, and getValue still answers
    // the old box.
    if (i >= 0 && static_cast<std::size_t>(i) < boxes.size())
        boxes[static_cast<std::size_t>(i)]->activate();
}

bool VRadioList::activate()
{
    handler.set(IVOHandler::State::SELECTED, this);
    const bool focusTaken = setFocus();
    if (event) {
        dispatch(event);
        return true;
    }
    return focusTaken;
}

bool VRadioList::process(const std::shared_ptr<event::Event>& e)
{
    if (!e)
        return false;
    std::shared_ptr<vo::VCheckBox> box = std::dynamic_pointer_cast<vo::VCheckBox>(e->getSource());
    if (!box)
        return false;
    // Unchecking comes first: when the event is from the box already selected, the other order
    // would leave it unchecked.
    if (selection)
        selection->setValue(false);
    box->setValue(true);
    selection = std::move(box);
    if (event)
        dispatch(event);
    return silent;
}

bool VRadioList::setState(std::int32_t /*s*/)
{
    return false;
}

void VRadioList::init(const std::shared_ptr<xml::Attributes>& attributes,
                      const std::shared_ptr<engine::DataRes>& resources)
{
    VListButton::init(attributes, resources);
    silent = attributes->get("silent", silent);
}

} // namespace lumo::ivo
