#pragma once

#include "lumo/core/Object.h"

#include <memory>
#include <optional>
#include <typeindex>

namespace lumo::event {

// A process-wide table from a key object to a handler type, keys compared by equals and hashCode. Nothing in
// the engine consults it; it is kept for games that register their own handler types.
class EventHandlers {
public:
    EventHandlers() = delete;

    // Stores the type for the key, replacing the type stored for an equal key. A null key is a
    // NullPointerException.
    static void add(const std::shared_ptr<core::Object>& key, std::type_index type);

    // The type stored for a key equal to this one, or none.
    static std::optional<std::type_index> get(const std::shared_ptr<core::Object>& key);
};

} // namespace lumo::event
