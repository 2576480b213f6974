#include "lumo/xml/Attributes.h"

#include "lumo/core/Exceptions.h"
#include "lumo/util/FloatFormat.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"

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

// --- getters ---

std::optional<std::string> Attributes::text(std::string_view name) const
{
    Guard guard(mutex);
    const auto it = entries.find(name);
    if (it == entries.end())
        return std::nullopt;
    const auto* value = std::get_if<std::string>(&it->second);
    if (value == nullptr)
        throw core::ClassCastException("attribute " + std::string(name) + " is an attribute set, not a text");
    return *value;
}

std::optional<std::string> Attributes::get(std::string_view name) const
{
    return text(name);
}

std::string Attributes::get(std::string_view name, const std::string& defaultValue) const
{
    auto value = text(name);
    return value ? std::move(*value) : defaultValue;
}

std::string Attributes::get(std::string_view name, const char* defaultValue) const
{
    if (defaultValue == nullptr)
        throw core::NullPointerException(std::string("default text is null"));
    auto value = text(name);
    return value ? std::move(*value) : std::string(defaultValue);
}

bool Attributes::get(std::string_view name, bool defaultValue) const
{
    const auto value = text(name);
    return value ? util::StringUtil::parseBoolean(*value) : defaultValue;
}

std::int32_t Attributes::get(std::string_view name, std::int32_t defaultValue) const
{
    const auto value = text(name);
    return value ? util::StringUtil::parseInt(*value) : defaultValue;
}

std::int64_t Attributes::get(std::string_view name, std::int64_t defaultValue) const
{
    const auto value = text(name);
    return value ? util::StringUtil::parseLong(*value) : defaultValue;
}

float Attributes::get(std::string_view name, float defaultValue) const
{
    const auto value = text(name);
    return value ? util::StringUtil::parseFloat(*value) : defaultValue;
}

bool Attributes::hasValue(std::string_view name) const
{
    Guard guard(mutex);
    return entries.find(name) != entries.end();
}

std::optional<Attributes::Value> Attributes::getObject(std::string_view name) const
{
    Guard guard(mutex);
    const auto it = entries.find(name);
    if (it == entries.end())
        return std::nullopt;
    return it->second;
}

// --- setters ---

void Attributes::put(std::string_view name, Value value)
{
    if (auto* set = std::get_if<std::shared_ptr<Attributes>>(&value))
        requireSet(*set);
    Guard guard(mutex);
    const auto it = entries.find(name);
    if (it != entries.end())
        it->second = std::move(value);
    else
        entries.emplace(std::string(name), std::move(value));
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
    Guard guard(mutex);
    const auto it = entries.find(name);
    if (it == entries.end())
        return false;
    entries.erase(it);
    return true;
}

std::int32_t Attributes::size() const
{
    Guard guard(mutex);
    return static_cast<std::int32_t>(entries.size());
}

std::vector<std::string> Attributes::names() const
{
    Guard guard(mutex);
    std::vector<std::string> result;
    result.reserve(entries.size());
    for (const auto& entry : entries)
        result.push_back(entry.first);
    return result;
}

// --- children and copies ---

std::shared_ptr<Attributes::Childs> Attributes::childList()
{
    Guard guard(mutex);
    if (!childs)
        childs = std::make_shared<Childs>();
    return childs;
}

void Attributes::addChild(std::shared_ptr<Attributes> child)
{
    requireSet(child);
    childList()->addElement(std::move(child));
}

std::shared_ptr<Attributes::Childs> Attributes::getChilds() const
{
    Guard guard(mutex);
    return childs;
}

bool Attributes::hasChilds() const
{
    Guard guard(mutex);
    return childs != nullptr;
}

void Attributes::clear()
{
    Guard guard(mutex);
    entries.clear();
    childs.reset();
}

Attributes::Table Attributes::snapshot() const
{
    Guard guard(mutex);
    return entries;
}

std::shared_ptr<Attributes> Attributes::clone() const
{
    auto result = std::make_shared<Attributes>();
    Guard guard(mutex);
    result->entries = entries;
    if (childs)
        result->childs = childs->copy();
    return result;
}

void Attributes::putAll(const Attributes& table)
{
    // The incoming table is read before this set's lock is taken: holding both locks at once could deadlock
    // two threads merging two sets into each other.
    const Table incoming = table.snapshot();
    const auto incomingChilds = table.getChilds();
    const auto added = incomingChilds ? incomingChilds->toVector() : std::vector<std::shared_ptr<Attributes>>();

    Guard guard(mutex);
    for (const auto& [name, value] : incoming)
        entries.insert_or_assign(name, value);
    if (!incomingChilds)
        return;
    const auto list = childList();
    std::lock_guard<std::recursive_mutex> listGuard(list->lock());
    for (const auto& child : added) {
        while (list->removeElement(child)) {
        }
    }
    for (const auto& child : added)
        list->addElement(child);
}

std::vector<std::string> Attributes::getItems(std::string_view prefix) const
{
    std::string joined;
    {
        Guard guard(mutex);
        for (const auto& entry : entries) {
            const std::string_view name = entry.first;
            if (!name.starts_with(prefix))
                continue;
            if (!joined.empty())
                joined += ' ';
            joined += name.substr(prefix.size());
        }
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
    {
        Guard guard(mutex);
        for (const auto& [name, value] : entries) {
            if (std::string_view(name).starts_with(prefix))
                found.emplace_back(strip ? name.substr(prefix.size()) : name, value);
        }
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
    // Compared on a copy of the other table, so that the two locks are never held together.
    const Table theirs = that->snapshot();
    Guard guard(mutex);
    if (entries.size() != theirs.size())
        return false;
    auto mine = entries.begin();
    for (const auto& [name, value] : theirs) {
        if (mine->first != name || !sameValue(mine->second, value))
            return false;
        ++mine;
    }
    return true;
}

std::int32_t Attributes::hashCode() const
{
    Guard guard(mutex);
    std::uint32_t h = 0; // unsigned: the sum wraps
    for (const auto& [name, value] : entries)
        h += static_cast<std::uint32_t>(util::Utf8::hash(name) ^ hashOf(value));
    return static_cast<std::int32_t>(h);
}

std::string Attributes::toString() const
{
    Guard guard(mutex);
    std::string out = "{";
    bool first = true;
    for (const auto& [name, value] : entries) {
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
