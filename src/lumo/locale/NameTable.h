#pragma once

#include "lumo/locale/LocaleString.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace lumo::locale {

// The string table of a locale: entries by name in one open-addressed array, so that storing an entry allocates
// nothing of its own (a locale file stores thousands, and a node per entry cost as much as the entry). Each key
// is a view of the stored entry's own name (LocaleString::keyName), which stays valid while the entry is stored.
// No lock: the locale guards it.
class NameTable {
public:
    // The entry stored under name, or null.
    std::shared_ptr<LocaleString> find(std::string_view name) const;
    // Stores entry (not null) under key, a view of the entry's own key name; returns the entry stored there
    // before, or null.
    std::shared_ptr<LocaleString> put(std::string_view key, std::shared_ptr<LocaleString> entry);
    void clear();
    std::size_t size() const { return count; }

    // Calls f(key, entry) for every stored entry, in no particular order.
    template <class F>
    void forEach(F&& f) const
    {
        for (const Slot& slot : slots) {
            if (slot.entry)
                f(slot.key, slot.entry);
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view key;
        std::shared_ptr<LocaleString> entry; // null: the slot is free
    };

    // A power of two in size and at most half full, so a probe ends soon at a free slot.
    std::vector<Slot> slots;
    std::size_t count = 0;

    // The slot holding key, or the free slot where it belongs; slots must not be empty.
    Slot& probe(std::size_t hash, std::string_view key);
    const Slot& probe(std::size_t hash, std::string_view key) const;
    void grow();
};

} // namespace lumo::locale
