#pragma once

#include "lumo/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace lumo::engine {

// The profile storage: text values under a section and a key, belonging to the current player profile. The host
// implements the contract on disk and installs it once at start-up with Init; the engine and the game go through
// the static typed accessors, which fail with a NullPointerException while no storage is installed (callers that
// can run earlier check initialized first). Players edit the files behind it, so a stored number that is
// malformed is logged (section, key and value) and the number getters give their default, as for an absent value.
class Storage : public core::Object {
public:
    using Bytes = std::vector<std::uint8_t>;

    // --- the contract ---

    // Saves the current profile and closes it.
    virtual void close() = 0;
    // Removes the value under section and key ("delete" in the contract; the word is taken in C++).
    virtual void deleteValue(const std::string& section, const std::string& key) = 0;
    // Removes every value under section: section + "." begins its keys.
    virtual void deleteSection(const std::string& section) = 0;
    virtual std::optional<std::string> getProfile() = 0;
    virtual std::vector<std::string> getProfiles() = 0;
    // The keys of the values under section (what follows section + "." in each full key that begins with it), in no
    // set order: read answers for exactly these keys until the count of changes moves.
    virtual std::vector<std::string> keys(const std::string& section) = 0;
    // (Re)loads the values of the current profile.
    virtual void load() = 0;
    // Default: readBytes decoded as UTF-8, a malformed byte becoming U+FFFD.
    virtual std::optional<std::string> read(const std::string& section, const std::string& key);
    virtual std::optional<Bytes> readBytes(const std::string& section, const std::string& key) = 0;
    // Deletes a player's values; whether a stored file was deleted.
    virtual bool removeProfile(const std::string& name) = 0;
    virtual void save() = 0;
    // Saves the current player, then makes name the current one with its stored values. False when that player
    // could not be loaded: the name is current all the same, with no values, and is not saved.
    virtual bool setProfile(const std::string& name) = 0;
    // Default: writeBytes with the UTF-8 bytes of text; an absent text asks for the value to be removed.
    virtual void write(const std::string& section, const std::string& key, const std::optional<std::string>& text);
    virtual void writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes) = 0;

    // --- the installed storage ---

    static void Init(std::shared_ptr<Storage> storage);
    static void Reset();
    // Absent until Init.
    static std::shared_ptr<Storage> getInstance();
    static bool initialized();
    // The installed storage; a NullPointerException while none is installed.
    static std::shared_ptr<Storage> required();
    // A count that moves on after every change of what the storage answers (a value written or removed, a section
    // removed, another player or the same one read again, another storage installed), read without a lock: whoever
    // keeps an answer of the storage keeps it with the count read before asking, and the answer stands while the
    // count has not moved.
    static std::uint64_t changes();

    // --- typed accessors over the installed storage ---

    static std::optional<std::string> get(const std::string& section, const std::string& key);
    static std::string get(const std::string& section, const std::string& key, const std::string& defaultValue);
    // So that a literal default reads as a text and not as a bool; a null pointer is a NullPointerException.
    static std::string get(const std::string& section, const std::string& key, const char* defaultValue);
    // True exactly when the value is "true" in any letter case.
    static bool get(const std::string& section, const std::string& key, bool defaultValue);
    // Plain decimal: an optional "-" and digits, nothing else; other text or out of range gives the default.
    static std::int32_t get(const std::string& section, const std::string& key, std::int32_t defaultValue);
    static std::int64_t get(const std::string& section, const std::string& key, std::int64_t defaultValue);
    // A floating-point literal (see util::StringUtil::parseFloat).
    static float get(const std::string& section, const std::string& key, float defaultValue);

    // Any other number type would pick an overload by accident: cast to one of the types above.
    template <class T>
    requires std::is_arithmetic_v<T>
    static void get(const std::string&, const std::string&, T) = delete;

    static std::optional<Bytes> getBytes(const std::string& section, const std::string& key);

    // An absent text (or a null pointer) asks the storage to remove the value.
    static void set(const std::string& section, const std::string& key, const std::optional<std::string>& text);
    static void set(const std::string& section, const std::string& key, const std::string& text);
    static void set(const std::string& section, const std::string& key, const char* text);
    static void set(const std::string& section, const std::string& key, bool value);
    static void set(const std::string& section, const std::string& key, std::int32_t value);
    static void set(const std::string& section, const std::string& key, std::int64_t value);
    // The fewest digits that read back as the same float (see util::FloatFormat).
    static void set(const std::string& section, const std::string& key, float value);

    template <class T>
    requires std::is_arithmetic_v<T>
    static void set(const std::string&, const std::string&, T) = delete;

    static void setBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes);
    static void remove(const std::string& section, const std::string& key);
    static void removeSection(const std::string& section);

protected:
    // Moves the count of changes on; an implementation calls it after each change of what it answers, once the
    // change can be read.
    static void changed();
};

} // namespace lumo::engine
