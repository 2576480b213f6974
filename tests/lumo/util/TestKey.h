#pragma once

#include "lumo/core/Object.h"
#include "lumo/util/Comparable.h"
#include "lumo/util/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::util::test {

// A named element ordered by a number: equal numbers with different names show where the containers put
// equal elements.
class Key : public core::Object, public Comparable {
public:
    Key(std::string name, std::int32_t order) : name(std::move(name)), order(order) {}

    std::int32_t compareTo(const Comparable& other) const override
    {
        const std::int32_t o = dynamic_cast<const Key&>(other).order;
        return order < o ? -1 : (order > o ? 1 : 0);
    }

    std::string name;
    std::int32_t order;
};

using KeyRef = std::shared_ptr<Key>;

inline KeyRef key(std::string name, std::int32_t order = 0)
{
    return std::make_shared<Key>(std::move(name), order);
}

// Elements named A, B, C... with the given orders.
inline std::vector<KeyRef> keys(const std::vector<std::int32_t>& orders)
{
    std::vector<KeyRef> result;
    for (std::size_t i = 0; i < orders.size(); ++i)
        result.push_back(key(std::string(1, static_cast<char>('A' + i)), orders[i]));
    return result;
}

inline std::string nameOf(const KeyRef& k)
{
    return k ? k->name : "-";
}

// The element names in list order, "-" for a null element.
inline std::string names(const std::vector<KeyRef>& list)
{
    std::string result;
    for (const auto& k : list)
        result += nameOf(k);
    return result;
}

template <class T>
std::string names(const Vector<T>& list)
{
    return names(list.toVector());
}

} // namespace lumo::util::test
