#pragma once

#include "lumo/core/Object.h"
#include "lumo/util/Vector.h"
#include "lumo/xml/AttributeStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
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
// definitions, a font's settings) are only read, which needs none. The values live in an AttributeStore; the
// few operations that let a set borrow someone else's texts say so in their names, and so do those that copy
// them in.
class Attributes : public core::Object {
public:
    using Value = std::variant<std::string, std::shared_ptr<Attributes>>;
    using Childs = util::Vector<Attributes>;
    // One attribute as the XML reader holds it: name and text, both views of the reader's own buffers.
    using Field = AttributeStore::Field;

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
        const std::uint64_t bits = AttributeStore::nameBit(name);
        return store.mayHave(bits) ? copyOf(name, AttributeStore::nameKey(name), bits) : std::nullopt;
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
        const std::uint64_t bits = AttributeStore::nameBit(name);
        return store.mayHave(bits) ? read(name, AttributeStore::nameKey(name), bits, defaultValue) : defaultValue;
    }
    // The 64-bit reading narrowed to its low 32 bits: "0xFFFFFFFF" gives -1, so ARGB colours keep every bit.
    std::int32_t get(std::string_view name, std::int32_t defaultValue) const
    {
        const std::uint64_t bits = AttributeStore::nameBit(name);
        return store.mayHave(bits) ? read(name, AttributeStore::nameKey(name), bits, defaultValue) : defaultValue;
    }
    // Decimal, or hexadecimal after a lower-case "0x"; an optional "-"; no "+", no white space.
    std::int64_t get(std::string_view name, std::int64_t defaultValue) const
    {
        const std::uint64_t bits = AttributeStore::nameBit(name);
        return store.mayHave(bits) ? read(name, AttributeStore::nameKey(name), bits, defaultValue) : defaultValue;
    }
    // A floating-point literal (see StringUtil::parseFloat).
    float get(std::string_view name, float defaultValue) const
    {
        const std::uint64_t bits = AttributeStore::nameBit(name);
        return store.mayHave(bits) ? read(name, AttributeStore::nameKey(name), bits, defaultValue) : defaultValue;
    }

    // The same reading, absent when name is: for a setting whose absence leaves its object as it is.
    std::optional<float> getFloat(std::string_view name) const
    {
        const std::uint64_t bits = AttributeStore::nameBit(name);
        return store.mayHave(bits) ? readFloat(name, AttributeStore::nameKey(name), bits) : std::nullopt;
    }

    // Any other number type would pick an overload by accident (a double default becoming a bool, say): cast
    // the default to one of the types above.
    template <class T>
    requires std::is_arithmetic_v<T>
    void get(std::string_view, T) const = delete;

    std::optional<std::string> getValue(std::string_view name) const { return get(name); }

    // Whether name is present, whatever the kind of its value.
    bool hasValue(std::string_view name) const { return store.has(name); }

    // Where each of the listed names lies in this set, into found[slot] (one Setting per name, each set: the array
    // need not be cleared first), for an object that reads many settings of which an element sets a few: one pass
    // over the values instead of a search per name. The settings are good while the set is unchanged.
    void gather(const SettingNames& names, Setting* found) const { store.gather(names, found); }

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

    std::int32_t size() const { return static_cast<std::int32_t>(store.size()); }
    bool isEmpty() const { return size() == 0; }

    // The names in enumeration order.
    std::vector<std::string> names() const { return store.names(); }
    // each(name, text) for every value in enumeration order, views good while the set is unchanged; a nested
    // value is a ClassCastException.
    void eachText(const std::function<void(std::string_view name, std::string_view text)>& each) const
    {
        store.eachText(each);
    }

    // --- children and copies ---

    // Appends child (not null), creating the child list on first use.
    void addChild(std::shared_ptr<Attributes> child);
    // The child list, or null when no child was ever added (or since clear).
    std::shared_ptr<Childs> getChilds() const { return childs; }
    bool hasChilds() const { return childs != nullptr; }

    // Removes every entry and drops the child list.
    void clear();

    // A shallow copy: the same values, and a child list of its own (when this set has one) holding the same
    // child sets in the same order.
    std::shared_ptr<Attributes> clone() const;
    // The same copy with the entries of under whose names are absent here added, as putAbsent would add them:
    // an element's own set over its merged reference definitions. The copy reads those entries through under
    // instead of copying them (many elements share one merged definition), so under must never change again;
    // the copy's first change takes them over. Fields this set borrows are copied into a block of the copy's
    // own.
    std::shared_ptr<Attributes> cloneOver(const std::shared_ptr<const Attributes>& under) const;

    // --- borrowing the reader's fields, and copying them in ---

    // Clears the set and borrows fields, read in place of entries of its own until the next clear or change:
    // the XML reader hands each element's attributes to its handler this way, without building a table. The
    // names must differ (those of a start tag do); the lender keeps the fields alive and unchanged meanwhile.
    // The first change copies them into entries.
    void borrowFields(std::span<const Field> fields);
    // Makes this set what source.cloneOver(under) makes, in this set's own storage, source's fields copied in:
    // for a reader that makes a set per element and drops most of them again at once. source must be another
    // set.
    void copyOver(const Attributes& source, const std::shared_ptr<const Attributes>& under);
    // The same, except that the fields source borrows are borrowed here too, where they lie: most elements' sets
    // are read once by the object made from them and dropped before the reader moves on. Whoever still holds
    // the set when the lender's buffers change must have called copyBorrowedIn.
    void borrowOver(const Attributes& source, const std::shared_ptr<const Attributes>& under);
    // Copies borrowed fields into a block of the set's own; nothing to do for a set that borrows none. Views
    // taken of the set before are no longer valid.
    void copyBorrowedIn() { store.copyBorrowedIn(); }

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
    AttributeStore store;
    std::shared_ptr<Childs> childs;
    std::uint64_t changes = 0;

    // The text under name; a nested set is a ClassCastException. The bits answer an absent name here, without a
    // call: objects ask for every setting they know, and an element sets a handful.
    std::optional<std::string_view> text(std::string_view name) const
    {
        const std::uint64_t bits = AttributeStore::nameBit(name);
        if (!store.mayHave(bits))
            return std::nullopt;
        const std::string_view value = store.lookup(name, AttributeStore::nameKey(name), bits);
        return value.data() != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
    }
    // The getters past the bit test: the text under name read as the type of the default, or the default.
    std::optional<std::string> copyOf(std::string_view name, std::uint64_t key, std::uint64_t bits) const;
    bool read(std::string_view name, std::uint64_t key, std::uint64_t bits, bool defaultValue) const;
    std::int32_t read(std::string_view name, std::uint64_t key, std::uint64_t bits, std::int32_t defaultValue) const;
    std::int64_t read(std::string_view name, std::uint64_t key, std::uint64_t bits, std::int64_t defaultValue) const;
    float read(std::string_view name, std::uint64_t key, std::uint64_t bits, float defaultValue) const;
    std::optional<float> readFloat(std::string_view name, std::uint64_t key, std::uint64_t bits) const;
    // The reader empties its set after every element, which mostly had no children.
    void dropChilds()
    {
        if (childs != nullptr)
            childs.reset();
    }
    // The child list of the set made over source: a copy of source's, or none.
    void copyChildsOf(const Attributes& source);
    std::shared_ptr<Childs> childList();
};

} // namespace lumo::xml
