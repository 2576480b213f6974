#pragma once

#include "lumo/xml/AttributeStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumo::xml {

// The fixed list of names that an object reads from its attribute set in init, indexed once (at compile time):
// a set then finds all of them in one pass over its values (Attributes::gather) instead of one search per name,
// most of which would ask for a name the element does not set. A name's slot is its place in the list.
class SettingNames {
public:
    // Room for the index: at most half full, so that a search for a name not listed ends within a probe or two.
    static constexpr std::size_t most = 64;

    template <std::size_t N>
    consteval explicit SettingNames(const std::array<std::string_view, N>& list) : count(N)
    {
        static_assert(N > 0 && N <= most, "a list of 1 to 64 names");
        for (std::size_t i = 0; i < N; ++i) {
            if (list[i].empty())
                throw "a listed name is never empty";
            listed[i] = list[i];
            std::size_t at = start(AttributeStore::nameKey(list[i]));
            for (; slots[at] != none; at = (at + 1) % table)
                if (listed[slots[at]] == list[i])
                    throw "each name is listed once";
            slots[at] = static_cast<std::uint8_t>(i);
            keys[at] = AttributeStore::nameKey(list[i]);
        }
    }

    // The names of a class's own settings after those its base class reads: the base's slots stay as they are.
    template <std::size_t N, std::size_t M>
    static consteval std::array<std::string_view, N + M> join(const std::array<std::string_view, N>& first,
                                                              const std::array<std::string_view, M>& then)
    {
        std::array<std::string_view, N + M> all{};
        for (std::size_t i = 0; i < N; ++i)
            all[i] = first[i];
        for (std::size_t i = 0; i < M; ++i)
            all[N + i] = then[i];
        return all;
    }

    std::size_t size() const noexcept { return count; }
    std::string_view operator[](std::size_t slot) const noexcept { return listed[slot]; }

    // The slot of name, whose key (AttributeStore::nameKey) is given, or -1 when it is not listed.
    int slotOf(std::string_view name, std::uint64_t key) const noexcept
    {
        for (std::size_t at = start(key);; at = (at + 1) % table) {
            const std::uint8_t slot = slots[at];
            if (slot == none)
                return -1;
            // Equal keys show equal names up to seven bytes; longer ones share only their ends.
            if (keys[at] == key && (name.size() <= 7 || name == listed[slot]))
                return slot;
        }
    }

private:
    static constexpr std::size_t table = 2 * most;
    static constexpr std::uint8_t none = 0xFF;

    static constexpr std::size_t start(std::uint64_t key) noexcept
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 57); // the top 7 bits: 0 to 127
    }

    std::array<std::uint64_t, table> keys{};
    std::array<std::uint8_t, table> slots = [] {
        std::array<std::uint8_t, table> empty{};
        empty.fill(none);
        return empty;
    }();
    std::array<std::string_view, most> listed{};
    std::size_t count = 0;
};

} // namespace lumo::xml
