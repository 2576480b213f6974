#pragma once

#include "lumo/event/EventKinds.h"
#include "lumo/event/EventObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// An event with an id, a time and a consumed flag. Events travel as std::shared_ptr<Event>; post puts this
// event on the global queue, so an event that is posted must be owned by a shared_ptr.
class Event : public EventObject, public virtual EventKinds {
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

    // What the dispatch asks of an event: each class and each marker class (UpEvent, DownEvent) adds its own
    // kind while the event is built, so the answer is a bit test, with no dynamic_cast.
    bool isUpEvent() const { return hasKinds(KIND_UP); }
    bool isDownEvent() const { return hasKinds(KIND_DOWN); }
    bool isLUMOEvent() const { return hasKinds(KIND_LUMO); }
    bool isFocusEvent() const { return hasKinds(KIND_FOCUS); }
    bool isKeyEvent() const { return hasKinds(KIND_KEY); }
    bool isMouseEvent() const { return hasKinds(KIND_MOUSE); }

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
};

} // namespace lumo::event
