/*
 * Maps key objects to handler types in one table, whose mutex add and get hold while they touch
 * it; both reject a null key first.
 */
#include "lumo/event/EventHandlers.h"

#include "lumo/core/Exceptions.h"

#include <mutex>
#include <unordered_map>

namespace lumo::event {

namespace {

struct KeyHash {
    std::size_t operator()(const std::shared_ptr<core::Object>& key) const
    {
        // A negative hash code is taken as its 32-bit pattern: -1 gives 4294967295, without sign
        // extension in a 64-bit size_t.
        return static_cast<std::size_t>(static_cast<std::uint32_t>(key->hashCode()));
    }
};

struct KeyEquals {
    bool operator()(const std::shared_ptr<core::Object>& a, const std::shared_ptr<core::Object>& b) const
    {
        return a->equals(*b);
    }
};

std::mutex tableMutex;
// Owns its keys, which must keep their hashCode and equals unchanged while they are in it.
std::unordered_map<std::shared_ptr<core::Object>, std::type_index, KeyHash, KeyEquals> table;

void requireKey(const std::shared_ptr<core::Object>& key)
{
    if (!key)
        throw core::NullPointerException("null handler key");
}

} // namespace

void EventHandlers::add(const std::shared_ptr<core::Object>& key, std::type_index type)
{
    requireKey(key);
    std::lock_guard<std::mutex> guard(tableMutex);
    // For an equal key only the type is replaced; the key object stored first stays.
    table.insert_or_assign(key, type);
}

std::optional<std::type_index> EventHandlers::get(const std::shared_ptr<core::Object>& key)
{
    requireKey(key);
    std::lock_guard<std::mutex> guard(tableMutex);
    const auto found = table.find(key);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

} // namespace lumo::event
