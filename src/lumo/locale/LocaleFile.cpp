/*
 * Keeps a file's strings in a map by name, with a mutex around each use of that map. get and set
 * decide under the lock whether there is something to report and log it after the lock is
 * released.
 */
#include "lumo/locale/LocaleFile.h"

#include "lumo/core/Log.h"

namespace lumo::locale {

LocaleFile::LocaleFile(std::string name, std::string file) : name(std::move(name)), file(std::move(file)) {}

std::shared_ptr<LocaleString> LocaleFile::get(const std::string& entryName) const
{
    {
        std::lock_guard guard(mutex);
        const auto it = map.find(entryName);
        if (it != map.end())
            return it->second;
    }
    core::Log::warning(this, "(" + name + ":" + file + ") value for name '" + entryName +
                                 "' not found : " + core::Object::toString());
    return nullptr;
}

void LocaleFile::set(const std::string& entryName, std::optional<std::string> value, std::optional<std::string> font)
{
    auto entry = std::make_shared<LocaleString>(entryName, std::move(value), std::move(font));
    bool duplicate = false;
    {
        std::lock_guard guard(mutex);
        // Indexing creates a null slot for a new name, and stored entries are never null, so a
        // filled slot means a duplicate.
        auto& slot = map[entryName];
        duplicate = slot != nullptr;
        slot = std::move(entry);
    }
    // Logged outside the lock: the logger takes a lock of its own.
    if (duplicate)
        core::Log::warning(this, "duplicate entry '" + entryName + "' override '" + entryName + "'");
}

bool LocaleFile::contains(const std::shared_ptr<LocaleString>& entry) const
{
    std::lock_guard guard(mutex);
    // Compares pointers over the whole map: another entry with the same name and text does not
    // count.
    for (const auto& [key, stored] : map) {
        if (stored == entry)
            return true;
    }
    return false;
}

void LocaleFile::clear()
{
    std::lock_guard guard(mutex);
    // Entries that callers got earlier stay alive through their own shared pointers.
    map.clear();
}

} // namespace lumo::locale
