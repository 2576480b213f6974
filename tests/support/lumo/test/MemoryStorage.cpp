#include "lumo/test/MemoryStorage.h"

namespace lumo::test {

MemoryStorage::MemoryStorage(std::string profile) : current(std::move(profile))
{
    profiles[current];
}

void MemoryStorage::close()
{
    save();
}

void MemoryStorage::deleteValue(const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> guard(mutex);
    profiles[current].erase(keyOf(section, key));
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
    for (const auto& entry : profiles)
        names.push_back(entry.first);
    return names;
}

void MemoryStorage::load() {}

std::optional<std::string> MemoryStorage::read(const std::string& section, const std::string& key)
{
    std::lock_guard<std::mutex> guard(mutex);
    const Table& values = profiles[current];
    const auto it = values.find(keyOf(section, key));
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::optional<MemoryStorage::Bytes> MemoryStorage::readBytes(const std::string& section, const std::string& key)
{
    const auto text = read(section, key);
    if (!text)
        return std::nullopt;
    return Bytes(text->begin(), text->end());
}

bool MemoryStorage::removeProfile(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    return profiles.erase(name) > 0;
}

void MemoryStorage::save()
{
    std::lock_guard<std::mutex> guard(mutex);
    ++saveCount;
}

void MemoryStorage::setProfile(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    current = name;
    profiles[current];
}

void MemoryStorage::write(const std::string& section, const std::string& key, const std::optional<std::string>& text)
{
    std::lock_guard<std::mutex> guard(mutex);
    Table& values = profiles[current];
    if (text)
        values[keyOf(section, key)] = *text;
    else
        values.erase(keyOf(section, key));
}

void MemoryStorage::writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes)
{
    if (bytes)
        write(section, key, std::string(bytes->begin(), bytes->end()));
    else
        write(section, key, std::nullopt);
}

std::map<std::string, std::string> MemoryStorage::table() const
{
    std::lock_guard<std::mutex> guard(mutex);
    const auto it = profiles.find(current);
    return it != profiles.end() ? it->second : Table();
}

int MemoryStorage::saves() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return saveCount;
}

} // namespace lumo::test
