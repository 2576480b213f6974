#pragma once

#include <cstdint>

namespace lumo::ivo {

// A widget that shows its interaction state: the interaction handler tells it every state change, and owners
// such as list buttons pass theirs on. Only objects that implement it take the highlight and the press.
//
// A class that is both an IVObject and a Stateable overrides both getState and setState (IVObject declares the
// same two operations; getState may simply return IVObject::getState()).
class Stateable {
public:
    // The interaction states, the interaction handler's as well.
    struct State {
        static constexpr std::int32_t DISABLED = 0;
        static constexpr std::int32_t ACTIVE = 1;
        // The mouse is over the object.
        static constexpr std::int32_t HIGLIGHTED = 2;
        // Pressed, or holding the keyboard focus.
        static constexpr std::int32_t SELECTED = 3;
    };

    virtual ~Stateable() = default;

    virtual std::int32_t getState() const = 0;

    // Shows state s (already mapped through the handler's state map); the result is passed back to whoever
    // changed the state — widgets report whether their look changed.
    virtual bool setState(std::int32_t s) = 0;
};

} // namespace lumo::ivo
