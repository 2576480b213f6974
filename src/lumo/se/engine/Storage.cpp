/*
 * Keeps one player's values in a table in memory and moves them to and from that player's property
 * file, and also serves the host's own settings files in the same user directory. A switch of
 * player goes through loadProfile, which saves and empties the old table through closeLocked,
 * reads the new file and only then sets saveable, the flag saveLocked checks before it writes. Two
 * locks are shared: files is the outer one and covers disk writes and switches, lock is the inner
 * one and covers the members for short moments. Code that needs both takes files first. Each
 * change of the table ends in changed(), called once lock has been released.
 */
#include "lumo/se/engine/Storage.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/Attributes.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace lumo::se::engine {

using lumo::core::Log;
namespace fs = std::filesystem;

// Recursive because changed() runs inside loadProfile and removeProfile while this is held: code
// it reaches on the same thread can call save without blocking itself.
std::recursive_mutex Storage::files;

namespace {

constexpr const char* defaultName = "LUMO-App";

// Not recursive, and userDir holds it while it runs computeUserDir, so nothing computeUserDir
// calls may come back to userDir.
std::mutex userDirLock;
// Empty until the first setUserDir or userDir. The latter stores the default it works out, so a
// change of the environment afterwards has no effect.
std::optional<std::string> userDirectory;

// A variable that is set but empty counts as unset: an empty HOME would otherwise turn the data
// directory into "/.local/share" at the root. The text is copied because a later change of the
// environment can invalidate getenv's pointer.
std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::string homeDirectory()
{
    if (auto home = environment("HOME"))
        return *home;
    // Backs the strings that entry points to, so pw_dir has to be copied into the returned string
    // before this goes out of scope.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without a password entry is no error for getpwuid_r: it returns 0 and leaves found
    // null, hence both tests.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return ".";
}

std::string baseDirectory()
{
    if (auto appData = environment("APPDATA"))
        return *appData;
    // The XDG rules ignore a relative value.
    if (auto data = environment("XDG_DATA_HOME"); data && fs::path(*data).is_absolute())
        return *data;
    return homeDirectory() + "/.local/share";
}

// A folder name from the settings (the command line can set it) stays one place below the base directory.
bool acceptableFolder(const std::string& name)
{
    if (name.empty())
        return false;
    const fs::path path(name);
    if (path.is_absolute())
        return false;
    // Whole path components are compared, so "a..b" and "a/b" pass while "a/../b" is refused.
    for (const fs::path& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

std::string computeUserDir(const xml::Attributes* settings)
{
    std::string folder = defaultName;
    if (settings != nullptr) {
        // The order of the keys is their priority. With "profile.dir" set to "../x" and "title"
        // set to "Game", the first is logged and refused and the folder becomes "Game". A key that
        // is not there is passed over without a warning.
        for (const char* key : {"profile.dir", "title"}) {
            const auto value = settings->get(key);
            if (!value)
                continue;
            if (acceptableFolder(*value)) {
                folder = *value;
                break;
            }
            Log::warning(std::string("user directory name refused : ") + key + "=" + *value);
        }
    }
    return baseDirectory() + "/" + folder;
}

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Text that fromHEX decodes: hex digits only (a last odd one is ignored there).
bool isHexDigits(std::string_view text)
{
    // The loop alone would accept an empty text, and IsFN would then look at the profile folder
    // itself.
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!isLowerHex(c) && !(c >= 'A' && c <= 'F'))
            return false;
    }
    return true;
}

bool isHexPairs(std::string_view text)
{
    return text.size() % 2 == 0 && isHexDigits(text);
}

bool validUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        // decode moves pos past the bytes it used and gives the replacement character for bad
        // ones. A text may also hold a real U+FFFD, so the bytes consumed decide: EF BF BD is that
        // character properly encoded, anything else was malformed.
        const char32_t c = util::Utf8::decode(text, pos);
        if (c == util::Utf8::replacement && text.substr(start, pos - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

void logFailure(const lumo::core::RuntimeException& failure)
{
    Log::error(failure);
}

void logFailure(const fs::filesystem_error& failure)
{
    Log::error(lumo::core::IOException(std::string(failure.what())));
}

} // namespace

// --- the user directory ---

void Storage::setUserDir(const xml::Attributes& settings)
{
    // Worked out before the lock is taken, so the guard covers only the move. It replaces a
    // default that an earlier userDir call may have stored.
    std::string dir = computeUserDir(&settings);
    std::lock_guard guard(userDirLock);
    userDirectory = std::move(dir);
}

std::string Storage::userDir()
{
    std::lock_guard guard(userDirLock);
    if (!userDirectory)
        userDirectory = computeUserDir(nullptr);
    return *userDirectory;
}

std::string Storage::profileDir()
{
    return userDir() + "/profile";
}

std::shared_ptr<Storage> Storage::init()
{
    // setUserDir belongs before this call: otherwise userDir settles on the default here, and the
    // temporaries are looked for in the default's profile folder.
    auto storage = std::make_shared<Storage>();
    lumo::engine::Storage::Init(storage);
    Log::note("USER DIR : " + userDir());
    Log::note("PROFILE DIR : " + profileDir());
    // A save killed between its temporary and the rename leaves the temporary behind; nothing else reads it.
    PropertyFile::removeTemporaries(profileDir());
    return storage;
}

// --- the host's settings files ---

bool Storage::load(xml::Attributes& table, const std::string& name)
{
    const std::string path = userDir() + "/" + name;
    Log::note("PROFILE : load: " + path);
    // The file is read into a table of its own and merged only after that succeeded, so a failure
    // halfway leaves the caller's entries alone. The files lock is not needed, since a save
    // renames a complete file into place.
    xml::Attributes read;
    try {
        if (!PropertyFile::load(path, read))
            return false;
    } catch (const lumo::core::RuntimeException& failure) {
        logFailure(failure);
        return false;
    }
    table.putAll(read);
    return true;
}

bool Storage::save(const xml::Attributes& table, const std::string& name)
{
    const std::string path = userDir() + "/" + name;
    Log::note("PROFILE : save: " + path);
    try {
        std::lock_guard guard(files);
        PropertyFile::save(path, table, comment);
        return true;
    } catch (const lumo::core::RuntimeException& failure) {
        logFailure(failure);
        return false;
    }
}

// --- names ---

std::string Storage::toHEX(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would index outside digits. Byte 0xE9
        // gives 14 and 9, written as "e9".
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

std::string Storage::fromHEX(std::string_view text)
{
    const auto digit = [&](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw lumo::core::NumberFormatException("For input string: \"" + std::string(text) + "\"");
    };
    std::string out;
    out.reserve(text.size() / 2);
    // Stops before a last unpaired digit, which is not even checked: "4a6" and "4ag" both decode
    // to the single byte 0x4A.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(digit(text[i]) * 16 + digit(text[i + 1]));
    return out;
}

bool Storage::IsFN(std::string_view text)
{
    // Only hex digits: any other text could name something else than a file in the profile folder.
    if (!isHexDigits(text))
        return false;
    const std::string path = profileDir() + "/" + std::string(text);
    // An odd digit count decodes too (the last digit dropped), but no player's file has such a name.
    std::error_code error;
    // With the error_code overload a missing folder or denied access counts as "no such file"
    // instead of throwing.
    const bool exists = isHexPairs(text) && fs::is_regular_file(path, error);
    Log::note("PROFILE : check: " + path + " status: " + (exists ? "true" : "false"));
    return exists;
}

// An empty key gives the section's prefix, as deleteSection and keys use it. The dot at its end
// keeps "video" from matching "video2.mode".
std::string Storage::getKey(std::string_view section, std::string_view key)
{
    std::string result;
    result.reserve(section.size() + 1 + key.size());
    result.append(section).append(".").append(key);
    return result;
}

// Hex turns any player name into one plain file name: "a/b" becomes "612f62" and cannot reach
// another folder. An empty name would give the folder itself, so removeProfile and loadProfile
// turn it away first.
std::string Storage::playerFile(const std::string& name)
{
    return profileDir() + "/" + IDtoFN(name);
}

// --- the contract ---

void Storage::close()
{
    std::lock_guard guard(files);
    closeLocked();
}

void Storage::closeLocked()
{
    // Copied under a short lock of its own, because saveLocked takes lock again and a std::mutex
    // must not be locked twice by one thread.
    std::optional<std::string> name;
    {
        std::lock_guard guard(lock);
        name = profile;
    }
    if (!name)
        return;
    Log::note("save&close profile : " + *name);
    saveLocked();
    {
        // The table is emptied only after the save has copied it. saveLocked just logs a failed
        // write, so the values are dropped in that case too.
        std::lock_guard guard(lock);
        table.clear();
        saveable = false;
    }
    changed();
}

void Storage::deleteValue(const std::string& section, const std::string& key)
{
    writeObj(section, key, std::nullopt);
}

void Storage::deleteSection(const std::string& section)
{
    const std::string prefix = getKey(section, "");
    {
        std::lock_guard guard(lock);
        std::erase_if(table, [&prefix](const auto& entry) { return entry.first.starts_with(prefix); });
    }
    changed();
}

std::optional<std::string> Storage::getProfile()
{
    std::lock_guard guard(lock);
    return profile;
}

// A file counts only if its name survives decoding and encoding again: "4A" decodes to "J", which
// encodes as "4a", so it is skipped. The test for hex pairs has to come first, as fromHEX throws
// on other text.
std::vector<std::string> Storage::getProfiles()
{
    std::vector<std::string> names;
    const fs::path folder = profileDir();
    try {
        // Made first so that a run without any players gives an empty list rather than an iterator
        // error. If the walk fails later, the names found so far are returned.
        fs::create_directories(folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with("."))
                continue;
            // Only the names that lead back to this file: the file a player's name opens is IDtoFN of it.
            if (!isHexPairs(file) || toHEX(fromHEX(file)) != file) {
                Log::warning("not a profile : " + file);
                continue;
            }
            std::string name = FNtoID(file);
            // Hex can spell any bytes: a file named "ff" would give the byte 0xFF, which is not a
            // UTF-8 name.
            if (!validUtf8(name)) {
                Log::warning("not a profile : " + file);
                continue;
            }
            names.push_back(std::move(name));
        }
    } catch (const fs::filesystem_error& failure) {
        logFailure(failure);
    }
    return names;
}

std::vector<std::string> Storage::keys(const std::string& section)
{
    const std::string prefix = getKey(section, "");
    std::vector<std::string> found;
    std::lock_guard guard(lock);
    for (const auto& entry : table) {
        if (entry.first.starts_with(prefix))
            found.push_back(entry.first.substr(prefix.size()));
    }
    return found;
}

void Storage::load()
{
    // getProfile hands back a copy and releases lock before loadProfile takes files, which keeps
    // the order of the two locks.
    std::optional<std::string> name = getProfile();
    if (name)
        loadProfile(*name);
}

std::optional<std::string> Storage::read(const std::string& section, const std::string& key)
{
    return readObj(section, key);
}

std::optional<Storage::Bytes> Storage::readBytes(const std::string& section, const std::string& key)
{
    const auto text = readObj(section, key);
    if (!text)
        return std::nullopt;
    std::string bytes;
    try {
        bytes = fromHEX(*text);
    } catch (const lumo::core::NumberFormatException&) {
        // A player edits the file: a value that is not hex reads as none stored.
        Log::warning(this,
                     "unreadable stored bytes ignored : section '" + section + "' key '" + key + "' : '" + *text + "'");
        return std::nullopt;
    }
    return Bytes(bytes.begin(), bytes.end());
}

bool Storage::removeProfile(const std::string& name)
{
    if (name.empty())
        return false; // its file name would be the profile folder itself
    std::lock_guard guard(files);
    {
        // The player is forgotten before the file goes: with profile reset, a later save finds no
        // player and cannot create the file again. Holding files keeps a running save from doing
        // so meanwhile.
        std::lock_guard tableGuard(lock);
        if (profile == name) {
            table.clear();
            profile.reset();
            saveable = false;
        }
    }
    changed();
    const std::string path = playerFile(name);
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    // remove also answers false without an error when the file has vanished since the test above,
    // which is not worth logging.
    if (!fs::remove(path, error)) {
        if (error)
            logFailure(lumo::core::IOException("cannot delete " + path + " : " + error.message()));
        return false;
    }
    return true;
}

void Storage::save()
{
    std::lock_guard guard(files);
    saveLocked();
}

void Storage::saveLocked()
{
    // Filled under lock and written after its release, so reads and writes of values do not wait
    // for the disk. A value changed during the write reaches the file with the next save.
    xml::Attributes copy;
    std::string name;
    {
        std::lock_guard guard(lock);
        if (!profile)
            return;
        name = *profile;
        if (!saveable) {
            Log::warning("profile not saved, it is not loaded : " + name);
            return;
        }
        for (const auto& [key, value] : table)
            copy.set(key, value);
    }
    const std::string path = playerFile(name);
    Log::note("save profile : " + name);
    Log::note("PROFILE : save: " + path);
    try {
        PropertyFile::save(path, copy, comment);
    } catch (const lumo::core::RuntimeException& failure) {
        // The table stays saveable after a failed write, so a later save tries again with the
        // values of that time.
        logFailure(failure);
    }
}

bool Storage::setProfile(const std::string& name)
{
    return loadProfile(name);
}

void Storage::write(const std::string& section, const std::string& key, const std::optional<std::string>& text)
{
    writeObj(section, key, text);
}

void Storage::writeBytes(const std::string& section, const std::string& key, const std::optional<Bytes>& bytes)
{
    // Absent bytes remove the key, while an empty array is stored as an empty text and reads back
    // as an empty array.
    if (!bytes) {
        writeObj(section, key, std::nullopt);
        return;
    }
    writeObj(section, key, toHEX(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

// --- the class's own ---

bool Storage::loadProfile(const std::string& name)
{
    std::lock_guard guard(files);
    // Has to run while profile still names the old player, since the save takes its file name from
    // there.
    closeLocked();
    Log::note("load profile : " + name);
    {
        // The name, the empty table and the cleared flag change together. Each early return below
        // leaves this state, in which saveLocked refuses to write.
        std::lock_guard tableGuard(lock);
        profile = name;
        table.clear();
        saveable = false;
    }
    changed();
    if (name.empty()) {
        Log::warning("empty profile name");
        return false;
    }
    const std::string path = playerFile(name);
    Log::note("PROFILE : load: " + path);
    xml::Attributes read;
    try {
        // A missing file leaves read empty, so an empty file is created and the player shows up in
        // getProfiles. If that write fails, the profile counts as not loaded.
        if (!PropertyFile::load(path, read)) {
            Log::note("PROFILE : save: " + path);
            PropertyFile::save(path, read, comment);
        }
    } catch (const lumo::core::RuntimeException& failure) {
        logFailure(failure);
        return false;
    }
    {
        // lock was free during the read, so another thread may have written values meanwhile. They
        // stay unless the file has the same key.
        std::lock_guard tableGuard(lock);
        for (const std::string& key : read.names()) {
            if (auto value = read.get(key))
                table[key] = std::move(*value);
        }
        saveable = true;
    }
    changed();
    return true;
}

std::optional<std::string> Storage::readObj(const std::string& section, const std::string& key)
{
    // The full key is put together in a buffer that the reads share under the lock: a set-up asks hundreds of names
    // its sections lack, and each would otherwise make a string of its own.
    std::lock_guard guard(lock);
    readKey.assign(section).append(".").append(key);
    const auto it = table.find(readKey);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

void Storage::writeObj(const std::string& section, const std::string& key, const std::optional<std::string>& value)
{
    std::string full = getKey(section, key);
    {
        std::lock_guard guard(lock);
        if (value)
            table.insert_or_assign(std::move(full), *value);
        else
            table.erase(full);
    }
    // Called without lock, so code it reaches can read values on this thread. It also runs when
    // the key was not there or the value is the same.
    changed();
}

} // namespace lumo::se::engine
