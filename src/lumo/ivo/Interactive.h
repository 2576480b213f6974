#pragma once

namespace lumo::ivo {

// Something the player can switch on and off and trigger: interactive objects and the edit box.
class Interactive {
public:
    virtual ~Interactive() = default;

    // Triggers the object (a click, Enter); true when it was accepted.
    virtual bool activate() = 0;
    virtual bool deactivate() = 0;
    virtual bool enabled() const = 0;
    virtual bool setEnabled(bool on) = 0;
};

} // namespace lumo::ivo
