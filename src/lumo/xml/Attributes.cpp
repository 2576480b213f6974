#include "lumo/xml/Attributes.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <iterator>
#include <mutex>
#include <utility>

namespace lumo::xml {

namespace {

const std::shared_ptr<Attributes>& requireSet(const std::shared_ptr<Attributes>& value)
{
    if (!value)
        throw core::NullPointerException(std::string("attribute set is null"));
    return value;
}

bool sameValue(const Attributes::Value& a, const Attributes::Value& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* text = std::get_if<std::string>(&a))
        return *text == std::get<std::string>(b);
    return core::Object::equals(std::get<1>(a).get(), std::get<1>(b).get());
}

std::int32_t hashOf(const Attributes::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return util::Utf8::hash(*text);
    return std::get<1>(value)->hashCode();
}

std::string textOf(const Attributes::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::get<1>(value)->toString();
}

} // namespace

// --- lookups ---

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

// The first element of the sorted range [first, last) whose name is not less than name.
template <class It, class Name>
It lowerBound(It first, It last, std::string_view name, Name nameOf)
{
    return std::lower_bound(first, last, name, [&](const auto& item, std::string_view key) { return nameBefore(nameOf(item), key); });
}

} // namespace

void Attributes::reindex()
{
    present = 0;
    for (const Entry& entry : entries)
        present |= nameBit(entry.name);
}

const Attributes::Entry* Attributes::find(std::string_view name) const
{
    if (!mayHave(name))
        return nullptr;
    const Entry* entry = findHere(name);
    // The base is flat: its own entries are all it has.
    if (entry == nullptr && base != nullptr)
        entry = base->findHere(name);
    return entry;
}

const Attributes::Entry* Attributes::findHere(std::string_view name, std::uint64_t key) const
{
    // An element's set holds a handful of entries and most lookups ask for a name that is not there: a scan
    // that compares keys beats a binary search's string comparisons until the set grows.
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

const Attributes::Entry* Attributes::findSorted(std::string_view name) const
{
    const auto it = lowerBound(entries.begin(), entries.end(), name, [](const Entry& e) -> std::string_view { return e.name; });
    return it != entries.end() && it->name == name ? &*it : nullptr;
}

namespace {

// Out of line and marked cold: the failure's text would otherwise make every lookup set up a frame for it.
[[noreturn, gnu::cold, gnu::noinline]] void notText(std::string_view name)
{
    throw core::ClassCastException("attribute " + std::string(name) + " is an attribute set, not a text");
}

} // namespace

std::string_view Attributes::lookup(std::string_view name, std::uint64_t key, std::uint64_t bits) const
{
    // The caller has asked the bits already. A view returned rather than an optional one: it comes back in
    // registers, and a present text, even an empty one, never has a null pointer.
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
        if (base == nullptr || (base->present & bits) != bits)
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

Attributes::Table Attributes::table() const
{
    if (base != nullptr)
        return mergeAbsent(fields.empty() ? entries : fieldTable(), base->entries);
    if (fields.empty())
        return entries;
    return fieldTable();
}

Attributes::Table Attributes::fieldTable() const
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

const Attributes::Table& Attributes::readable(Table& scratch) const
{
    if (fields.empty() && base == nullptr)
        return entries;
    scratch = table();
    return scratch;
}

void Attributes::own()
{
    if (fields.empty() && base == nullptr)
        return;
    entries = table();
    fields = {};
    fieldBlock.reset();
    fieldBlockSize = 0;
    borrowed = false;
    fieldBits = ~std::uint64_t{0};
    base.reset();
}

// --- getters ---

std::optional<std::string> Attributes::copyOf(std::string_view name, std::uint64_t key, std::uint64_t bits) const
{
    const std::string_view value = lookup(name, key, bits);
    return value.data() != nullptr ? std::optional<std::string>(std::in_place, value) : std::nullopt;
}

std::string Attributes::get(std::string_view name, const std::string& defaultValue) const
{
    const auto value = text(name);
    return value ? std::string(*value) : defaultValue;
}

std::string Attributes::get(std::string_view name, const char* defaultValue) const
{
    if (defaultValue == nullptr)
        throw core::NullPointerException(std::string("default text is null"));
    const auto value = text(name);
    return value ? std::string(*value) : std::string(defaultValue);
}

bool Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits, bool defaultValue) const
{
    const std::string_view value = lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseBoolean(value) : defaultValue;
}

std::int32_t Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits, std::int32_t defaultValue) const
{
    const std::string_view value = lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseInt(value) : defaultValue;
}

std::int64_t Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits, std::int64_t defaultValue) const
{
    const std::string_view value = lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseLong(value) : defaultValue;
}

float Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits, float defaultValue) const
{
    const std::string_view value = lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseFloat(value) : defaultValue;
}

bool Attributes::hasOwn(std::string_view name) const
{
    if (fields.empty())
        return findHere(name) != nullptr;
    for (const Field& field : fields) {
        if (sameName(field.first, name))
            return true;
    }
    return false;
}

bool Attributes::contains(std::string_view name) const
{
    return hasOwn(name) || (base != nullptr && base->findHere(name) != nullptr);
}

std::optional<Attributes::Value> Attributes::getObject(std::string_view name) const
{
    if (!mayHave(name))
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

// --- setters ---

void Attributes::put(std::string_view name, Value value)
{
    if (auto* set = std::get_if<std::shared_ptr<Attributes>>(&value))
        requireSet(*set);
    own();
    ++changes;
    const auto it = lowerBound(entries.begin(), entries.end(), name, [](const Entry& e) -> std::string_view { return e.name; });
    if (it != entries.end() && it->name == name) {
        it->value = std::move(value);
    } else {
        entries.insert(it, Entry{name, std::move(value)});
        present |= nameBit(name);
    }
}

void Attributes::set(std::string_view name, std::string value)
{
    put(name, Value(std::move(value)));
}

void Attributes::set(std::string_view name, const char* value)
{
    if (value == nullptr)
        throw core::NullPointerException("value of " + std::string(name) + " is null");
    put(name, Value(std::string(value)));
}

void Attributes::set(std::string_view name, bool value)
{
    put(name, Value(std::string(value ? "true" : "false")));
}

void Attributes::set(std::string_view name, std::int32_t value)
{
    put(name, Value(std::to_string(value)));
}

void Attributes::set(std::string_view name, std::int64_t value)
{
    put(name, Value(std::to_string(value)));
}

void Attributes::set(std::string_view name, float value)
{
    put(name, Value(util::FloatFormat::toString(value)));
}

void Attributes::set(std::string_view name, std::shared_ptr<Attributes> value)
{
    put(name, Value(std::move(value)));
}

bool Attributes::remove(std::string_view name)
{
    own();
    const Entry* entry = find(name);
    if (entry == nullptr)
        return false;
    entries.erase(entries.begin() + (entry - entries.data()));
    reindex();
    ++changes;
    return true;
}

std::int32_t Attributes::size() const
{
    if (!fields.empty() && base == nullptr)
        return static_cast<std::int32_t>(fields.size());
    std::size_t count = fields.empty() ? entries.size() : fields.size();
    if (base != nullptr) {
        for (const Entry& entry : base->entries)
            count += hasOwn(entry.name) ? 0 : 1;
    }
    return static_cast<std::int32_t>(count);
}

std::vector<std::string> Attributes::names() const
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(size()));
    if (!fields.empty() && base == nullptr) {
        for (const auto& field : fields)
            result.emplace_back(field.first);
        std::sort(result.begin(), result.end());
        return result;
    }
    Table scratch;
    for (const auto& entry : readable(scratch))
        result.push_back(entry.name);
    return result;
}

// --- the reader's view ---

void Attributes::show(std::span<const Field> shown)
{
    // The reader empties its set after each element, so there is mostly nothing to drop.
    if (!entries.empty() || fieldBlock != nullptr || base != nullptr || childs != nullptr)
        clear();
    else
        ++changes;
    present = 0;
    fields = shown;
    borrowed = true;
    for (const Field& field : fields)
        present |= nameBit(field.first);
    fieldBits = present;
}

// --- children and copies ---

std::shared_ptr<Attributes::Childs> Attributes::childList()
{
    if (!childs)
        childs = std::make_shared<Childs>();
    return childs;
}

void Attributes::addChild(std::shared_ptr<Attributes> child)
{
    requireSet(child);
    childList()->addElement(std::move(child));
    ++changes;
}

std::shared_ptr<Attributes::Childs> Attributes::getChilds() const
{
    return childs;
}

bool Attributes::hasChilds() const
{
    return childs != nullptr;
}

void Attributes::clear()
{
    // The reader empties its set after every element, which mostly showed fields and nothing else.
    if (!entries.empty())
        entries.clear();
    fields = {};
    if (fieldBlock != nullptr) {
        fieldBlock.reset();
        fieldBlockSize = 0;
    }
    borrowed = false;
    fieldBits = ~std::uint64_t{0};
    if (base != nullptr)
        base.reset();
    present = 0;
    if (childs != nullptr)
        childs.reset();
    ++changes;
}

std::shared_ptr<Attributes> Attributes::clone() const
{
    auto result = std::make_shared<Attributes>();
    result->entries = table();
    result->present = present;
    if (childs)
        result->childs = childs->copy();
    return result;
}

std::shared_ptr<Attributes> Attributes::cloneOver(const std::shared_ptr<const Attributes>& under) const
{
    if (!under)
        throw core::NullPointerException(std::string("attribute set is null"));
    auto result = std::make_shared<Attributes>();
    copyOver(*result, under, false);
    return result;
}

void Attributes::assignOver(const Attributes& source, const std::shared_ptr<const Attributes>& under)
{
    reassign(source, under, false);
}

void Attributes::showOver(const Attributes& source, const std::shared_ptr<const Attributes>& under)
{
    // The reader's case, once per element: this set was the last element's (nothing of its own but the
    // fields), the source shows fields and neither side has children. Everything else is assignOver's way.
    if (under != nullptr && &source != this && !source.fields.empty() && source.base == nullptr &&
        source.childs == nullptr && childs == nullptr && entries.empty() && under->fields.empty() &&
        under->base == nullptr && under->childs == nullptr) {
        fields = source.fields;
        borrowed = true;
        fieldBits = source.fieldBits;
        if (under->entries.empty())
            base.reset();
        else if (base != under)
            base = under;
        present = source.present | under->present;
        ++changes;
        return;
    }
    reassign(source, under, true);
}

void Attributes::reassign(const Attributes& source, const std::shared_ptr<const Attributes>& under, bool borrow)
{
    if (!under)
        throw core::NullPointerException(std::string("attribute set is null"));
    if (&source == this)
        throw core::IllegalArgumentException(std::string("a set cannot be assigned over from itself"));
    // The block is kept for the next fields; everything else starts again.
    std::unique_ptr<char[]> block = std::move(fieldBlock);
    const std::size_t blockSize = fieldBlockSize;
    clear();
    fieldBlock = std::move(block);
    fieldBlockSize = blockSize;
    source.copyOver(*this, under, borrow);
}

void Attributes::keep()
{
    if (!borrowed)
        return;
    keepFields(*this);
    borrowed = false;
}

void Attributes::copyOver(Attributes& result, const std::shared_ptr<const Attributes>& under, bool borrow) const
{
    if (under->fields.empty() && under->base == nullptr && !under->hasChilds()) {
        if (fields.empty() || base != nullptr) {
            result.entries = table();
        } else if (borrow) {
            result.fields = fields;
            result.borrowed = true;
        } else {
            keepFields(result);
        }
        if (!under->entries.empty())
            result.base = under;
    } else {
        result.entries = table();
        Table scratch;
        result.entries = mergeAbsent(std::move(result.entries), under->readable(scratch));
    }
    result.present = present | under->present;
    if (childs)
        result.childs = childs->copy();
}

void Attributes::keepFields(Attributes& set) const
{
    std::size_t bytes = fields.size() * sizeof(Field);
    for (const auto& [name, value] : fields)
        bytes += name.size() + value.size();
    // One block: the fields first (so they are aligned as the block is), then their texts.
    if (set.fieldBlock == nullptr || set.fieldBlockSize < bytes) {
        set.fieldBlock = std::make_unique_for_overwrite<char[]>(bytes);
        set.fieldBlockSize = bytes;
    }
    auto* kept = reinterpret_cast<Field*>(set.fieldBlock.get());
    char* text = set.fieldBlock.get() + fields.size() * sizeof(Field);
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
    set.fields = std::span<const Field>(kept, fields.size());
}

void Attributes::putAll(const Attributes& table)
{
    if (&table != this) {
        own();
        if (!table.fields.empty() && table.base == nullptr) {
            for (const auto& [name, value] : table.fields)
                put(name, Value(std::string(value)));
        } else {
            Table scratch;
            for (const auto& [key, name, value] : table.readable(scratch))
                put(name, value);
        }
    }
    const auto incomingChilds = table.getChilds();
    if (!incomingChilds)
        return;
    // Taken whole first: table may be this set, whose list changes below.
    const auto added = incomingChilds->toVector();
    const auto list = childList();
    ++changes;
    std::lock_guard<std::recursive_mutex> listGuard(list->lock());
    for (const auto& child : added) {
        while (list->removeElement(child)) {
        }
    }
    for (const auto& child : added)
        list->addElement(child);
}

Attributes::Table Attributes::mergeAbsent(Table mine, const Table& incoming)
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

void Attributes::putAbsent(const Attributes& table)
{
    if (&table == this)
        return;
    own();
    Table scratch;
    entries = mergeAbsent(std::move(entries), table.readable(scratch));
    present |= table.present;
    ++changes;
}

std::vector<std::string> Attributes::getItems(std::string_view prefix) const
{
    std::string joined;
    Table scratch;
    for (const auto& entry : readable(scratch)) {
        const std::string_view name = entry.name;
        if (!name.starts_with(prefix))
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += name.substr(prefix.size());
    }
    if (joined.empty())
        return {std::string()};
    auto items = util::StringUtil::split(joined, " ");
    while (!items.empty() && items.back().empty())
        items.pop_back();
    return items;
}

void Attributes::getItems(std::string_view prefix, Attributes& dest, bool strip) const
{
    // Collected first, so that dest may be this set without the walk seeing its own insertions.
    std::vector<std::pair<std::string, Value>> found;
    Table scratch;
    for (const auto& [key, name, value] : readable(scratch)) {
        if (std::string_view(name).starts_with(prefix))
            found.emplace_back(strip ? name.substr(prefix.size()) : name, value);
    }
    for (auto& [name, value] : found)
        dest.put(name, std::move(value));
}

// --- Object ---

bool Attributes::equals(const core::Object& other) const
{
    if (this == &other)
        return true;
    const auto* that = dynamic_cast<const Attributes*>(&other);
    if (that == nullptr)
        return false;
    Table myScratch;
    Table theirScratch;
    const Table& mine = readable(myScratch);
    const Table& theirs = that->readable(theirScratch);
    if (mine.size() != theirs.size())
        return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].name != theirs[i].name || !sameValue(mine[i].value, theirs[i].value))
            return false;
    }
    return true;
}

std::int32_t Attributes::hashCode() const
{
    std::uint32_t h = 0; // unsigned: the sum wraps
    Table scratch;
    for (const auto& [key, name, value] : readable(scratch))
        h += static_cast<std::uint32_t>(util::Utf8::hash(name) ^ hashOf(value));
    return static_cast<std::int32_t>(h);
}

std::string Attributes::toString() const
{
    std::string out = "{";
    bool first = true;
    Table scratch;
    for (const auto& [key, name, value] : readable(scratch)) {
        if (!first)
            out += ", ";
        first = false;
        out += name;
        out += '=';
        out += textOf(value);
    }
    out += '}';
    if (childs) {
        const auto list = childs->toVector();
        for (std::size_t i = 0; i < list.size(); ++i)
            out += " +[" + std::to_string(i) + "]" + list[i]->toString();
    }
    return out;
}

} // namespace lumo::xml
