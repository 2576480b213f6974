#pragma once

#include "lumo/engine/Storage.h"
#include "lumo/util/NameHash.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace lumo::test {

// A profile storage in memory that keeps the host's states, keyed section + "." + key as the host keys its
// files. The values being played with are one table; what a save would have put in a player's file is kept
// per player as the table at its last save (saved). Switching saves the old player first, as the host's close
// does; a switch to an empty name or to a name set to fail leaves that name current with no values and nothing
// to save, as a player file the host cannot read does. Made with a name, that player is current and stored
// empty; made without one, nothing is current and save stores nothing.
class MemoryStorage : public engine::Storage {
public:
    using Table = std::map<std::string, std::string>;

    explicit MemoryStorage(std::optional<std::string> profile = std::string("default"));

    // Saves, as the host's close does; the values stay.
    void close() override;
    void deleteValue(const std::string& section, const std::string& key) override;
    void deleteSection(const std::string& section) override;
    std::optional<std::string> getProfile() override;
    // The players with stored values, in name order.
    std::vector<std::string> getProfiles() override;
    std::vector<std::string> keys(const std::string& section) override;
    void load() override;
    std::optional<std::string> read(const std::string& section, const std::string& key) override;
    std::optional<Bytes> readBytes(const std::string& section, const std::string& key) override;
    // Drops the player's stored values; the current player is forgotten without a save.
    bool removeProfile(const std::string& name) override;
    void save() override;
    bool setProfile(const std::string& name) override;
    void write(const std::string& section, const std::string& key, const std::optional<std::string>& text) override;
    void writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes) override;

    // From now on a switch to name fails, as a player file that cannot be read does.
    void failSwitchTo(const std::string& name);

    // The values being played with, by full key.
    Table table() const;
    // The player's table as it was at its last save; absent when it has none stored.
    std::optional<Table> saved(const std::string& name) const;
    // How often save (or close) was called.
    int saves() const;

private:
    // Hashed, as the host keeps its table: the benchmarks measure the game's reads through this storage.
    using Values = std::unordered_map<std::string, std::string, util::NameHash::Hasher>;

    void saveLocked();
    bool switchLocked(const std::string& name);
    static std::string keyOf(const std::string& section, const std::string& key) { return section + "." + key; }
    static Table sorted(const Values& values) { return {values.begin(), values.end()}; }

    mutable std::mutex mutex;
    Values values;
    // The full key of the read in progress, under mutex.
    std::string readKey;
    std::optional<std::string> current;
    // Whether values belong to a loaded player and may be stored.
    bool saveable = false;
    std::map<std::string, Values> stored;
    std::set<std::string> failing;
    int saveCount = 0;
};

} // namespace lumo::test
