#pragma once

#include "lumo/engine/Storage.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo::xml {
class Attributes;
}

namespace lumo::se::engine {

// The player's values on disk: the current player's values live in memory and are written as one property
// file per player, "profile/" + the hex of the name's UTF-8 bytes, under the user directory. The static side
// serves the host beside the player store: the user directory, its own settings files there, and the hex names.
//
// A profile that failed to load is never saved, and nothing is saved after close until a profile is loaded
// again: in both states the table in memory is empty or stale, and writing it would wipe the player's file.
// Files are replaced whole (see PropertyFile), one write at a time.
class Storage : public lumo::engine::Storage {
public:
    // The comment on the first line of every file written here.
    static constexpr std::string_view comment = "USER CONFIG";

    // --- the user directory, fixed once for the run ---

    // Fixes the user directory from the environment and the host settings: APPDATA when set, else
    // $XDG_DATA_HOME, else ~/.local/share; then "/" + "profile.dir", else "/" + "title", else "/LUMO-App".
    // A folder name that is absolute or climbs out with ".." is refused (logged) and the next one is taken.
    static void setUserDir(const xml::Attributes& settings);
    // The user directory; until setUserDir, the one that empty settings give.
    static std::string userDir();
    static std::string profileDir();

    // Creates a storage with no profile, installs it as the engine's storage and logs the two directories, then
    // removes the temporaries that killed saves left in the profile folder.
    static std::shared_ptr<Storage> init();

    // --- the host's own settings files in the user directory ---

    // Merges the file userDir + "/" + name into table; false when there is no such file or it cannot be read
    // (logged), the table unchanged then.
    static bool load(xml::Attributes& table, const std::string& name);
    // Writes table to userDir + "/" + name; false when that failed (logged), the old file unchanged then.
    static bool save(const xml::Attributes& table, const std::string& name);

    // --- names ---

    // Two lower-case hex digits per byte.
    static std::string toHEX(std::string_view bytes);
    // One byte per pair of digits, a last odd digit ignored; a pair that is not hex is a NumberFormatException.
    static std::string fromHEX(std::string_view text);
    static std::string IDtoFN(std::string_view name) { return toHEX(name); }
    static std::string FNtoID(std::string_view fileName) { return fromHEX(fileName); }
    // Whether text is a player file name (hex pairs) with a file under the profile folder; logs the check of
    // every text that decodes (hex digits, an odd count too, which is never a player's file).
    static bool IsFN(std::string_view text);
    static std::string getKey(std::string_view section, std::string_view key);

    // --- the engine's contract ---

    // Saves the current player (when it may be saved) and empties the table; the name stays, but nothing is
    // saved again until a profile is loaded.
    void close() override;
    void deleteValue(const std::string& section, const std::string& key) override;
    void deleteSection(const std::string& section) override;
    std::optional<std::string> getProfile() override;
    // The players whose files are in the profile folder, in the folder's order. Names that are not a file name
    // this store would write (dot-files, text that is not lower-case hex, bytes that are not UTF-8) are skipped.
    std::vector<std::string> getProfiles() override;
    std::vector<std::string> keys(const std::string& section) override;
    // Loads the current player again (saving it first); nothing without a current player.
    void load() override;
    std::optional<std::string> read(const std::string& section, const std::string& key) override;
    // The hex text under the key decoded; absent when nothing is stored, and when the text is not hex (logged).
    std::optional<Bytes> readBytes(const std::string& section, const std::string& key) override;
    // Forgets the player without saving when it is the current one; whether its file was deleted.
    bool removeProfile(const std::string& name) override;
    // Writes the table to the current player's file; nothing without a player, after a failed load or after
    // close.
    void save() override;
    // loadProfile's answer.
    bool setProfile(const std::string& name) override;
    void write(const std::string& section, const std::string& key, const std::optional<std::string>& text) override;
    void writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes) override;

    // --- the class's own ---

    // Saves the current player, then makes name current with the values of its file (a missing file is
    // created empty). False after an I/O error: the player stays current with no values and cannot be saved.
    bool loadProfile(const std::string& name);
    std::optional<std::string> readObj(const std::string& section, const std::string& key);
    // An absent value removes the key.
    void writeObj(const std::string& section, const std::string& key, const std::optional<std::string>& value);

private:
    // Writes the table as it is now to the current player's file; the caller holds files.
    void saveLocked();
    void closeLocked();
    static std::string playerFile(const std::string& name);

    // Taken for every file written (players' and the host's own settings, from any thread) and around a switch
    // of player, before table; writes happen one at a time, each with the table as it is when it starts.
    static std::recursive_mutex files;

    mutable std::mutex lock; // the table, the name, the saving flag and the read buffer
    std::unordered_map<std::string, std::string> table;
    // The full key of the read in progress.
    std::string readKey;
    std::optional<std::string> profile;
    bool saveable = false;
};

} // namespace lumo::se::engine
