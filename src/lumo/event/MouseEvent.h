#pragma once

#include "lumo/event/InputEvent.h"
#include "lumo/geom/Point.h"
#include "lumo/geom/Rectangle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// A mouse action at a position in logical screen pixels. Objects are hit-tested against a small spot around the
// position rather than the single pixel. The position is one atomic word, read and changed whole, because the
// host reuses one move event: while the loader runs, the loader thread sets its position while the main thread
// may still be reading it. An atomic word keeps that guarantee without a lock on every read of the hit path.
class MouseEvent : public InputEvent {
public:
    static constexpr std::int32_t MOUSE_CLICKED = 500;
    static constexpr std::int32_t MOUSE_PRESSED = 501;
    static constexpr std::int32_t MOUSE_RELEASED = 502;
    static constexpr std::int32_t MOUSE_MOVED = 503;
    static constexpr std::int32_t MOUSE_ENTERED = 504;
    static constexpr std::int32_t MOUSE_EXITED = 505;
    static constexpr std::int32_t MOUSE_DRAGGED = 506;
    static constexpr std::int32_t MOUSE_WHEEL = 507;

    // The modifiers are stored as given.
    MouseEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers,
               std::int32_t x, std::int32_t y, std::int32_t clickCount, std::int32_t button);
    MouseEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when, std::int32_t modifiers,
               std::int32_t x, std::int32_t y, std::int32_t clickCount);

    MouseEvent(const MouseEvent&) = delete;
    MouseEvent& operator=(const MouseEvent&) = delete;

    std::int32_t getX() const;
    std::int32_t getY() const;
    geom::Point getPoint() const;
    void setPoint(std::int32_t newX, std::int32_t newY);
    // Coordinates wrap at 32 bits.
    void translatePoint(std::int32_t dx, std::int32_t dy);

    std::int32_t getClickCount() const { return clickCount; }
    std::int32_t getButton() const { return button; }
    void setButton(std::int32_t value) { button = value; }

    // The event's own spot rectangle, set to (x - r, y - r, 2r, 2r) for the current position and radius. Every
    // call returns the same object, overwritten by the next call.
    geom::Rectangle& getSpot();
    void setSpot(std::int32_t radius);

    // "+ALT", "+META", "+CTRL", ... for each old-mask bit set, in a fixed order; the bits that buttons 2 and 3
    // share with Alt and Meta give both names.
    static std::string getMouseModifiersText(std::int32_t mask);

    std::string paramString() const override;

private:
    // x in the low 32 bits, y in the high 32 bits, each as its unsigned bit pattern.
    static std::uint64_t pack(std::int32_t x, std::int32_t y);
    static std::int32_t xOf(std::uint64_t position);
    static std::int32_t yOf(std::uint64_t position);

    std::atomic<std::uint64_t> position;
    std::atomic<std::int32_t> spotR{1};
    geom::Rectangle spot;
    std::int32_t clickCount;
    std::int32_t button;
};

} // namespace lumo::event
