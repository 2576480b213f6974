#include "lumo/locale/NameTable.h"

#include "lumo/core/Exceptions.h"

#include <functional>
#include <string>
#include <utility>

namespace lumo::locale {

namespace {

std::size_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

} // namespace

const NameTable::Slot& NameTable::probe(std::size_t hash, std::string_view key) const
{
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (!slot.entry || (slot.hash == hash && slot.key == key))
            return slot;
    }
}

NameTable::Slot& NameTable::probe(std::size_t hash, std::string_view key)
{
    return const_cast<Slot&>(std::as_const(*this).probe(hash, key));
}

std::shared_ptr<LocaleString> NameTable::find(std::string_view name) const
{
    if (slots.empty())
        return nullptr;
    return probe(hashOf(name), name).entry;
}

std::shared_ptr<LocaleString> NameTable::put(std::string_view key, std::shared_ptr<LocaleString> entry)
{
    if (!entry)
        throw core::NullPointerException(std::string("no entry to store"));
    if (2 * (count + 1) > slots.size())
        grow();
    const std::size_t hash = hashOf(key);
    Slot& slot = probe(hash, key);
    std::shared_ptr<LocaleString> previous = std::move(slot.entry);
    if (!previous)
        ++count;
    // The key is taken anew: the old one is a view of the entry being replaced.
    slot.hash = hash;
    slot.key = key;
    slot.entry = std::move(entry);
    return previous;
}

void NameTable::grow()
{
    std::vector<Slot> old = std::exchange(slots, std::vector<Slot>(slots.empty() ? 16 : 2 * slots.size()));
    for (Slot& slot : old) {
        if (slot.entry)
            probe(slot.hash, slot.key) = std::move(slot);
    }
}

void NameTable::clear()
{
    slots.clear();
    count = 0;
}

} // namespace lumo::locale
