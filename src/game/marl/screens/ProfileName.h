#pragma once

#include "lumo/core/Object.h"

#include <string>

namespace game::marl::screens {

// A player's name as an event's data: the profile screens hand the name of a new or a deleted player back to the
// screen that opened them with it.
class ProfileName : public lumo::core::Object {
public:
    explicit ProfileName(std::string name) : name(std::move(name)) {}

    const std::string& get() const { return name; }
    std::string toString() const override { return name; }

private:
    std::string name;
};

} // namespace game::marl::screens
