/*
 * Stores a locale's strings and files behind one mutex and reports missing or replaced strings to
 * the log. Both forms of set fill in the locale's font list where none is given, store under the
 * lock and warn after releasing it. The mutex is not recursive, so a method that holds it must not
 * call another that takes it, such as size or toString.
 */
#include "lumo/locale/Locale.h"

#include "lumo/core/Log.h"

namespace lumo::locale {

// In the body the bare names mean the parameters, already moved from, so the members are read
// through this->.
Locale::Locale(std::optional<std::string> id, std::optional<std::string> name, std::optional<std::string> font,
               std::optional<std::string> path)
    : id(std::move(id)), name(std::move(name)), font(std::move(font)), path(std::move(path))
{
    set(std::string_view("locale.name"), this->name, this->font);
}

std::shared_ptr<LocaleString> Locale::find(const std::string& entryName) const
{
    // A lookup may create the entry inside the table, so reading needs the lock as much as writing
    // does.
    std::lock_guard guard(mutex);
    return map.find(entryName);
}

std::shared_ptr<LocaleString> Locale::get(const std::string& entryName) const
{
    if (std::shared_ptr<LocaleString> entry = find(entryName))
        return entry;
    // find has released the lock by now; toString takes it again through size.
    core::Log::warning(this, "value for name '" + entryName + "' not found : " + toString());
    return nullptr;
}

void Locale::set(std::shared_ptr<LocaleString> entry)
{
    if (!entry || !entry->getName()) {
        core::Log::error(this, "invalid value : name is null");
        return;
    }
    // Done before the entry is in the table, where other threads could already be reading it.
    if (!entry->hasFonts())
        entry->setFonts(font);
    const std::string& key = *entry->getName();
    std::optional<std::string> previous;
    std::string duplicate; // copied for the warning while the entry, and so its name, surely lives
    {
        std::lock_guard guard(mutex);
        previous = map.put(key, std::move(entry)); // the table now keeps the entry, and so key, alive
        if (previous)
            duplicate = key;
    }
    if (previous)
        replaced(duplicate, *previous);
}

void Locale::set(const std::optional<std::string_view>& entryName, const std::optional<std::string_view>& value,
                 const std::optional<std::string_view>& fontList)
{
    if (!entryName) {
        core::Log::error(this, "invalid value : name is null");
        return;
    }
    // The locale's list for an entry without one, as set(entry) gives it.
    const std::optional<std::string_view> ownFont = font;
    std::optional<std::string> previous;
    {
        std::lock_guard guard(mutex);
        // The test is for presence: an empty but given font list is kept and does not fall back to
        // the locale's.
        previous = map.put(*entryName, value, fontList ? fontList : ownFont);
    }
    if (previous)
        replaced(*entryName, *previous);
}

void Locale::replaced(std::string_view entryName, const std::string& previous) const
{
    core::Log::warning(this, "duplicate entry '" + std::string(entryName) + "' override '" + previous + "'");
}

void Locale::addFile(std::shared_ptr<LocaleFile> file)
{
    if (!file)
        return;
    std::lock_guard guard(mutex);
    // std::move is only a cast here: the name is read before the assignment empties file. A file
    // of the same name is replaced without a warning.
    files[file->getName()] = std::move(file);
}

std::shared_ptr<LocaleFile> Locale::getFile(const std::string& fileName) const
{
    std::lock_guard guard(mutex);
    const auto it = files.find(fileName);
    return it != files.end() ? it->second : nullptr;
}

std::optional<std::string> Locale::getFileName(const std::string& fileName)
{
    const auto dot = fileName.find('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    return fileName.substr(0, dot - 1);
}

void Locale::clear()
{
    std::lock_guard guard(mutex);
    // This also drops "locale.name", so getNameString finds nothing until that entry is set again.
    map.clear();
}

std::int32_t Locale::size() const
{
    std::lock_guard guard(mutex);
    return static_cast<std::int32_t>(map.size());
}

Locale::Map Locale::entries() const
{
    std::lock_guard guard(mutex);
    Map copy;
    // The pointers are copied, not the strings: the copy shares its entries with the table but
    // keeps its own set of names.
    map.forEach([&](std::string_view key, const std::shared_ptr<LocaleString>& entry) { copy.emplace(key, entry); });
    return copy;
}

void Locale::dumpCVSdata() const
{
    for (const auto& [key, entry] : entries()) {
        if (!entry->getValue())
            continue;
        // A copy, so that replacing line feeds leaves the stored entry untouched.
        std::string value = *entry->getValue();
        for (auto& c : value) {
            if (c == '\n')
                c = ' ';
        }
        core::Log::note(key + ";" + value);
    }
}

std::string Locale::toString() const
{
    return "Locale(" + id.value_or("null") + ") size:" + std::to_string(size());
}

} // namespace lumo::locale
