#pragma once

#include "lumo/core/Object.h"

#include <memory>
#include <string>

namespace lumo::event {

// The root of every notification: the object it comes from or concerns, and an optional payload. The source is
// held weakly so that an event never keeps its sender alive (an animator's finish event names the animator that
// holds it); getSource gives null once the source is gone.
class EventObject : public core::Object {
public:
    explicit EventObject(const std::shared_ptr<core::Object>& source);

    // Null when the event has no source or the source no longer exists.
    std::shared_ptr<core::Object> getSource() const { return source.lock(); }

    const std::shared_ptr<core::Object>& getData() const { return data; }
    void setData(std::shared_ptr<core::Object> object) { data = std::move(object); }

    // The class name + "[source=" + the source's text + "]".
    std::string toString() const override;

protected:
    std::weak_ptr<core::Object> source;
    std::shared_ptr<core::Object> data;
};

} // namespace lumo::event
