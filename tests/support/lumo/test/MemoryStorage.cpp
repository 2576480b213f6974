/*
 * Keeps the open profile's entries in a working table and a saved table per profile name. Edits
 * touch only the working table; save, close and a profile switch copy it to the saved ones.
 * Methods ending in Locked expect the caller to hold the mutex, and the public methods that edit
 * or switch call changed() once they have released it.
 */
#include "lumo/test/MemoryStorage.h"

namespace lumo::test {

MemoryStorage::MemoryStorage(std::optional<std::string> profile)
{
    if (profile) {
        std::lock_guard<std::mutex> guard(mutex);
        // Goes round setProfile, so changed() is not called during construction.
        switchLocked(*profile);
    }
}

void MemoryStorage::close()
{
    save();
}

void MemoryStorage::deleteValue(const std::string& section, const std::string& key)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        values.erase(keyOf(section, key));
    }
    // Outside the inner block on purpose: the std::mutex is free again, and one thread must not
    // lock it twice.
    changed();
}

void MemoryStorage::deleteSection(const std::string& section)
{
    const std::string prefix = keyOf(section, "");
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::erase_if(values, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
    }
    changed();
}

std::optional<std::string> MemoryStorage::getProfile()
{
    std::lock_guard<std::mutex> guard(mutex);
    return current;
}

std::vector<std::string> MemoryStorage::getProfiles()
{
    std::lock_guard<std::mutex> guard(mutex);
    std::vector<std::string> names;
    for (const auto& entry : stored)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> MemoryStorage::keys(const std::string& section)
{
    const std::string prefix = keyOf(section, "");
    std::vector<std::string> found;
    std::lock_guard<std::mutex> guard(mutex);
    for (const auto& entry : values) {
        // The section prefix is cut off, leaving the bare key.
        if (entry.first.starts_with(prefix))
            found.push_back(entry.first.substr(prefix.size()));
    }
    return found;
}

void MemoryStorage::load() {}

std::optional<std::string> MemoryStorage::read(const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> guard(mutex);
    // The buffer is a member reused between reads, so it may be filled only under the lock.
    readKey.assign(section).append(".").append(key);
    const auto it = values.find(readKey);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::optional<MemoryStorage::Bytes> MemoryStorage::readBytes(const std::string& section, const std::string& key)
{
    // read takes the lock itself, so none is held here.
    const auto text = read(section, key);
    if (!text)
        return std::nullopt;
    return Bytes(text->begin(), text->end());
}

bool MemoryStorage::removeProfile(const std::string& name)
{
    bool removed = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Removing the open profile also empties the working table and leaves no profile open, so
        // a later save cannot bring it back. Removing another one leaves the working table alone.
        if (current == name) {
            values.clear();
            current.reset();
            saveable = false;
        }
        removed = stored.erase(name) > 0;
    }
    changed();
    return removed;
}

void MemoryStorage::save()
{
    std::lock_guard<std::mutex> guard(mutex);
    // Counts calls, including those from close and those that store nothing; the saving done by a
    // switch is not counted.
    ++saveCount;
    saveLocked();
}

void MemoryStorage::saveLocked()
{
    if (current && saveable)
        stored[*current] = values;
}

bool MemoryStorage::setProfile(const std::string& name)
{
    bool loaded = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        loaded = switchLocked(name);
    }
    changed();
    return loaded;
}

bool MemoryStorage::switchLocked(const std::string& name)
{
    // Must come before current changes, or the old profile's values would be stored under the new
    // name.
    saveLocked();
    current = name;
    values.clear();
    saveable = false;
    // A failed switch still makes the name current, with an empty table. As saveable stays false,
    // that table never overwrites what is stored under the name.
    if (name.empty() || failing.contains(name))
        return false;
    // A player met for the first time is stored empty, as the host creates the file.
    values = stored[name];
    saveable = true;
    return true;
}

void MemoryStorage::write(const std::string& section, const std::string& key, const std::optional<std::string>& text)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (text)
            values[keyOf(section, key)] = *text;
        else
            values.erase(keyOf(section, key));
    }
    changed();
}

void MemoryStorage::writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes)
{
    // No bytes means delete, as in write, whereas an empty byte list is stored as an empty text.
    if (bytes)
        write(section, key, std::string(bytes->begin(), bytes->end()));
    else
        write(section, key, std::nullopt);
}

void MemoryStorage::failSwitchTo(const std::string& name)
{
    // Only later switches look at this set; a profile already open is not affected.
    std::lock_guard<std::mutex> guard(mutex);
    failing.insert(name);
}

MemoryStorage::Table MemoryStorage::table() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return sorted(values);
}

std::optional<MemoryStorage::Table> MemoryStorage::saved(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(mutex);
    const auto it = stored.find(name);
    // Tells a profile never stored from one stored empty, which gives an empty table.
    if (it == stored.end())
        return std::nullopt;
    return sorted(it->second);
}

int MemoryStorage::saves() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return saveCount;
}

} // namespace lumo::test
