#pragma once

#include "lumo/core/Object.h"
#include "lumo/locale/LocaleFile.h"
#include "lumo/locale/LocaleString.h"
#include "lumo/locale/NameTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::locale {

// One locale: its id, display name, default font list, folder for localised resources and table of strings by
// name. Shared between the locale manager's list, the parser that fills it and the texts that read it; each
// table operation runs under the locale's lock, because the manager lists a locale as soon as a file names it
// and a later file (or a "load" element) may add strings to a locale that texts on other threads already read.
class Locale : public core::Object {
public:
    // The table in name order, as entries hands it out.
    using Map = std::map<std::string, std::shared_ptr<LocaleString>>;

    // Also stores the display name as the entry "locale.name".
    Locale(std::optional<std::string> id, std::optional<std::string> name, std::optional<std::string> font,
           std::optional<std::string> path);

    const std::optional<std::string>& getId() const { return id; }
    const std::optional<std::string>& getName() const { return name; }
    const std::optional<std::string>& getFont() const { return font; }
    // The folder that resource lookups try first.
    const std::optional<std::string>& getPath() const { return path; }

    // The entry, or absent with a warning naming this locale.
    std::shared_ptr<LocaleString> get(const std::string& entryName) const;
    // The entry, or absent without a word: for asking whether the locale has a string at all.
    std::shared_ptr<LocaleString> find(const std::string& entryName) const;
    // Stores under the entry's name, the later entry winning; an entry without font list gets the locale's. An
    // entry without name is logged as an error and not stored.
    void set(std::shared_ptr<LocaleString> entry);
    // set(LocaleString(entryName, value, font)), the entry made when it is first asked for.
    void set(const std::optional<std::string_view>& entryName, const std::optional<std::string_view>& value,
             const std::optional<std::string_view>& font);
    std::shared_ptr<LocaleString> getNameString() const { return get("locale.name"); }

    void addFile(std::shared_ptr<LocaleFile> file);
    std::shared_ptr<LocaleFile> getFile(const std::string& fileName) const;
    // For a name whose first "." is not its first character: the text before that "." less its last character.
    static std::optional<std::string> getFileName(const std::string& fileName);

    // Empties the strings; the files stay.
    void clear();
    std::int32_t size() const;
    // A copy of the string table, for walking it without holding the lock.
    Map entries() const;
    // Notes name;value for every entry with a value, line feeds as spaces.
    void dumpCVSdata() const;

    // "Locale(" id ") size:" number of entries.
    std::string toString() const override;
    using core::Object::toString;

private:
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> font;
    std::optional<std::string> path;

    // The warning that a stored entry replaced one named previous.
    void replaced(std::string_view entryName, const std::string& previous) const;

    mutable std::mutex mutex;
    // Hashed: a locale file stores thousands of strings, and texts look them up by name. Mutable because a
    // lookup makes the entry of a string read from a file.
    mutable NameTable map;
    std::map<std::string, std::shared_ptr<LocaleFile>> files;
};

} // namespace lumo::locale
