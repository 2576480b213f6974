/*
 * Implements an attribute set: named values, each a text or a nested set, and beside them a list
 * of child sets. The values live in the store: setters format their argument to text and go
 * through put, while typed getters look the text up and parse it on reading. A set laid over
 * another by cloneOver, copyOver or borrowOver reads the other's values for the names it lacks, so
 * the set underneath must not change afterwards. Children do not pass through in this way, and
 * equals and hashCode leave them out. Methods here that alter a set also advance its changes
 * counter.
 */
#include "lumo/xml/Attributes.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"

#include <mutex>
#include <utility>

namespace lumo::xml {

namespace {

const std::shared_ptr<Attributes>& requireSet(const std::shared_ptr<Attributes>& value)
{
    if (!value)
        throw core::NullPointerException("attribute set is null");
    return value;
}

// Out of line and marked cold: the reader makes a set over another for every element.
[[noreturn, gnu::cold, gnu::noinline]] void noUnder()
{
    throw core::NullPointerException("attribute set is null");
}

// A value as the store keeps it: a nested set as the object it is.
AttributeStore::Value stored(Attributes::Value value)
{
    if (auto* text = std::get_if<std::string>(&value))
        return AttributeStore::Value(std::in_place_index<0>, std::move(*text));
    return AttributeStore::Value(std::in_place_index<1>, std::move(std::get<1>(value)));
}

// Only sets are ever stored as nested values (see stored).
Attributes::Value given(AttributeStore::Value value)
{
    if (auto* text = std::get_if<std::string>(&value))
        return Attributes::Value(std::in_place_index<0>, std::move(*text));
    auto set = std::static_pointer_cast<Attributes>(std::move(std::get<1>(value)));
    return Attributes::Value(std::in_place_index<1>, std::move(set));
}

// A text and a nested set differ whatever they hold. Two nested sets are compared by content
// through Object::equals, so separate objects can still count as the same value.
bool sameValue(const AttributeStore::Value& a, const AttributeStore::Value& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* text = std::get_if<std::string>(&a))
        return *text == std::get<std::string>(b);
    return core::Object::equals(std::get<1>(a).get(), std::get<1>(b).get());
}

// Must stay in step with sameValue: values equal there have to hash alike here, which is why a
// nested set gives its content hash and not one of its address.
std::int32_t hashOf(const AttributeStore::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return util::Utf8::hash(*text);
    return std::get<1>(value)->hashCode();
}

std::string textOf(const AttributeStore::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::get<1>(value)->toString();
}

} // namespace

// --- getters ---

std::optional<std::string> Attributes::copyOf(std::string_view name, std::uint64_t key, std::uint64_t bits) const
{
    const std::string_view value = store.lookup(name, key, bits);
    // The null pointer, not the length, marks an absent name: a present but empty text comes back
    // as an empty string, not as nullopt.
    return value.data() != nullptr ? std::optional<std::string>(std::in_place, value) : std::nullopt;
}

std::string Attributes::get(std::string_view name, const std::string& defaultValue) const
{
    const auto value = text(name);
    return value ? std::string(*value) : defaultValue;
}

std::string Attributes::get(std::string_view name, const char* defaultValue) const
{
    // Checked before the lookup, so a null default fails even when the name is present and the
    // default would go unused.
    if (defaultValue == nullptr)
        throw core::NullPointerException("default text is null");
    const auto value = text(name);
    return value ? std::string(*value) : std::string(defaultValue);
}

// The default stands in for an absent name only. A present text goes to the parser even when it is
// empty or malformed, and the same holds for the integer forms below.
bool Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits, bool defaultValue) const
{
    const std::string_view value = store.lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseBoolean(value) : defaultValue;
}

std::int32_t Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits,
                              std::int32_t defaultValue) const
{
    const std::string_view value = store.lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseInt(value) : defaultValue;
}

std::int64_t Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits,
                              std::int64_t defaultValue) const
{
    const std::string_view value = store.lookup(name, key, bits);
    return value.data() != nullptr ? util::StringUtil::parseLong(value) : defaultValue;
}

float Attributes::read(std::string_view name, std::uint64_t key, std::uint64_t bits, float defaultValue) const
{
    float reading = 0.0f;
    // floatOf, unlike lookup with a parse here, can reuse the number already kept in an entry of a
    // shared store underneath.
    return store.floatOf(name, key, bits, reading) ? reading : defaultValue;
}

std::optional<float> Attributes::readFloat(std::string_view name, std::uint64_t key, std::uint64_t bits) const
{
    float reading = 0.0f;
    if (store.floatOf(name, key, bits, reading))
        return reading;
    return std::nullopt;
}

std::optional<Attributes::Value> Attributes::getObject(std::string_view name) const
{
    auto value = store.valueOf(name);
    // The optional holds its own copy of the value, so moving out of it leaves the store as it
    // was; a nested set is still the same object the store points to.
    return value ? std::optional<Value>(given(std::move(*value))) : std::nullopt;
}

// --- setters ---

void Attributes::put(std::string_view name, Value value)
{
    // A null set is refused before the store changes. hashOf and textOf rely on this, as they call
    // through the nested pointer without a test.
    if (auto* set = std::get_if<std::shared_ptr<Attributes>>(&value))
        requireSet(*set);
    store.put(name, stored(std::move(value)));
    ++changes;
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
    // std::to_string would print six fixed decimals and lose small values: 0.0000001f would become
    // "0.000000".
    put(name, Value(util::FloatFormat::toString(value)));
}

void Attributes::set(std::string_view name, std::shared_ptr<Attributes> value)
{
    put(name, Value(std::move(value)));
}

bool Attributes::remove(std::string_view name)
{
    // Removing an absent name is not counted as a change.
    if (!store.remove(name))
        return false;
    ++changes;
    return true;
}

// --- children and copies ---

std::shared_ptr<Attributes::Childs> Attributes::childList()
{
    // The list is made on first use, so a null childs means no children; clone and toString test
    // for that. Callers get the live list, not a copy.
    if (!childs)
        childs = std::make_shared<Childs>();
    return childs;
}

void Attributes::addChild(std::shared_ptr<Attributes> child)
{
    // Tested before childList runs, so a refused child does not leave a new empty list behind. The
    // child is shared with the caller, not copied.
    requireSet(child);
    childList()->addElement(std::move(child));
    ++changes;
}

[[gnu::hot]] void Attributes::clear()
{
    store.clear();
    dropChilds();
    ++changes;
}

std::shared_ptr<Attributes> Attributes::clone() const
{
    auto result = std::make_shared<Attributes>();
    // The copy gets entries of its own, so it stays valid after the buffers behind any borrowed
    // fields are gone.
    result->store.copyEntriesOf(store);
    if (childs)
        result->childs = childs->copy();
    return result;
}

std::shared_ptr<Attributes> Attributes::cloneOver(const std::shared_ptr<const Attributes>& under) const
{
    if (!under)
        noUnder();
    auto result = std::make_shared<Attributes>();
    // under is passed twice: its store supplies the missing values, and the pointer to the whole
    // set keeps that store alive as long as the result reads through it.
    result->store.copyOver(store, under->store, under);
    if (childs)
        result->childs = childs->copy();
    return result;
}

void Attributes::copyChildsOf(const Attributes& source)
{
    dropChilds();
    if (source.childs != nullptr)
        childs = source.childs->copy();
}

[[gnu::hot]] void Attributes::borrowFields(std::span<const Field> fields)
{
    store.borrowFields(fields);
    dropChilds();
    ++changes;
}

void Attributes::copyOver(const Attributes& source, const std::shared_ptr<const Attributes>& under)
{
    // Tested first, so a null under leaves the set's values and children as they were.
    if (!under)
        noUnder();
    store.copyOver(source.store, under->store, under);
    copyChildsOf(source);
    ++changes;
}

[[gnu::hot]] void Attributes::borrowOver(const Attributes& source, const std::shared_ptr<const Attributes>& under)
{
    if (!under)
        noUnder();
    // With x=5 in source and x=1, y=2 in under, this set then reads x as 5 and y as 2. Fields of
    // source stay where they lie, so their buffers must outlive this set's use of them too; only
    // the children are copied.
    store.borrowOver(source.store, under->store, under);
    copyChildsOf(source);
    ++changes;
}

void Attributes::putAll(const Attributes& table)
{
    // Advances by the number of values stored, so an empty table without children leaves the
    // counter alone.
    changes += store.putAll(table.store);
    const auto incomingChilds = table.getChilds();
    if (!incomingChilds)
        return;
    // Taken whole first: table may be this set, whose list changes below.
    const auto added = incomingChilds->toVector();
    const auto list = childList();
    ++changes;
    // Held over both loops, so that another thread taking this lock cannot find the list with
    // children removed and not yet added back.
    std::lock_guard<std::recursive_mutex> listGuard(list->lock());
    // Incoming children already in the list move to its end in table's order: [a, b] with [b, c]
    // added becomes [a, b, c], and [b, a] becomes [a, b, c] too. Removal must finish before adding
    // starts, or a child listed twice in table would lose its first copy.
    for (const auto& child : added) {
        while (list->removeElement(child)) {}
    }
    for (const auto& child : added)
        list->addElement(child);
}

void Attributes::putAbsent(const Attributes& table)
{
    // No name of a set can be absent from itself. For another table the counter goes up by one
    // even if nothing was missing; children are not taken over.
    if (&table == this)
        return;
    store.putAbsent(table.store);
    ++changes;
}

std::vector<std::string> Attributes::getItems(std::string_view prefix) const
{
    std::string joined;
    AttributeStore::Table scratch;
    // readable may return a reference to scratch itself, so scratch has to live as long as the
    // walk.
    for (const auto& entry : store.readable(scratch)) {
        const std::string_view name = entry.name;
        if (!name.starts_with(prefix))
            continue;
        if (!joined.empty())
            joined += ' ';
        // Joining and splitting again breaks up names that contain blanks: with prefix "p.", the
        // names "p.a" and "p.b c" give a, b and c.
        joined += name.substr(prefix.size());
    }
    // No match, or only a name equal to the prefix, yields one empty item and not an empty list.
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
    std::vector<std::pair<std::string, AttributeStore::Value>> found;
    AttributeStore::Table scratch;
    for (const AttributeStore::Entry& entry : store.readable(scratch)) {
        if (std::string_view(entry.name).starts_with(prefix))
            found.emplace_back(strip ? entry.name.substr(prefix.size()) : entry.name, entry.value);
    }
    for (auto& [name, value] : found) {
        // The values are already in the store's form and were checked when first put, so they
        // bypass put, and the counter has to be advanced by hand.
        dest.store.put(name, std::move(value));
        ++dest.changes;
    }
}

// --- Object ---

bool Attributes::equals(const core::Object& other) const
{
    if (this == &other)
        return true;
    const auto* that = dynamic_cast<const Attributes*>(&other);
    if (that == nullptr)
        return false;
    AttributeStore::Table myScratch;
    AttributeStore::Table theirScratch;
    const AttributeStore::Table& mine = store.readable(myScratch);
    const AttributeStore::Table& theirs = that->store.readable(theirScratch);
    if (mine.size() != theirs.size())
        return false;
    // Both tables are sorted by name with unique names, so comparing position by position is
    // enough.
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i].name != theirs[i].name || !sameValue(mine[i].value, theirs[i].value))
            return false;
    }
    return true;
}

std::int32_t Attributes::hashCode() const
{
    std::uint32_t h = 0; // unsigned: the sum wraps
    AttributeStore::Table scratch;
    // Name and value hashes are combined per entry and then summed, so the result does not depend
    // on the order of entries.
    for (const AttributeStore::Entry& entry : store.readable(scratch))
        h += static_cast<std::uint32_t>(util::Utf8::hash(entry.name) ^ hashOf(entry.value));
    return static_cast<std::int32_t>(h);
}

std::string Attributes::toString() const
{
    std::string out = "{";
    bool first = true;
    AttributeStore::Table scratch;
    for (const AttributeStore::Entry& entry : store.readable(scratch)) {
        if (!first)
            out += ", ";
        first = false;
        out += entry.name;
        out += '=';
        out += textOf(entry.value);
    }
    out += '}';
    // Children follow the closing brace, numbered from 0: a set with a=1 and one child holding b=2
    // prints as {a=1} +[0]{b=2}.
    if (childs) {
        const auto list = childs->toVector();
        for (std::size_t i = 0; i < list.size(); ++i)
            out += " +[" + std::to_string(i) + "]" + list[i]->toString();
    }
    return out;
}

} // namespace lumo::xml
