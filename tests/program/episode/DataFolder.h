#pragma once

#include "RecordingSource.h"

#include "lumo/test/InstalledServices.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace program::episode {

// One data folder with the engine and the game installed over it as the program installs them: the desktop
// resource source rooted at the folder (recording the pictures it decodes), the desktop fonts, an empty profile,
// an 800 × 600 screen, a player that plays nothing, the locales its settings list ("locales"; English and German
// without settings) and the game's classes. Lookups are the engine's: the name in the current locale's folder
// first, then as it is. Only one lives at a time; it leaves the engine's services reset.
class DataFolder {
public:
    explicit DataFolder(std::filesystem::path folder);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& path() const { return root; }
    // The ids of the locales the locale file declares, in its order.
    const std::vector<std::string>& locales() const { return ids; }
    // Makes that locale current, unstored; the fonts are read again, since a font file may be a locale's own.
    void useLocale(const std::string& id);
    // Whether the name is found, as a resource without search paths is, in the current locale.
    static bool exists(const std::string& name);
    // The locales in which the name is not found; the current locale stays.
    std::vector<std::string> missingIn(const std::string& name);
    // The locale folder of that id ("en" for "en/…"), or empty when it has none.
    std::string localeFolder(const std::string& id) const;

    RecordingSource& source() { return *recorder; }

private:
    std::filesystem::path root;
    lumo::test::InstalledServices services;
    std::shared_ptr<RecordingSource> recorder = std::make_shared<RecordingSource>();
    std::vector<std::string> ids;
    std::string current;
};

} // namespace program::episode
