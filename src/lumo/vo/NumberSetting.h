#pragma once

#include "lumo/xml/Attributes.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace lumo::vo {

// A number setting read in init, where an absent setting leaves the object as it is. It is read through the float
// getter, which gives the number in a register (and a number of a shared definition read once), NaN standing for
// an absent name; only a NaN asks again whether the name is there, as "NaN" is a number too.
class NumberSetting {
public:
    NumberSetting() = delete;

    // Whether name is set, its number then in value.
    static bool read(const xml::Attributes& attributes, std::string_view name, float& value)
    {
        value = attributes.get(name, std::numeric_limits<float>::quiet_NaN());
        return !std::isnan(value) || attributes.hasValue(name);
    }
};

} // namespace lumo::vo
