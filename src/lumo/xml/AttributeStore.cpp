#include "lumo/xml/AttributeStore.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/StringUtil.h"
#include "lumo/xml/Setting.h"
#include "lumo/xml/SettingNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

namespace lumo::xml {

namespace {

// Names are a few bytes long: compared here byte by byte rather than through a library call each.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Byte order, as std::string compares (bytes as unsigned).
bool nameBefore(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

// The first entry of the sorted range [first, last) whose name is not less than name.
template <class It>
It lowerBound(It first, It last, std::string_view name)
{
    return std::lower_bound(first, last, name, [](const AttributeStore::Entry& entry, std::string_view key) {
        return nameBefore(entry.name, key);
    });
}

// The first eight bytes of a name as one number, the first byte highest; a shorter name is padded with zero bytes,
// which orders it before every longer name it begins. Two names whose numbers differ are in the numbers' order.
std::uint64_t leadOf(std::string_view name)
{
    std::uint64_t lead = 0;
    const std::size_t bytes = std::min<std::size_t>(name.size(), 8);
    for (std::size_t i = 0; i < bytes; ++i)
        lead |= std::uint64_t{static_cast<unsigned char>(name[i])} << (56 - 8 * i);
    return lead;
}

// The fields' order by name, as indexes: a start tag holds a few, and a field is cheaper to point at than to
// move. Fields copied in a sorted order cost one comparison each; names are compared by their first eight bytes as
// one number, and whole only where those are alike.
class FieldOrder {
public:
    // onStack is left as it is: the sort writes each place before it reads it.
    explicit FieldOrder(std::span<const AttributeStore::Field> fields) // NOLINT(cppcoreguidelines-pro-type-member-init)
    {
        Place* places = onStack;
        if (fields.size() > few) {
            onHeap.resize(fields.size());
            places = onHeap.data();
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Place place{leadOf(fields[i].first), i};
            std::size_t at = i;
            for (; at > 0 && before(place, places[at - 1], fields); --at)
                places[at] = places[at - 1];
            places[at] = place;
        }
        order = std::span<const Place>(places, fields.size());
    }
    FieldOrder(const FieldOrder&) = delete;
    FieldOrder& operator=(const FieldOrder&) = delete;
    FieldOrder(FieldOrder&&) = delete;
    FieldOrder& operator=(FieldOrder&&) = delete;
    ~FieldOrder() = default;

    std::size_t size() const { return order.size(); }
    // The index of the field at that place of the order.
    std::size_t operator[](std::size_t place) const { return order[place].index; }

private:
    struct Place {
        std::uint64_t lead;
        std::size_t index;
    };
    static bool before(const Place& a, const Place& b, std::span<const AttributeStore::Field> fields)
    {
        if (a.lead != b.lead)
            return a.lead < b.lead;
        return nameBefore(fields[a.index].first, fields[b.index].first);
    }

    static constexpr std::size_t few = 32;
    Place onStack[few];
    std::vector<Place> onHeap{};
    std::span<const Place> order{};
};

// The entries of fields (names distinct) merged with those of incoming (sorted) whose names the fields lack, in
// name order: one table of the final size, each entry made in its place once.
[[gnu::noinline]] AttributeStore::Table fieldsOver(std::span<const AttributeStore::Field> fields,
                                                   const AttributeStore::Table& incoming)
{
    const FieldOrder order(fields);
    AttributeStore::Table merged;
    merged.reserve(fields.size() + incoming.size());
    auto next = incoming.begin();
    for (std::size_t place = 0; place < order.size(); ++place) {
        const auto& [name, value] = fields[order[place]];
        for (; next != incoming.end() && nameBefore(next->name, name); ++next)
            merged.push_back(*next);
        if (next != incoming.end() && sameName(next->name, name))
            ++next; // the field's value wins
        merged.emplace_back(name, value);
    }
    for (; next != incoming.end(); ++next)
        merged.push_back(*next);
    return merged;
}

// Out of line and marked cold: the failure's text would otherwise make every lookup set up a frame for it.
[[noreturn, gnu::cold, gnu::noinline]] void notText(std::string_view name)
{
    throw core::ClassCastException("attribute " + std::string(name) + " is an attribute set, not a text");
}

} // namespace

// Out of line, so that the lookups before it stay small.
[[gnu::noinline]] float AttributeStore::readingOf(const Entry& entry, bool keep)
{
    float number = 0.0f;
    if (keep && entry.reading.get(number))
        return number;
    const auto* value = std::get_if<std::string>(&entry.value);
    if (value == nullptr)
        notText(entry.name);
    number = util::StringUtil::parseFloat(*value);
    if (keep)
        entry.reading.keep(number);
    return number;
}

std::string_view AttributeStore::textOf(const Entry& entry)
{
    const auto* value = std::get_if<std::string>(&entry.value);
    if (value == nullptr)
        notText(entry.name);
    return *value;
}

// --- lookups ---

void AttributeStore::reindex()
{
    present = 0;
    for (const Entry& entry : entries)
        present |= nameBit(entry.name);
}

const AttributeStore::Entry* AttributeStore::find(std::string_view name) const
{
    if (!mayHave(nameBit(name)))
        return nullptr;
    const Entry* entry = findHere(name);
    // The base is flat: its own entries are all it has.
    if (entry == nullptr && base != nullptr)
        entry = base->findHere(name);
    return entry;
}

const AttributeStore::Entry* AttributeStore::findHere(std::string_view name, std::uint64_t key) const
{
    // An element's store holds a handful of entries and most lookups ask for a name that is not there: a scan
    // that compares keys beats a binary search's string comparisons until the store grows.
    if (entries.size() <= scanLimit) {
        const bool whole = keyIsName(name.size());
        for (const Entry& entry : entries) {
            if (entry.key == key && (whole || sameName(entry.name, name)))
                return &entry;
        }
        return nullptr;
    }
    return findSorted(name);
}

const AttributeStore::Entry* AttributeStore::findSorted(std::string_view name) const
{
    const auto it = lowerBound(entries.begin(), entries.end(), name);
    return it != entries.end() && it->name == name ? &*it : nullptr;
}

std::string_view AttributeStore::lookup(std::string_view name, std::uint64_t key, std::uint64_t bits) const
{
    // The caller has asked the bits already. A view returned rather than an optional one: it comes back in
    // registers.
    const Entry* entry = nullptr;
    if (!fields.empty()) {
        if ((fieldBits & bits) == bits) {
            for (const Field& field : fields) {
                if (sameName(field.first, name))
                    return field.second.data() != nullptr ? field.second : std::string_view("");
            }
        }
    } else {
        entry = findHere(name, key);
    }
    if (entry == nullptr) {
        // The base's own bits answer most names it lacks (those the element set itself) without a scan.
        if (base == nullptr || !base->mayHave(bits))
            return {};
        entry = base->findHere(name, key);
        if (entry == nullptr)
            return {};
    }
    const auto* value = std::get_if<std::string>(&entry->value);
    if (value == nullptr)
        notText(name);
    return *value;
}

bool AttributeStore::floatOf(std::string_view name, std::uint64_t key, std::uint64_t bits, float& reading) const
{
    if (!fields.empty()) {
        if ((fieldBits & bits) == bits) {
            for (const Field& field : fields) {
                if (sameName(field.first, name)) {
                    reading = util::StringUtil::parseFloat(field.second);
                    return true;
                }
            }
        }
    } else if (const Entry* entry = findHere(name, key)) {
        reading = readingOf(*entry, false);
        return true;
    }
    // The base never changes: its readings are kept in its entries, and once kept read here without a call.
    if (base == nullptr || !base->mayHave(bits))
        return false;
    const Entry* entry = base->findHere(name, key);
    if (entry == nullptr)
        return false;
    if (!entry->reading.get(reading))
        reading = readingOf(*entry, true);
    return true;
}

[[gnu::hot]] void AttributeStore::gather(const SettingNames& names, Setting* found) const
{
    // Every slot emptied first, by the library's fill for a length known only here: a caller's clear of its
    // array of a known length was a string instruction, slow to start, on every object's init.
    std::fill_n(found, names.size(), Setting());
    const std::size_t own = fields.empty() ? entries.size() : fields.size();
    const std::size_t under = base != nullptr ? base->entries.size() : 0;
    if (own + under > 4 * names.size()) {
        // A settings table: each listed name searched for, as the getters do.
        for (std::size_t slot = 0; slot < names.size(); ++slot) {
            const std::string_view name = names[slot];
            if (!mayHave(nameBit(name)))
                continue;
            if (!fields.empty()) {
                for (const Field& field : fields) {
                    if (sameName(field.first, name)) {
                        found[slot] = Setting(field);
                        break;
                    }
                }
            } else if (const Entry* entry = findHere(name)) {
                found[slot] = Setting(*entry, false);
            }
            if (!found[slot] && base != nullptr) {
                if (const Entry* entry = base->findHere(name))
                    found[slot] = Setting(*entry, true);
            }
        }
        return;
    }
    if (base != nullptr) {
        for (const Entry& entry : base->entries) {
            if (const int slot = names.slotOf(entry.name, entry.key); slot >= 0)
                found[slot] = Setting(entry, true);
        }
    }
    if (!fields.empty()) {
        for (const Field& field : fields) {
            if (const int slot = names.slotOf(field.first, nameKey(field.first)); slot >= 0)
                found[slot] = Setting(field);
        }
    } else {
        for (const Entry& entry : entries) {
            if (const int slot = names.slotOf(entry.name, entry.key); slot >= 0)
                found[slot] = Setting(entry, false);
        }
    }
}

bool AttributeStore::hasOwn(std::string_view name) const
{
    if (fields.empty())
        return findHere(name) != nullptr;
    for (const Field& field : fields) {
        if (sameName(field.first, name))
            return true;
    }
    return false;
}

bool AttributeStore::contains(std::string_view name) const
{
    return hasOwn(name) || (base != nullptr && base->findHere(name) != nullptr);
}

std::optional<AttributeStore::Value> AttributeStore::valueOf(std::string_view name) const
{
    if (!mayHave(nameBit(name)))
        return std::nullopt;
    const Entry* entry = nullptr;
    if (!fields.empty()) {
        for (const Field& field : fields) {
            if (sameName(field.first, name))
                return std::optional<Value>(std::in_place, std::string(field.second));
        }
        if (base != nullptr)
            entry = base->findHere(name);
    } else {
        entry = find(name);
    }
    return entry != nullptr ? std::optional<Value>(entry->value) : std::nullopt;
}

std::size_t AttributeStore::size() const
{
    if (!fields.empty() && base == nullptr)
        return fields.size();
    std::size_t count = fields.empty() ? entries.size() : fields.size();
    if (base != nullptr) {
        for (const Entry& entry : base->entries)
            count += hasOwn(entry.name) ? 0 : 1;
    }
    return count;
}

template <class Visit>
void AttributeStore::inOrder(const Visit& visit) const
{
    // The base's entries merged in where the store's own names leave them, without a table of the merge.
    std::span<const Entry> under;
    if (base != nullptr)
        under = base->entries;
    std::size_t next = 0;
    const auto upTo = [&](std::string_view name) {
        for (; next < under.size() && nameBefore(under[next].name, name); ++next)
            visit(std::string_view(under[next].name), nullptr, &under[next]);
        if (next < under.size() && sameName(under[next].name, name))
            ++next; // the store's own value wins
    };
    if (fields.empty()) {
        for (const Entry& entry : entries) {
            upTo(entry.name);
            visit(std::string_view(entry.name), nullptr, &entry);
        }
    } else {
        const FieldOrder order(fields);
        for (std::size_t place = 0; place < order.size(); ++place) {
            const Field& field = fields[order[place]];
            upTo(field.first);
            visit(field.first, &field, nullptr);
        }
    }
    for (; next < under.size(); ++next)
        visit(std::string_view(under[next].name), nullptr, &under[next]);
}

std::vector<std::string> AttributeStore::names() const
{
    std::vector<std::string> result;
    result.reserve(size());
    inOrder([&](std::string_view name, const Field* /*field*/, const Entry* /*entry*/) { result.emplace_back(name); });
    return result;
}

void AttributeStore::eachText(const std::function<void(std::string_view name, std::string_view text)>& each) const
{
    inOrder([&](std::string_view name, const Field* field, const Entry* entry) {
        if (field != nullptr) {
            // A present text is never a view without a pointer.
            each(name, field->second.data() != nullptr ? field->second : std::string_view(""));
            return;
        }
        const auto* value = std::get_if<std::string>(&entry->value);
        if (value == nullptr)
            notText(name);
        each(name, *value);
    });
}

// --- tables ---

AttributeStore::Table AttributeStore::table() const
{
    if (base == nullptr)
        return fields.empty() ? entries : fieldTable();
    return fields.empty() ? mergeAbsent(entries, base->entries) : fieldsOver(fields, base->entries);
}

AttributeStore::Table AttributeStore::fieldTable() const
{
    // Each entry is made in its place: the fields are few, and an entry costs more to move than to compare.
    Table copy;
    copy.reserve(fields.size());
    for (const auto& [name, value] : fields) {
        auto at = copy.end();
        while (at != copy.begin() && nameBefore(name, std::prev(at)->name))
            --at;
        copy.emplace(at, name, value);
    }
    return copy;
}

const AttributeStore::Table& AttributeStore::readable(Table& scratch) const
{
    if (fields.empty() && base == nullptr)
        return entries;
    scratch = table();
    return scratch;
}

AttributeStore::Table AttributeStore::mergeAbsent(Table mine, const Table& incoming)
{
    // Both tables are sorted: one merge into a table of the final size.
    Table merged;
    merged.reserve(mine.size() + incoming.size());
    auto at = mine.begin();
    for (const Entry& entry : incoming) {
        while (at != mine.end() && nameBefore(at->name, entry.name))
            merged.push_back(std::move(*at++));
        if (at != mine.end() && sameName(at->name, entry.name))
            merged.push_back(std::move(*at++));
        else
            merged.push_back(entry);
    }
    while (at != mine.end())
        merged.push_back(std::move(*at++));
    return merged;
}

// --- changes ---

void AttributeStore::own()
{
    if (fields.empty() && base == nullptr)
        return;
    // The entries held are replaced: moved into the table, not copied.
    if (base == nullptr)
        entries = fieldTable();
    else if (fields.empty())
        entries = mergeAbsent(std::move(entries), base->entries);
    else
        entries = fieldsOver(fields, base->entries);
    fields = {};
    fieldBlock.reset();
    borrowed = false;
    fieldBits = ~std::uint64_t{0};
    base.reset();
}

void AttributeStore::put(std::string_view name, Value value)
{
    own();
    const auto it = lowerBound(entries.begin(), entries.end(), name);
    if (it != entries.end() && it->name == name) {
        it->value = std::move(value);
        it->reading.reset();
    } else {
        entries.insert(it, Entry{name, std::move(value)});
        present |= nameBit(name);
    }
}

bool AttributeStore::remove(std::string_view name)
{
    own();
    const Entry* entry = find(name);
    if (entry == nullptr)
        return false;
    entries.erase(entries.begin() + (entry - entries.data()));
    reindex();
    return true;
}

std::size_t AttributeStore::putAll(const AttributeStore& other)
{
    if (&other == this)
        return 0;
    own();
    if (!other.fields.empty() && other.base == nullptr) {
        for (const auto& [name, value] : other.fields)
            put(name, Value(std::string(value)));
        return other.fields.size();
    }
    Table scratch;
    const Table& incoming = other.readable(scratch);
    for (const Entry& entry : incoming)
        put(entry.name, entry.value);
    return incoming.size();
}

void AttributeStore::putAbsent(const AttributeStore& other)
{
    if (&other == this)
        return;
    own();
    Table scratch;
    entries = mergeAbsent(std::move(entries), other.readable(scratch));
    present |= other.present;
}

void AttributeStore::copyEntriesOf(const AttributeStore& source)
{
    entries = source.table();
    present = source.present;
}

// --- borrowing and copying in ---

void AttributeStore::copyBorrowedIn()
{
    if (!borrowed)
        return;
    copyFieldsInto(*this);
    borrowed = false;
}

void AttributeStore::over(const AttributeStore& source, const AttributeStore& under, const Shared& shared, bool borrow)
{
    if (&source == this)
        throw core::IllegalArgumentException("a set cannot be assigned over from itself");
    Shared kept = shared; // shared may be base, which clear drops
    // The block is kept for the next fields; everything else starts again.
    util::BlockPool::Block block = std::move(fieldBlock);
    clear();
    fieldBlock = std::move(block);
    source.copyInto(*this, under, std::move(kept), borrow);
}

void AttributeStore::copyInto(AttributeStore& result, const AttributeStore& under, Shared shared, bool borrow) const
{
    if (under.fields.empty() && under.base == nullptr) {
        if (fields.empty() || base != nullptr) {
            result.entries = table();
        } else if (borrow) {
            result.fields = fields;
            result.borrowed = true;
        } else {
            copyFieldsInto(result);
        }
        if (!under.entries.empty())
            result.base = std::move(shared);
    } else {
        result.entries = table();
        Table scratch;
        result.entries = mergeAbsent(std::move(result.entries), under.readable(scratch));
    }
    result.present = present | under.present;
}

void AttributeStore::copyFieldsInto(AttributeStore& store) const
{
    std::size_t bytes = fields.size() * sizeof(Field);
    for (const auto& [name, value] : fields)
        bytes += name.size() + value.size();
    // One block: the fields first (so they are aligned as the block is), then their texts.
    if (store.fieldBlock.get() == nullptr || store.fieldBlock.size() < bytes)
        store.fieldBlock = util::BlockPool::Block(bytes);
    auto* kept = reinterpret_cast<Field*>(store.fieldBlock.get());
    char* text = store.fieldBlock.get() + fields.size() * sizeof(Field);
    const auto copy = [&](std::string_view from) {
        if (!from.empty()) // an empty view may have no pointer, which memcpy must not be given
            std::memcpy(text, from.data(), from.size());
        const std::string_view to(text, from.size());
        text += from.size();
        return to;
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view name = copy(fields[i].first);
        new (&kept[i]) Field(name, copy(fields[i].second));
    }
    store.fields = std::span<const Field>(kept, fields.size());
}

} // namespace lumo::xml
