#pragma once

#include "lumo/event/DownEvent.h"
#include "lumo/event/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::event {

// The engine's own event: a numeric id assigned in the screen files (0 closes the receiving screen, -1 quits),
// raised by a visual object, an animator or a screen, optionally naming the visual object concerned.
class LUMOEvent : public Event, public DownEvent {
public:
    // The id is the source's hash code; a null source is a NullPointerException.
    explicit LUMOEvent(const std::shared_ptr<core::Object>& source);
    LUMOEvent(const std::shared_ptr<core::Object>& source, std::int32_t id);
    LUMOEvent(const std::shared_ptr<core::Object>& source, std::int32_t id, std::int32_t voID);
    // The same event from a weak reference to its source, as an object names itself (weak_from_this): the
    // event holds its source weakly anyway, and going through a strong reference costs four reference-count
    // changes more. An expired or empty source is no source.
    static std::shared_ptr<LUMOEvent> make(std::weak_ptr<core::Object> source, std::int32_t id, std::int32_t voID);

    // The id of the visual object concerned, -1 when none.
    std::int32_t getVoID() const { return voID; }

    // "" when there is no visual object, else " VO=" + its id.
    std::string voString() const; // NOLINT(bugprone-virtual-near-miss): a part of toString, not a variant of it

    // "LUMO id=" + id + voString.
    std::string paramString() const override;

protected:
    std::int32_t voID;
};

} // namespace lumo::event
