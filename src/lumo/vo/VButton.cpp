#include "lumo/vo/VButton.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Render.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Attributes.h"

#include <string>

namespace lumo::vo {

void VButton::checkState(std::int32_t state)
{
    if (state < 0 || state > 3)
        throw core::IndexOutOfBoundsException("state " + std::to_string(state) + " outside 0..3");
}

std::int32_t VButton::getStateValue()
{
    return getStateValue(getState());
}

std::int32_t VButton::getStateValue(std::int32_t state) const
{
    checkState(state);
    return values[static_cast<std::size_t>(state)];
}

void VButton::setStateValue(std::int32_t state, std::int32_t value)
{
    checkState(state);
    values[static_cast<std::size_t>(state)] = value;
}

void VButton::setStateValues(std::int32_t disabled, std::int32_t normal, std::int32_t over, std::int32_t pressed)
{
    values = {disabled, normal, over, pressed};
}

bool VButton::activate()
{
    if (handler.set(ivo::IVOHandler::State::SELECTED, this))
        setFocus();
    if (!event)
        return false;
    // Straight up the parents to the screen, not through the queue: the screen acts in this very call.
    dispatch(event);
    return true;
}

bool VButton::setState(std::int32_t /*s*/)
{
    return true;
}

bool VButton::process(const std::shared_ptr<event::Event>& /*event*/)
{
    return false;
}

void VButton::draw(core::Render& render, std::int32_t x, std::int32_t y)
{
    const std::int32_t colour = getStateValue();
    if (colour < 0)
        return;
    // Through prepare like every other object, so the outline follows the button's alpha and transform; the
    // size is then the unscaled bounds, the render being scaled already.
    const Drawing drawing(*this, render, x, y);
    if (!drawing)
        return;
    render.setColor(colour);
    render.drawRect(0, 0, bounds.width, bounds.height);
}

void VButton::init(const std::shared_ptr<xml::Attributes>& attributes,
                   const std::shared_ptr<engine::DataRes>& resources)
{
    IVObject::init(attributes, resources);
    const xml::Attributes& a = *attributes;
    // The source is held weakly by the event; a button not owned by a shared_ptr sends an event without one.
    event = std::make_shared<event::LUMOEvent>(weak_from_this().lock(), a.get("eventid", ID), -1);
    if (const auto text = a.get("statevalues")) {
        const std::vector<std::string> fields = util::StringUtil::split(*text, " ");
        for (std::size_t j = 0; j < fields.size(); ++j) {
            if (j >= values.size())
                throw core::IndexOutOfBoundsException("statevalues: more than four values in \"" + *text + "\"");
            values[j] = static_cast<std::int32_t>(util::StringUtil::parseLong(fields[j]));
        }
    }
}

} // namespace lumo::vo
