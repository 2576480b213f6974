#include "lumo/event/MouseEvent.h"

#include "lumo/util/Numeric.h"

namespace lumo::event {

using util::Numeric;

MouseEvent::MouseEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                       std::int32_t modifiers, std::int32_t x, std::int32_t y, std::int32_t clickCount,
                       std::int32_t button)
    : InputEvent(source, id, when, modifiers), x(x), y(y), clickCount(clickCount), button(button)
{
}

MouseEvent::MouseEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                       std::int32_t modifiers, std::int32_t x, std::int32_t y, std::int32_t clickCount)
    : MouseEvent(source, id, when, modifiers, x, y, clickCount, 0)
{
}

std::int32_t MouseEvent::getX() const
{
    std::lock_guard<std::mutex> guard(pointMutex);
    return x;
}

std::int32_t MouseEvent::getY() const
{
    std::lock_guard<std::mutex> guard(pointMutex);
    return y;
}

geom::Point MouseEvent::getPoint() const
{
    std::lock_guard<std::mutex> guard(pointMutex);
    return geom::Point(x, y);
}

void MouseEvent::setPoint(std::int32_t newX, std::int32_t newY)
{
    std::lock_guard<std::mutex> guard(pointMutex);
    x = newX;
    y = newY;
}

void MouseEvent::translatePoint(std::int32_t dx, std::int32_t dy)
{
    std::lock_guard<std::mutex> guard(pointMutex);
    x = Numeric::wrapAdd(x, dx);
    y = Numeric::wrapAdd(y, dy);
}

geom::Rectangle& MouseEvent::getSpot()
{
    std::lock_guard<std::mutex> guard(pointMutex);
    const std::int32_t size = Numeric::wrapMul(2, spotR);
    spot.setBounds(Numeric::wrapSub(x, spotR), Numeric::wrapSub(y, spotR), size, size);
    return spot;
}

void MouseEvent::setSpot(std::int32_t radius)
{
    std::lock_guard<std::mutex> guard(pointMutex);
    spotR = radius;
}

std::string MouseEvent::getMouseModifiersText(std::int32_t mask)
{
    static constexpr struct {
        std::int32_t bit;
        const char* text;
    } names[] = {
        {ALT_MASK, "+ALT"},         {META_MASK, "+META"},       {CTRL_MASK, "+CTRL"},
        {SHIFT_MASK, "+SHIFT"},     {ALT_GRAPH_MASK, "+ALT_GRAPH"}, {BUTTON1_MASK, "+BUTTON1"},
        {BUTTON2_MASK, "+BUTTON2"}, {BUTTON3_MASK, "+BUTTON3"},
    };
    std::string text;
    for (const auto& name : names) {
        if ((mask & name.bit) != 0)
            text += name.text;
    }
    return text;
}

std::string MouseEvent::paramString() const
{
    static constexpr const char* names[] = {"MOUSE_CLICKED", "MOUSE_PRESSED", "MOUSE_RELEASED", "MOUSE_MOVED",
                                            "MOUSE_ENTERED", "MOUSE_EXITED",  "MOUSE_DRAGGED",  "MOUSE_WHEEL"};
    std::string text = id >= MOUSE_CLICKED && id <= MOUSE_WHEEL ? names[id - MOUSE_CLICKED] : "unknown type";
    const geom::Point point = getPoint();
    text += ",(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
    text += ",button=" + std::to_string(button);
    if (getModifiers() != 0)
        text += ",modifiers=" + getMouseModifiersText(modifiers);
    if (getModifiersEx() != 0)
        text += ",extModifiers=" + getModifiersExText(modifiers);
    text += ",clickCount=" + std::to_string(clickCount);
    return text;
}

} // namespace lumo::event
