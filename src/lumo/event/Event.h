#pragma once

#include "lumo/event/EventObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// An event with an id, a time and a consumed flag. Events travel as std::shared_ptr<Event>; post puts this
// event on the global queue, so an event that is posted must be owned by a shared_ptr.
class Event : public EventObject {
public:
    Event(const std::shared_ptr<core::Object>& source, std::int32_t id);
    Event(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int64_t when);

    std::int32_t getID() const { return id; }
    void setID(std::int32_t value) { id = value; }

    void setSource(const std::shared_ptr<core::Object>& object) { source = object; }

    // Milliseconds, 0 unless the sender gave a time.
    std::int64_t getWhen() const { return when; }

    void consume() { consumed = true; }
    bool isConsumed() const { return consumed; }
    void setConsumed(bool value) { consumed = value; }

    // What the dispatch asks of an event, answered from its dynamic type once per event (the marker
    // classes UpEvent and DownEvent, and the classes below), without a dynamic_cast each time.
    bool isUpEvent() const { return (kinds() & UP) != 0; }
    bool isDownEvent() const { return (kinds() & DOWN) != 0; }
    bool isLUMOEvent() const { return (kinds() & LUMO) != 0; }
    bool isFocusEvent() const { return (kinds() & FOCUS) != 0; }
    bool isKeyEvent() const { return (kinds() & KEY) != 0; }
    bool isMouseEvent() const { return (kinds() & MOUSE) != 0; }

    // The event's own details for toString; subclasses override.
    virtual std::string paramString() const;

    // The class name + "[" + paramString + "] on " + the source's text.
    std::string toString() const override;

    // Appends (this event, handler) to the queue; always true. An event not owned by a shared_ptr is an
    // IllegalStateException.
    bool post(const std::shared_ptr<core::Object>& handler);

    // Posts with the event's own source as its handler.
    bool post();

protected:
    std::int32_t id;
    std::int64_t when;
    bool consumed = false;

private:
    static constexpr std::uint8_t UP = 0x01;
    static constexpr std::uint8_t DOWN = 0x02;
    static constexpr std::uint8_t LUMO = 0x04;
    static constexpr std::uint8_t FOCUS = 0x08;
    static constexpr std::uint8_t KEY = 0x10;
    static constexpr std::uint8_t MOUSE = 0x20;

    std::uint8_t kinds() const;

    core::KindCache<std::uint8_t> kindCache;
};

} // namespace lumo::event
