#include "lumo/locale/NameTable.h"

#include "lumo/core/Exceptions.h"

#include <functional>
#include <limits>
#include <utility>

namespace lumo::locale {

namespace {

std::size_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

std::uint32_t checkOf(std::size_t hash)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

} // namespace

std::size_t NameTable::probe(std::size_t hash, std::string_view name) const
{
    const std::size_t mask = index.size() - 1;
    const std::uint32_t check = checkOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot slot = index[at];
        if (slot.position == 0)
            return at;
        if (slot.check == check) {
            const Entry& e = entries[slot.position - 1];
            if (e.hash == hash && nameOf(e) == name)
                return at;
        }
    }
}

std::uint32_t NameTable::append(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw core::RuntimeException(std::string("locale text too long"));
    texts.append(text);
    return static_cast<std::uint32_t>(text.size());
}

std::pair<NameTable::Entry*, bool> NameTable::place(std::string_view name)
{
    if (entries.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw core::RuntimeException(std::string("string table full"));
    if (2 * (entries.size() + 1) > index.size())
        grow();
    const std::size_t hash = hashOf(name);
    Slot& slot = index[probe(hash, name)];
    if (slot.position != 0)
        return {&entries[slot.position - 1], true};
    // The name is copied before anything else is stored: it may be a view of a text the table releases.
    const std::size_t offset = texts.size();
    const std::uint32_t length = append(name);
    entries.push_back(Entry{hash, offset, length, 0, 0, false, false, nullptr});
    slot = Slot{static_cast<std::uint32_t>(entries.size()), checkOf(hash)};
    return {&entries.back(), false};
}

std::optional<std::string> NameTable::put(std::string_view name, std::shared_ptr<LocaleString> entry)
{
    if (!entry)
        throw core::NullPointerException(std::string("no entry to store"));
    const auto [e, replaced] = place(name);
    std::optional<std::string> previous;
    if (replaced)
        previous = e->entry ? e->entry->getName().value_or("null") : std::string(nameOf(*e));
    e->entry = std::move(entry);
    return previous;
}

std::optional<std::string> NameTable::put(std::string_view name, std::optional<std::string_view> value,
                                          std::optional<std::string_view> font)
{
    const auto [e, replaced] = place(name);
    std::optional<std::string> previous;
    if (replaced) {
        previous = e->entry ? e->entry->getName().value_or("null") : std::string(nameOf(*e));
        e->entry = nullptr;
        // The name goes again in front of the new texts; the old copy stays unused until the table is cleared.
        const std::size_t offset = texts.size();
        texts.append(texts, e->offset, e->nameLength);
        e->offset = offset;
    }
    e->hasValue = value.has_value();
    e->valueLength = append(value.value_or(std::string_view()));
    e->hasFont = font.has_value();
    e->fontLength = append(font.value_or(std::string_view()));
    return previous;
}

const std::shared_ptr<LocaleString>& NameTable::made(Entry& e)
{
    if (!e.entry) {
        const std::string_view all(texts);
        const std::size_t valueAt = e.offset + e.nameLength;
        const std::size_t fontAt = valueAt + e.valueLength;
        std::optional<std::string> value;
        if (e.hasValue)
            value.emplace(all.substr(valueAt, e.valueLength));
        std::optional<std::string> font;
        if (e.hasFont)
            font.emplace(all.substr(fontAt, e.fontLength));
        e.entry = std::make_shared<LocaleString>(std::string(nameOf(e)), std::move(value), std::move(font));
    }
    return e.entry;
}

std::shared_ptr<LocaleString> NameTable::find(std::string_view name)
{
    if (index.empty())
        return nullptr;
    const Slot slot = index[probe(hashOf(name), name)];
    return slot.position != 0 ? made(entries[slot.position - 1]) : nullptr;
}

void NameTable::grow()
{
    index.assign(index.empty() ? 16 : 2 * index.size(), Slot{});
    const std::size_t mask = index.size() - 1;
    // Names are unique here, so each entry goes to the first free slot from its hash without comparing.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::size_t at = entries[i].hash & mask;
        while (index[at].position != 0)
            at = (at + 1) & mask;
        index[at] = Slot{static_cast<std::uint32_t>(i + 1), checkOf(entries[i].hash)};
    }
}

void NameTable::clear()
{
    entries = {};
    index = {};
    texts = {};
}

} // namespace lumo::locale
