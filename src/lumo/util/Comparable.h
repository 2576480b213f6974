#pragma once

#include <cstdint>

namespace lumo::util {

// The order of the sorted containers: negative when this orders before other, zero when equal in the order,
// positive after.
class Comparable {
public:
    virtual ~Comparable() = default;
    virtual std::int32_t compareTo(const Comparable& other) const = 0;

    // For a class whose compareTo orders only objects of its own family: a tag unique to that family (the
    // address of a private static), so that compareTo can recognise the other side without a dynamic_cast.
    // Null for classes that keep no such tag.
    virtual const void* orderFamily() const { return nullptr; }
};

} // namespace lumo::util
