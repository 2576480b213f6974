#pragma once

#include "lumo/engine/Storage.h"

#include <map>
#include <mutex>

namespace lumo::test {

// A profile storage in memory, keyed section + "." + key as the host keys its files. Each profile has a table
// of its own; the profile starts as "default". save, load and close are counted, not written anywhere.
class MemoryStorage : public engine::Storage {
public:
    explicit MemoryStorage(std::string profile = "default");

    void close() override;
    void deleteValue(const std::string& section, const std::string& key) override;
    std::optional<std::string> getProfile() override;
    std::vector<std::string> getProfiles() override;
    void load() override;
    std::optional<std::string> read(const std::string& section, const std::string& key) override;
    std::optional<Bytes> readBytes(const std::string& section, const std::string& key) override;
    bool removeProfile(const std::string& name) override;
    void save() override;
    void setProfile(const std::string& name) override;
    void write(const std::string& section, const std::string& key, const std::optional<std::string>& text) override;
    void writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes) override;

    // The raw table of the current profile, by full key.
    std::map<std::string, std::string> table() const;
    int saves() const;

private:
    using Table = std::map<std::string, std::string>;

    mutable std::mutex mutex;
    std::map<std::string, Table> profiles;
    std::string current;
    int saveCount = 0;

    static std::string keyOf(const std::string& section, const std::string& key) { return section + "." + key; }
};

} // namespace lumo::test
