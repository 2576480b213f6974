#pragma once

#include "lumo/core/Object.h"
#include "lumo/util/BlockPool.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumo::xml {

class Setting;
class SettingNames;

// The storage behind an attribute set: one value (a text or a nested object) per exact name, read by a view of
// the name without a copy and enumerated in byte order of the names. A store holds its values in one of three
// ways, and its operations say which one they leave it in:
// - entries of its own, a vector sorted by name;
// - fields it borrows: name and text views of someone else's buffers (the XML reader's), shown in place of
//   entries; whoever lends them keeps them alive and unchanged until the store is cleared, changed, or has
//   copied them in;
// - fields copied in: the same fields with their texts in one block the store owns.
// Any of these may read through to a shared store under it (a flat store of entries that never changes again)
// for the names it lacks. The first change turns whatever the store holds into entries of its own.
//
// Most lookups ask for a name the store lacks: two bits per name answer most of them without a scan.
class AttributeStore {
public:
    // A nested value: the store only keeps it, compares and prints it through core::Object.
    using Nested = std::shared_ptr<core::Object>;
    using Value = std::variant<std::string, Nested>;
    // One attribute as the XML reader holds it: name and text.
    using Field = std::pair<std::string_view, std::string_view>;

    // A text's reading as a float, kept by an entry of a shared store: the elements over one merged definition
    // read the same numbers from it one after another, and each would parse them again. Threads that read a
    // shared store may fill it at once; they write the same word. A copy starts empty, as the copy's value may
    // change; a moved entry keeps it with its value.
    class Reading {
    public:
        Reading() = default;
        Reading(const Reading& /*other*/) noexcept {}
        Reading(Reading&& other) noexcept : word(other.word.load(std::memory_order_relaxed)) {}
        Reading& operator=(const Reading& other) noexcept
        {
            if (this != &other)
                reset();
            return *this;
        }
        Reading& operator=(Reading&& other) noexcept
        {
            word.store(other.word.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return *this;
        }
        ~Reading() = default;

        // Whether a reading is kept, and then it in number.
        bool get(float& number) const noexcept
        {
            const std::uint64_t kept = word.load(std::memory_order_relaxed);
            if ((kept & known) == 0)
                return false;
            number = std::bit_cast<float>(static_cast<std::uint32_t>(kept));
            return true;
        }
        void keep(float number) const noexcept
        {
            word.store(known | std::bit_cast<std::uint32_t>(number), std::memory_order_relaxed);
        }
        void reset() noexcept { word.store(0, std::memory_order_relaxed); }

    private:
        static constexpr std::uint64_t known = std::uint64_t{1} << 32;
        // The float's bits in the low half, known above them; 0 while nothing is kept.
        mutable std::atomic<std::uint64_t> word{0};
    };

    struct Entry {
        Entry(std::string_view name, Value value) : key(nameKey(name)), name(name), value(std::move(value)) {}
        // A text entry made in place, without a temporary text.
        Entry(std::string_view name, std::string_view text)
            : key(nameKey(name)), name(name), value(std::in_place_index<0>, text)
        {}

        std::uint64_t key; // nameKey(name)
        std::string name;
        Value value;
        // Kept only while the entry lies in a store read through by others, which never changes.
        Reading reading;
    };
    using Table = std::vector<Entry>; // sorted by name, names unique
    // A store read through by others, with whatever keeps it alive.
    using Shared = std::shared_ptr<const AttributeStore>;

    AttributeStore() = default;
    AttributeStore(const AttributeStore&) = delete;
    AttributeStore& operator=(const AttributeStore&) = delete;

    // A name's length (up to 255) in the top byte and, below it, its first seven bytes, or for a longer name its
    // first six and its last: a scan of the entries compares one word per entry, and only a longer name whose
    // key matches has its bytes compared as well. For a constant name the compiler works the key out. (Fields
    // have no keys: they are few, and working keys out for every start tag cost the reader more than a scan of
    // them by length saves.)
    static constexpr std::uint64_t nameKey(std::string_view name) noexcept
    {
        const std::size_t n = name.size();
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i]));
        };
        std::uint64_t key = static_cast<std::uint64_t>(n < 255 ? n : 255) << 56;
        if (n <= 7) {
            for (std::size_t i = 0; i < n; ++i)
                key |= byte(i) << (8 * i);
        } else {
            for (std::size_t i = 0; i < 6; ++i)
                key |= byte(i) << (8 * i);
            key |= byte(n - 1) << 48;
        }
        return key;
    }
    // Two bits of 64 per name, from a mixed hash of its length and its first, middle and last bytes: a few
    // instructions whatever the name's length, and with the dozen names an element sets an absent name finds
    // both its bits set only about one time in twenty. (One bit from length and end bytes summed let "h", "ah"
    // and "align.y" share it, so objects searched the set for settings no element had.)
    static constexpr std::uint64_t nameBit(std::string_view name) noexcept
    {
        if (name.empty())
            return 1;
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i]));
        };
        const std::uint32_t key = static_cast<std::uint32_t>(name.size()) ^ (byte(0) << 8) ^
                                  (byte(name.size() / 2) << 16) ^ (byte(name.size() - 1) << 24);
        const std::uint32_t h = key * 0x9E3779B1u;
        return (std::uint64_t{1} << (h >> 26)) | (std::uint64_t{1} << ((h >> 20) & 63u));
    }
    // Whether a name with these bits may be present; false answers for certain. Callers test it inline: for a
    // constant name the compiler works the bits out, so a setting the store lacks costs a test and no call.
    bool mayHave(std::uint64_t bits) const noexcept { return (present & bits) == bits; }

    // --- reading ---

    // The text under name, whose key and bits are given; a view with a null pointer when absent (a present
    // text, even an empty one, never has one). A nested value is a ClassCastException.
    std::string_view lookup(std::string_view name, std::uint64_t key, std::uint64_t bits) const;
    // Whether name is present, its text read as a float (util::StringUtil::parseFloat) into reading if so; a
    // nested value is a ClassCastException, a malformed text fails as the reading does. A value of the shared
    // store under this one is read once and its reading kept there. (A flag and an out-parameter rather than an
    // optional: the optional's two halves are stored apart and loaded back as one word, a stall on every call.)
    bool floatOf(std::string_view name, std::uint64_t key, std::uint64_t bits, float& reading) const;
    // Whether name is present, whatever the kind of its value.
    bool has(std::string_view name) const { return mayHave(nameBit(name)) && contains(name); }
    // Where each listed name's value lies, into found[slot] (names.size() of them, each set): one pass
    // over the values, the shared store's first so that the store's own win, rather than a search per name. A
    // large store (a settings table) is searched per name instead.
    void gather(const SettingNames& names, Setting* found) const;
    // An entry's text; a nested value is a ClassCastException.
    static std::string_view textOf(const Entry& entry);
    // An entry's text read as a float (util::StringUtil::parseFloat), the reading kept in the entry when keep.
    static float readingOf(const Entry& entry, bool keep);
    // The value under name of either kind, or absent.
    std::optional<Value> valueOf(std::string_view name) const;
    std::size_t size() const;
    // The names in enumeration order.
    std::vector<std::string> names() const;
    // Calls each(name, text) for every value in enumeration order, with views of the store's own names and texts
    // (good while the store is unchanged): nothing is copied into a table or a list of names first. A nested
    // value is a ClassCastException.
    void eachText(const std::function<void(std::string_view name, std::string_view text)>& each) const;
    // The values as entries in name order: the store's own, or a copy made in scratch when it holds fields or
    // reads through a shared store.
    const Table& readable(Table& scratch) const;
    // Whether the store holds fields it borrows (and so must copy them in before the lender moves on).
    bool borrows() const noexcept { return borrowed; }

    // --- changing: each turns borrowed or copied fields and a shared store into entries of its own first ---

    // Stores value under name, replacing any earlier value.
    void put(std::string_view name, Value value);
    // Removes name; whether it was present.
    bool remove(std::string_view name);
    // Stores every value of other here; how many were stored.
    std::size_t putAll(const AttributeStore& other);
    // Stores the values of other whose names are absent here.
    void putAbsent(const AttributeStore& other);
    // Drops every value, the shared store and the fields (a block of copied fields too).
    void clear()
    {
        // The reader empties its store after every element, which mostly held fields and nothing else.
        if (!entries.empty())
            entries.clear();
        fields = {};
        fieldBlock.reset();
        borrowed = false;
        fieldBits = ~std::uint64_t{0};
        if (base != nullptr)
            base.reset();
        present = 0;
    }
    // Makes this store (empty) a copy of source's values as entries of its own.
    void copyEntriesOf(const AttributeStore& source);

    // --- borrowing and copying in ---

    // Clears the store and borrows fields, shown in place of entries. The names must differ (those of a start
    // tag do).
    void borrowFields(std::span<const Field> borrowedFields)
    {
        // The reader empties its store after each element, so there is mostly nothing to drop.
        if (!entries.empty() || fieldBlock.get() != nullptr || base != nullptr)
            clear();
        std::uint64_t bits = 0; // worked out in a register, not in the member
        for (const Field& field : borrowedFields)
            bits |= nameBit(field.first);
        fields = borrowedFields;
        borrowed = true;
        present = bits;
        fieldBits = bits;
    }
    // Copies the borrowed fields, with their texts, into a block of the store's own (its earlier block when that
    // is large enough); nothing to do for a store that borrows none. Views taken of the store before are no
    // longer valid.
    void copyBorrowedIn();

    // Makes this store source's values over under's: this store reads under's values for the names source lacks
    // (under must never change again; owner keeps it alive). Fields source holds are copied in, into the block
    // this store had before when it is large enough; source's entries are copied. source must be another store.
    template <class Owner>
    void copyOver(const AttributeStore& source, const AttributeStore& under, const std::shared_ptr<Owner>& owner)
    {
        if (base.get() == &under)
            over(source, under, base, false);
        else
            over(source, under, Shared(owner, &under), false);
    }
    // The same, except that the fields source holds are borrowed where they lie, whoever lent them to source:
    // for a reader that makes a store per element, most of them dropped again before it moves on.
    template <class Owner>
    void borrowOver(const AttributeStore& source, const AttributeStore& under, const std::shared_ptr<Owner>& owner)
    {
        // The reader's case, once per element, without a call: this store was the last element's (nothing of
        // its own but the fields), and source holds fields of its own over a flat store.
        if (&source != this && !source.fields.empty() && source.base == nullptr && entries.empty() &&
            under.fields.empty() && under.base == nullptr) {
            fields = source.fields;
            borrowed = true;
            fieldBits = source.fieldBits;
            if (under.entries.empty())
                base.reset();
            else if (base.get() != &under) // store after store over the same one takes no new reference
                base = Shared(owner, &under);
            present = source.present | under.present;
            return;
        }
        if (base.get() == &under)
            over(source, under, base, true);
        else
            over(source, under, Shared(owner, &under), true);
    }

private:
    // Up to this many entries a lookup scans rather than bisects.
    static constexpr std::size_t scanLimit = 16;

    Table entries;
    std::span<const Field> fields; // shown in place of entries while not empty (entries are empty then), unsorted
    // The fields and their texts in one block when the store copied them in; null while they are borrowed.
    util::BlockPool::Block fieldBlock;
    // The fields lie in someone else's buffers: copyBorrowedIn copies them into the block.
    bool borrowed = false;
    // At least the bits of the fields' names (all bits when not worked out): a store over a shared one reads
    // most names from the shared store, and these skip the scan of the fields for them.
    std::uint64_t fieldBits = ~std::uint64_t{0};
    // Two bits per name present (see nameBit), the shared store's included.
    std::uint64_t present = 0;
    // Read where this store lacks the name: a flat store of entries only, never changed.
    Shared base;

    // copyOver, or borrowOver with borrow past the reader's case; shared points to under (it may be base).
    void over(const AttributeStore& source, const AttributeStore& under, const Shared& shared, bool borrow);
    // Whether equal keys alone show equal names.
    static constexpr bool keyIsName(std::size_t size) noexcept { return size <= 7; }
    void reindex();
    bool contains(std::string_view name) const;
    // Whether the store's own part (its fields or entries, not the base) has name.
    bool hasOwn(std::string_view name) const;
    // The entry under name, or null; for the stored entries (and the base's) only.
    const Entry* find(std::string_view name) const;
    // The same among the entries of this store alone.
    const Entry* findHere(std::string_view name) const { return findHere(name, nameKey(name)); }
    const Entry* findHere(std::string_view name, std::uint64_t key) const;
    // findHere's bisection, for a store too large to scan.
    const Entry* findSorted(std::string_view name) const;
    // The fields' entries in name order.
    Table fieldTable() const;
    // The fields copied with their texts into a block of store's own (its earlier block when that is large
    // enough), which then holds them.
    void copyFieldsInto(AttributeStore& store) const;
    // The values over under's into result, an empty store; with borrow, fields are borrowed where they lie.
    void copyInto(AttributeStore& result, const AttributeStore& under, Shared shared, bool borrow) const;
    // The entries, copied out of the fields while there are any, or together with the base's.
    Table table() const;
    // visit(name, field, entry) for every value in enumeration order, of a field (entry null) or an entry (field
    // null), the base's included.
    template <class Visit>
    void inOrder(const Visit& visit) const;
    // Turns fields and the base into entries of the store's own, before a change.
    void own();
    // mine, with the entries of incoming whose names it lacks; both sorted, mine's entries moved.
    static Table mergeAbsent(Table mine, const Table& incoming);
};

} // namespace lumo::xml
