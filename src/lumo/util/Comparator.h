#pragma once

#include "lumo/core/Object.h"

#include <cstdint>

namespace lumo::util {

// An ordering kept apart from the objects it orders. The sorted containers order by Comparable and do not
// consult it.
class Comparator {
public:
    virtual ~Comparator() = default;

    // Negative when a orders before b, zero when equal in the order, positive after.
    virtual std::int32_t compare(const core::Object& a, const core::Object& b) const = 0;

    // Whether other is a comparator imposing the same order.
    virtual bool equals(const core::Object& other) const = 0;
};

} // namespace lumo::util
