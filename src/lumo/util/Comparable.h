#pragma once

#include <cstdint>

namespace lumo::util {

// The order of the sorted containers: negative when this orders before other, zero when equal in the order,
// positive after.
class Comparable {
public:
    virtual ~Comparable() = default;
    virtual std::int32_t compareTo(const Comparable& other) const = 0;
};

} // namespace lumo::util
