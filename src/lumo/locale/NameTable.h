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
// from a file is kept as its texts and its entry object is made on the first lookup: a file holds thousands of
// strings and a screen shows a few dozen. The table copies every name, so a key never depends on an entry that
// is renamed or released. No lock: the locale guards it.
//
// Texts and records live in fixed-size blocks that are never moved or grown: a table read from a file is built
// in fresh memory, and arrays copied as they doubled touched twice the memory the table needs.
class NameTable {
public:
    NameTable() = default;
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // The entry stored under name, made from its texts when it is first asked for; null when there is none.
    std::shared_ptr<LocaleString> find(std::string_view name);
    // Stores entry (not null) under name. Returns the name of the entry it replaced, as that entry gives it
    // ("null" when it has none), or absent when it replaced none. A replaced entry keeps its place in the order.
    std::optional<std::string> put(std::string_view name, std::shared_ptr<LocaleString> entry);
    // The same for the entry LocaleString(name, value, font), made when it is first asked for.
    std::optional<std::string> put(std::string_view name, const std::optional<std::string_view>& value,
                                   const std::optional<std::string_view>& font);
    void clear();
    std::size_t size() const { return count; }

    // Calls f(name, entry) for every stored entry, in the order of first storing, making those not made yet.
    // The name is valid until the table changes.
    template <class F>
    void forEach(F&& f)
    {
        for (std::size_t i = 0; i < count; ++i) {
            Record& r = record(i);
            f(nameOf(r), made(r));
        }
    }

private:
    static constexpr std::uint32_t absent = UINT32_MAX; // the length of a text that is not there

    // One stored name: its texts one after the other (name, value, font list) in a text block, and the entry
    // object once it is made.
    struct Record {
        std::uint64_t hash;
        const char* texts;
        std::uint32_t nameLength;
        std::uint32_t valueLength; // absent when there is no value
        std::uint32_t fontLength;  // absent when there is no font list
        std::uint32_t entry;       // position + 1 in objects, 0 while not made
    };

    // One slot of the open-addressed index: the record's position + 1 (0: free) and the high half of its hash, so
    // that a probe passes other names without reading their records.
    struct Slot {
        std::uint32_t position = 0;
        std::uint32_t check = 0;
    };

    static constexpr std::size_t recordsPerBlock = 512;
    static constexpr std::size_t textBlockSize = std::size_t{16} * 1024;

    std::vector<std::unique_ptr<Record[]>> records;
    std::size_t count = 0;
    // A power of two in size and at most three quarters full, so a probe ends soon at a free slot. Half full, the
    // index of a file of a few thousand strings came to the allocator's size for a block of its own, mapped afresh
    // and faulted in page by page at every load: a quarter of the load's time.
    std::vector<Slot> index;
    std::vector<std::unique_ptr<char[]>> textBlocks;
    char* textEnd = nullptr; // the free part of the last text block
    std::size_t textLeft = 0;
    // The entry objects made or stored, each named by one record.
    std::vector<std::shared_ptr<LocaleString>> objects;

    Record& record(std::size_t position) { return records[position / recordsPerBlock][position % recordsPerBlock]; }
    const Record& record(std::size_t position) const
    {
        return records[position / recordsPerBlock][position % recordsPerBlock];
    }
    static std::string_view nameOf(const Record& r) { return std::string_view(r.texts, r.nameLength); }
    const std::shared_ptr<LocaleString>& made(Record& r);
    // Makes entry the object of r, in r's place among the objects or a new one.
    const std::shared_ptr<LocaleString>& attach(Record& r, std::shared_ptr<LocaleString> entry);
    // The name the stored entry of r gives itself.
    std::string currentName(const Record& r) const;
    // Both puts: the texts under name, with the entry object when one is given.
    std::optional<std::string> store(std::string_view name, const std::optional<std::string_view>& value,
                                     const std::optional<std::string_view>& font, std::shared_ptr<LocaleString>* entry);
    // The index slot holding name, or the free slot where it belongs; the index must not be empty.
    std::size_t probe(std::uint64_t hash, std::string_view name) const;
    void grow();
    // Room for size bytes that the current text block lacks: a new block, or one of its own for a long text.
    // The room stays where it is until the table is cleared.
    char* newBlock(std::size_t size);
    // Copies the three texts one after the other to room.
    static void copyApart(char* room, std::string_view name, std::string_view value, std::string_view font);
    // Writes name, value and font one after the other into new room and points r at them.
    void write(Record& r, std::string_view name, const std::optional<std::string_view>& value,
               const std::optional<std::string_view>& font);
};

} // namespace lumo::locale
