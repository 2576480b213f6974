#pragma once

#include "lumo/locale/LocaleString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::locale {

// The string table of a locale: entries by name, kept in the order their names were first stored. The table
// copies every name into one text of its own, so a key never depends on an entry that is renamed or released,
// and a locale file of thousands of strings costs a few dozen allocations rather than one or more per entry.
// No lock: the locale guards it.
class NameTable {
public:
    // The entry stored under name, or null.
    std::shared_ptr<LocaleString> find(std::string_view name) const;
    // Stores entry (not null) under name; returns the entry stored there before, or null. A replaced entry keeps
    // its place in the order.
    std::shared_ptr<LocaleString> put(std::string_view name, std::shared_ptr<LocaleString> entry);
    void clear();
    std::size_t size() const { return entries.size(); }

    // Calls f(name, entry) for every stored entry, in the order of first storing. The name is valid until the
    // table changes.
    template <class F>
    void forEach(F&& f) const
    {
        for (const Entry& e : entries)
            f(keyOf(e), e.entry);
    }

private:
    struct Entry {
        std::size_t hash;
        std::size_t offset; // of the name in names
        std::size_t length;
        std::shared_ptr<LocaleString> entry;
    };

    // One slot of the open-addressed index: the entry's position + 1 (0: free) and the high half of its hash, so
    // that a probe passes other names without reading their entries.
    struct Slot {
        std::uint32_t position = 0;
        std::uint32_t check = 0;
    };

    std::vector<Entry> entries;
    // A power of two in size and at most half full, so a probe ends soon at a free slot.
    std::vector<Slot> index;
    // Every stored name, one after the other.
    std::string names;

    std::string_view keyOf(const Entry& e) const { return std::string_view(names).substr(e.offset, e.length); }
    // The index slot holding name, or the free slot where it belongs; the index must not be empty.
    std::size_t probe(std::size_t hash, std::string_view name) const;
    void grow();
};

} // namespace lumo::locale
