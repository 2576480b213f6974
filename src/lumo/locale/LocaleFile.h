#pragma once

#include "lumo/core/Object.h"
#include "lumo/locale/LocaleString.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumo::locale {

// A named further string file that a locale file announces; it keeps its own table of entries. Each table
// operation runs under the file's lock.
class LocaleFile : public core::Object {
public:
    LocaleFile(std::string name, std::string file);

    const std::string& getName() const { return name; }
    const std::string& getFile() const { return file; }
    bool isLoaded() const { return loaded; }

    // The entry, or absent with a warning naming this file.
    std::shared_ptr<LocaleString> get(const std::string& entryName) const;
    // A later entry of the same name replaces the earlier one, with a warning.
    void set(const std::string& entryName, std::optional<std::string> value, std::optional<std::string> font);
    // Whether that very entry object is stored here.
    bool contains(const std::shared_ptr<LocaleString>& entry) const;
    void clear();
    // Nothing reads these files yet.
    void load() {}

private:
    std::string name;
    std::string file;
    bool loaded = false;
    mutable std::mutex mutex;
    std::map<std::string, std::shared_ptr<LocaleString>> map;
};

} // namespace lumo::locale
