#pragma once

#include "lumo/core/Object.h"
#include "lumo/util/Vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace lumo::xml {

// The attribute set of one XML element, and the string-keyed settings table of the whole system: one value per
// exact (case-sensitive) name, read through typed getters, plus an ordered list of child sets. A value is a
// text or a nested set; the typed getters read texts only and fail with a ClassCastException on a nested set.
// Names are enumerated in byte order of the name, so the text form and getItems are reproducible.
//
// A set belongs to one thread at a time and has no lock: the XML reader's set lives on the reading thread, an
// object's set on the thread that owns the object, and sets that several threads see once built (reference
// definitions, a font's settings) are only read, which needs none. The entries are a vector sorted by name,
// looked up by a view of the name without a copy: a bit per name answers most absent names, a small set is
// scanned and a large one bisected.
class Attributes : public core::Object {
public:
    using Value = std::variant<std::string, std::shared_ptr<Attributes>>;
    using Childs = util::Vector<Attributes>;
    // One attribute as the XML reader holds it: name and text, both views of the reader's own buffers.
    using Field = std::pair<std::string_view, std::string_view>;

    Attributes() = default;
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    // --- typed getters; a default is returned only when the name is absent, never for a malformed value ---
    //
    // The getters test the name's bits inline: for a constant name the compiler works the bits out, so a setting
    // the set lacks (most of those an object asks for) costs a test and no call.

    // The text under name, or absent.
    std::optional<std::string> get(std::string_view name) const
    {
        const std::uint64_t bits = nameBit(name);
        return (present & bits) == bits ? copyOf(name, nameKey(name), bits) : std::nullopt;
    }
    // The same without a copy: a view of the stored text, valid until the set changes.
    std::optional<std::string_view> view(std::string_view name) const { return text(name); }
    std::string get(std::string_view name, const std::string& defaultValue) const;
    // So that a literal default reads as a text and not as a bool; a null pointer is a NullPointerException
    // (use get(name) for an absent default).
    std::string get(std::string_view name, const char* defaultValue) const;
    // True exactly when the text is "true" in any letter case.
    bool get(std::string_view name, bool defaultValue) const
    {
        const std::uint64_t bits = nameBit(name);
        return (present & bits) == bits ? read(name, nameKey(name), bits, defaultValue) : defaultValue;
    }
    // The 64-bit reading narrowed to its low 32 bits: "0xFFFFFFFF" gives -1, so ARGB colours keep every bit.
    std::int32_t get(std::string_view name, std::int32_t defaultValue) const
    {
        const std::uint64_t bits = nameBit(name);
        return (present & bits) == bits ? read(name, nameKey(name), bits, defaultValue) : defaultValue;
    }
    // Decimal, or hexadecimal after a lower-case "0x"; an optional "-"; no "+", no white space.
    std::int64_t get(std::string_view name, std::int64_t defaultValue) const
    {
        const std::uint64_t bits = nameBit(name);
        return (present & bits) == bits ? read(name, nameKey(name), bits, defaultValue) : defaultValue;
    }
    // A floating-point literal (see StringUtil::parseFloat).
    float get(std::string_view name, float defaultValue) const
    {
        const std::uint64_t bits = nameBit(name);
        return (present & bits) == bits ? read(name, nameKey(name), bits, defaultValue) : defaultValue;
    }

    // Any other number type would pick an overload by accident (a double default becoming a bool, say): cast
    // the default to one of the types above.
    template <class T>
        requires std::is_arithmetic_v<T>
    void get(std::string_view, T) const = delete;

    std::optional<std::string> getValue(std::string_view name) const { return get(name); }

    // Whether name is present, whatever the kind of its value.
    bool hasValue(std::string_view name) const { return mayHave(name) && contains(name); }

    // The value under name of either kind, or absent.
    std::optional<Value> getObject(std::string_view name) const;

    // --- setters: each replaces any earlier value under name ---

    void set(std::string_view name, std::string value);
    // A null pointer is a NullPointerException.
    void set(std::string_view name, const char* value);
    void set(std::string_view name, bool value);
    void set(std::string_view name, std::int32_t value);
    void set(std::string_view name, std::int64_t value);
    // The fewest digits that read back as the same float (see util::FloatFormat).
    void set(std::string_view name, float value);
    // A nested set, shared; a null pointer is a NullPointerException.
    void set(std::string_view name, std::shared_ptr<Attributes> value);

    template <class T>
        requires std::is_arithmetic_v<T>
    void set(std::string_view, T) = delete;

    // The generic store of either kind of value; a null nested set is a NullPointerException.
    void put(std::string_view name, Value value);

    // Removes name; whether it was present.
    bool remove(std::string_view name);

    std::int32_t size() const;
    bool isEmpty() const { return size() == 0; }

    // The names in enumeration order.
    std::vector<std::string> names() const;

    // --- children and copies ---

    // Appends child (not null), creating the child list on first use.
    void addChild(std::shared_ptr<Attributes> child);
    // The child list, or null when no child was ever added (or since clear).
    std::shared_ptr<Childs> getChilds() const;
    bool hasChilds() const;

    // Removes every entry and drops the child list.
    void clear();

    // Clears the set and lets it show fields in place of entries of its own until the next clear or change:
    // the XML reader hands each element's attributes to its handler this way, without building a table. The
    // names must differ (those of a start tag do); the caller keeps the fields alive and unchanged meanwhile.
    // Reading operations read the fields; the first change copies them into entries.
    void show(std::span<const Field> fields);

    // A shallow copy: the same values, and a child list of its own (when this set has one) holding the same
    // child sets in the same order.
    std::shared_ptr<Attributes> clone() const;
    // The same copy with the entries of under whose names are absent here added, as putAbsent would add them:
    // an element's own set over its merged reference definitions. The copy reads those entries through under
    // instead of copying them (many elements share one merged definition), so under must never change again;
    // the copy's first change takes them over. A set showing fields gives a copy that keeps their texts in one
    // block of its own, read like shown fields (no entry made per attribute) until its first change.
    std::shared_ptr<Attributes> cloneOver(const std::shared_ptr<const Attributes>& under) const;
    // Makes this set what source.cloneOver(under) makes, in this set's own storage: for a reader that makes a
    // set per element and most of them are dropped again at once. source must be another set.
    void assignOver(const Attributes& source, const std::shared_ptr<const Attributes>& under);
    // The same, except that fields source shows are shown here where they lie, their texts not copied: most
    // elements' sets are read once by the object made from them and dropped before the reader moves on. The set
    // then reads the reader's buffers, so whoever still holds it when those change must have called keep().
    void showOver(const Attributes& source, const std::shared_ptr<const Attributes>& under);
    // Copies fields shown from someone else's buffers into a block of the set's own; nothing to do for a set
    // that shows none. Views taken of the set before are no longer valid.
    void keep();

    // Stores every entry of table here. When table has children, the children here that equal one of them (by
    // entries) are removed first, then table's children are appended in their order.
    void putAll(const Attributes& table);

    // Stores the entries of table whose names are absent here; children are not touched. This is the merge of
    // a reference definition under an element's own values when neither side has children.
    void putAbsent(const Attributes& table);

    // The remainders after prefix of the names that start with it, joined with single spaces and split again at
    // single spaces: a remainder holding spaces gives several items, trailing empty items are dropped, and when
    // nothing matches the result is one empty item.
    std::vector<std::string> getItems(std::string_view prefix) const;

    // For every name that starts with prefix, stores its value (of either kind) in dest under the name, or under
    // the remainder after prefix when strip is true.
    void getItems(std::string_view prefix, Attributes& dest, bool strip) const;

    // A count that grows with every change of the entries or the child list made through this set (not through
    // the list getChilds returns): whoever keeps something worked out from the set sees whether it is current.
    std::uint64_t version() const { return changes; }

    // --- Object ---

    using core::Object::equals;
    using core::Object::toString;

    // Equal entries (nested sets compared by their own equals); children are not compared.
    bool equals(const core::Object& other) const override;
    std::int32_t hashCode() const override;
    // "{name=value, name=value}" in enumeration order, then " +[i]" and the text of child i for each child.
    std::string toString() const override;

private:
    struct Entry {
        Entry(std::string_view name, Value value) : key(nameKey(name)), name(name), value(std::move(value)) {}
        // A text entry made in place, without a temporary text.
        Entry(std::string_view name, std::string_view text)
            : key(nameKey(name)), name(name), value(std::in_place_index<0>, text)
        {
        }

        std::uint64_t key; // nameKey(name)
        std::string name;
        Value value;
    };
    using Table = std::vector<Entry>; // sorted by name, names unique
    // Up to this many entries a lookup scans rather than bisects.
    static constexpr std::size_t scanLimit = 16;

    Table entries;
    std::span<const Field> fields; // shown in place of entries while not empty (entries are empty then), unsorted
    // The fields and their texts in one block when the set holds them itself (see cloneOver); null while the
    // fields are the reader's.
    std::unique_ptr<char[]> fieldBlock;
    std::size_t fieldBlockSize = 0;
    // The fields lie in someone else's buffers (see showOver): keep() copies them into the block.
    bool borrowed = false;
    // At least the bits of the shown fields' names (all bits when not worked out): a set shown over a shared
    // one reads most names from the shared set, and these skip the scan of the fields for them.
    std::uint64_t fieldBits = ~std::uint64_t{0};
    // Two bits per name present (see nameBit): most lookups ask for a name that is absent, and objects read a
    // few dozen settings of which an element sets a handful, so the bit answers most of them alone.
    std::uint64_t present = 0;
    std::shared_ptr<Childs> childs;
    // Entries read where this set lacks the name (see cloneOver): a flat set of entries only, never changed.
    std::shared_ptr<const Attributes> base;
    std::uint64_t changes = 0;

    // A name's length (up to 255) in the top byte and, below it, its first seven bytes, or for a longer name its
    // first six and its last: a scan of the entries compares one word per entry, and only a longer name whose
    // key matches has its bytes compared as well. For a constant name the compiler works the key out. (Shown
    // fields have no keys: they are few, and working keys out for every start tag cost the reader more than a
    // scan of them by length saves.)
    static constexpr std::uint64_t nameKey(std::string_view name) noexcept
    {
        const std::size_t n = name.size();
        const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])); };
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
    // Whether equal keys alone show equal names.
    static constexpr bool keyIsName(std::size_t size) noexcept { return size <= 7; }
    // Two bits of 64 per name, from a mixed hash of its length and its first, middle and last bytes: a few
    // instructions whatever the name's length, and with the dozen names an element sets an absent name finds
    // both its bits set only about one time in twenty. (One bit from length and end bytes summed let "h", "ah"
    // and "align.y" share it, so objects searched the set for settings no element had.)
    static constexpr std::uint64_t nameBit(std::string_view name) noexcept
    {
        if (name.empty())
            return 1;
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
        const std::uint32_t key = static_cast<std::uint32_t>(name.size()) ^ (byte(0) << 8) ^ (byte(name.size() / 2) << 16) ^
                                  (byte(name.size() - 1) << 24);
        const std::uint32_t h = key * 0x9E3779B1u;
        return (std::uint64_t{1} << (h >> 26)) | (std::uint64_t{1} << ((h >> 20) & 63u));
    }
    // Whether every bit of name is set, which a present name always has.
    bool mayHave(std::string_view name) const noexcept
    {
        const std::uint64_t bits = nameBit(name);
        return (present & bits) == bits;
    }
    void reindex();

    // The text under name; a nested set is a ClassCastException. The bit answers an absent name here, without a
    // call: objects ask for every setting they know, and an element sets a handful.
    std::optional<std::string_view> text(std::string_view name) const
    {
        const std::uint64_t bits = nameBit(name);
        if ((present & bits) != bits)
            return std::nullopt;
        const std::string_view value = lookup(name, nameKey(name), bits);
        return value.data() != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
    }
    // The text under name, whose key and bits are given; a view with a null pointer when absent.
    std::string_view lookup(std::string_view name, std::uint64_t key, std::uint64_t bits) const;
    // The getters past the bit test: the text under name read as the type of the default, or the default.
    std::optional<std::string> copyOf(std::string_view name, std::uint64_t key, std::uint64_t bits) const;
    bool read(std::string_view name, std::uint64_t key, std::uint64_t bits, bool defaultValue) const;
    std::int32_t read(std::string_view name, std::uint64_t key, std::uint64_t bits, std::int32_t defaultValue) const;
    std::int64_t read(std::string_view name, std::uint64_t key, std::uint64_t bits, std::int64_t defaultValue) const;
    float read(std::string_view name, std::uint64_t key, std::uint64_t bits, float defaultValue) const;
    bool contains(std::string_view name) const;
    // Whether the set's own part (its fields or entries, not the base) has name.
    bool hasOwn(std::string_view name) const;
    // The entry under name, or null; for the stored entries (and the base's) only.
    const Entry* find(std::string_view name) const;
    // The same among the entries of this set alone.
    const Entry* findHere(std::string_view name) const { return findHere(name, nameKey(name)); }
    const Entry* findHere(std::string_view name, std::uint64_t key) const;
    // findHere's bisection, for a set too large to scan.
    const Entry* findSorted(std::string_view name) const;
    // The fields' entries in name order.
    Table fieldTable() const;
    // The fields copied with their texts into a block of set's own (its earlier block when that is large
    // enough), which then shows them.
    void keepFields(Attributes& set) const;
    // cloneOver into result, an empty set; with borrow, shown fields are shown by result where they lie.
    void copyOver(Attributes& result, const std::shared_ptr<const Attributes>& under, bool borrow) const;
    // assignOver, or showOver with borrow.
    void reassign(const Attributes& source, const std::shared_ptr<const Attributes>& under, bool borrow);
    // The entries, copied out of the fields while they are shown, or together with the base's.
    Table table() const;
    // The stored entries, or the copy of table() made in scratch when there are fields or a base.
    const Table& readable(Table& scratch) const;
    // Turns shown fields and the base into entries of the set's own, before a change.
    void own();
    // mine, with the entries of incoming whose names it lacks; both sorted, mine's entries moved.
    static Table mergeAbsent(Table mine, const Table& incoming);
    std::shared_ptr<Childs> childList();
};

} // namespace lumo::xml
