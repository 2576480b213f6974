#pragma once

#include "lumo/locale/LocaleString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::locale {

// The string table of a locale: entries by name, kept in the order their names were first stored. A string read
// from a file is kept as its texts, all in one text of the table's own, and its entry object is made on the
// first lookup: a file holds thousands of strings and a screen shows a few dozen, so reading one costs no
// allocation of its own. The table copies every name, so a key never depends on an entry that is renamed or
// released. No lock: the locale guards it.
class NameTable {
public:
    // The entry stored under name, made from its texts when it is first asked for; null when there is none.
    std::shared_ptr<LocaleString> find(std::string_view name);
    // Stores entry (not null) under name. Returns the name of the entry it replaced, as that entry gives it
    // ("null" when it has none), or absent when it replaced none. A replaced entry keeps its place in the order.
    std::optional<std::string> put(std::string_view name, std::shared_ptr<LocaleString> entry);
    // The same for the entry LocaleString(name, value, font), made when it is first asked for.
    std::optional<std::string> put(std::string_view name, std::optional<std::string_view> value,
                                   std::optional<std::string_view> font);
    void clear();
    std::size_t size() const { return entries.size(); }

    // Calls f(name, entry) for every stored entry, in the order of first storing, making those not made yet.
    // The name is valid until the table changes.
    template <class F>
    void forEach(F&& f)
    {
        for (Entry& e : entries)
            f(nameOf(e), made(e));
    }

private:
    struct Entry {
        std::size_t hash;
        std::size_t offset; // of the name in texts; the value and the font list follow it
        std::uint32_t nameLength;
        std::uint32_t valueLength;
        std::uint32_t fontLength;
        bool hasValue;
        bool hasFont;
        std::shared_ptr<LocaleString> entry; // null until made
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
    // The names of all entries, each followed by the value and font list of an entry not made yet.
    std::string texts;

    std::string_view nameOf(const Entry& e) const { return std::string_view(texts).substr(e.offset, e.nameLength); }
    const std::shared_ptr<LocaleString>& made(Entry& e);
    // The entry of name, new (with no entry object and no texts past the name) when there is none; the second
    // part says whether it was there before.
    std::pair<Entry*, bool> place(std::string_view name);
    // The index slot holding name, or the free slot where it belongs; the index must not be empty.
    std::size_t probe(std::size_t hash, std::string_view name) const;
    void grow();
    std::uint32_t append(std::string_view text);
};

} // namespace lumo::locale
