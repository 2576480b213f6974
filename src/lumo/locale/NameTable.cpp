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
            if (e.hash == hash && keyOf(e) == name)
                return at;
        }
    }
}

std::shared_ptr<LocaleString> NameTable::find(std::string_view name) const
{
    if (index.empty())
        return nullptr;
    const Slot slot = index[probe(hashOf(name), name)];
    return slot.position != 0 ? entries[slot.position - 1].entry : nullptr;
}

std::shared_ptr<LocaleString> NameTable::put(std::string_view name, std::shared_ptr<LocaleString> entry)
{
    if (!entry)
        throw core::NullPointerException(std::string("no entry to store"));
    if (entries.size() >= std::numeric_limits<std::uint32_t>::max() - 1)
        throw core::RuntimeException(std::string("string table full"));
    if (2 * (entries.size() + 1) > index.size())
        grow();
    const std::size_t hash = hashOf(name);
    Slot& slot = index[probe(hash, name)];
    if (slot.position != 0)
        return std::exchange(entries[slot.position - 1].entry, std::move(entry));
    // The name is copied before the entry is taken: it may be a view of that entry's own name.
    const std::size_t offset = names.size();
    names.append(name);
    entries.push_back(Entry{hash, offset, name.size(), std::move(entry)});
    slot = Slot{static_cast<std::uint32_t>(entries.size()), checkOf(hash)};
    return nullptr;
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
    names = {};
}

} // namespace lumo::locale
