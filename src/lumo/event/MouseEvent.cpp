/*
 * Holds a mouse event's position as one atomic 64-bit word, so that x and y change together and a
 * reader of the word gets a matching pair. Pack and its two inverses convert between the word and
 * the coordinates, and every access to the position goes through them. The spot rectangle is
 * worked out from the position and a separate radius on request.
 */
#include "lumo/event/MouseEvent.h"

#include "lumo/util/Numeric.h"

namespace lumo::event {

using util::Numeric;

MouseEvent::MouseEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                       std::int32_t modifiers, std::int32_t x, std::int32_t y, std::int32_t clickCount,
                       std::int32_t button)
    : InputEvent(source, id, when, modifiers), position(pack(x, y)), clickCount(clickCount), button(button)
{
    addKinds(KIND_MOUSE);
}

MouseEvent::MouseEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when,
                       std::int32_t modifiers, std::int32_t x, std::int32_t y, std::int32_t clickCount)
    : MouseEvent(source, id, when, modifiers, x, y, clickCount, 0)
{}

std::uint64_t MouseEvent::pack(std::int32_t x, std::int32_t y)
{
    // x fills the low half and y the high half: (-1, 2) becomes 0x00000002FFFFFFFF. Without the
    // inner unsigned cast a negative x would be sign-extended and overwrite y.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32);
}

std::int32_t MouseEvent::xOf(std::uint64_t word)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
}

std::int32_t MouseEvent::yOf(std::uint64_t word)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(word >> 32));
}

std::int32_t MouseEvent::getX() const
{
    return xOf(position.load());
}

std::int32_t MouseEvent::getY() const
{
    return yOf(position.load());
}

geom::Point MouseEvent::getPoint() const
{
    // One load serves both coordinates; calling getX and then getY could mix two positions if a
    // setPoint came between them.
    const std::uint64_t word = position.load();
    return geom::Point(xOf(word), yOf(word));
}

void MouseEvent::setPoint(std::int32_t newX, std::int32_t newY)
{
    position.store(pack(newX, newY));
}

void MouseEvent::translatePoint(std::int32_t dx, std::int32_t dy)
{
    // A concurrent setPoint is either wholly before the move or wholly after it, as under a lock.
    std::uint64_t word = position.load();
    // A failed exchange puts the current position into word, so the next round adds the offset to
    // the fresh value. The weak form may also fail without a change, which the loop absorbs.
    while (!position.compare_exchange_weak(word,
                                           pack(Numeric::wrapAdd(xOf(word), dx), Numeric::wrapAdd(yOf(word), dy)))) {}
}

geom::Rectangle& MouseEvent::getSpot()
{
    // Centres a square on the position: radius 5 at (10, 20) gives corner (5, 15) and size 10. The
    // reference is to the event's own rectangle, which the next call overwrites and a later
    // setPoint does not move.
    const std::uint64_t word = position.load();
    const std::int32_t r = spotR.load(std::memory_order_relaxed);
    const std::int32_t size = Numeric::wrapMul(2, r);
    spot.setBounds(Numeric::wrapSub(xOf(word), r), Numeric::wrapSub(yOf(word), r), size, size);
    return spot;
}

void MouseEvent::setSpot(std::int32_t radius)
{
    spotR.store(radius, std::memory_order_relaxed);
}

std::string MouseEvent::getMouseModifiersText(std::int32_t mask)
{
    static constexpr struct {
        std::int32_t bit;
        const char* text;
    } names[] = {
        {ALT_MASK, "+ALT"},         {META_MASK, "+META"},           {CTRL_MASK, "+CTRL"},
        {SHIFT_MASK, "+SHIFT"},     {ALT_GRAPH_MASK, "+ALT_GRAPH"}, {BUTTON1_MASK, "+BUTTON1"},
        {BUTTON2_MASK, "+BUTTON2"}, {BUTTON3_MASK, "+BUTTON3"},
    };
    std::string text;
    for (const auto& name : names) {
        // Shared bits yield both names: 0x0008 gives "+ALT+BUTTON2" and 0x0004 gives
        // "+META+BUTTON3".
        if ((mask & name.bit) != 0)
            text += name.text;
    }
    return text;
}

std::string MouseEvent::paramString() const
{
    static constexpr const char* names[] = {"MOUSE_CLICKED", "MOUSE_PRESSED", "MOUSE_RELEASED", "MOUSE_MOVED",
                                            "MOUSE_ENTERED", "MOUSE_EXITED",  "MOUSE_DRAGGED",  "MOUSE_WHEEL"};
    // The names are indexed by distance from MOUSE_CLICKED, so they must keep the order of the
    // ids; the range test guards the index.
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
