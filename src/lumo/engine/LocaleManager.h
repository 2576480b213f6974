#pragma once

#include "lumo/engine/DataManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/locale/ILocaleContainer.h"
#include "lumo/locale/Locale.h"
#include "lumo/locale/LocaleFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::engine {

// The locales of the running program and the current one; class-wide state only. Init reads the first locale
// file among the candidate ids that holds a locale; the current locale is chosen lazily (the first of the list)
// and afterwards changed only by the switches, which refuse a locale whose string names differ from the
// current one's. Locales match a text by id or display name, ignoring letter case.
class LocaleManager {
public:
    static constexpr const char* LOCALE_FOLDER = "locale";

    // The user's default locale, as the platform reports it.
    struct SystemLocale {
        std::string language;
        std::string country;
        std::string variant;
    };

    LocaleManager() = delete;

    // The resource context through which locale files are found.
    static void Init(std::shared_ptr<DataRes> resources);
    // Chooses and reads the locale file: locales is a list of ids separated by single spaces, or "auto" (or absent)
    // for the system locale. A stored choice comes first, "en" is always tried.
    static void Init(const std::optional<std::string>& locales);

    static void add(std::shared_ptr<locale::Locale> locale);
    static void addFile(const std::string& name, const std::string& path);
    static void addPath(const std::string& path);
    static void clearPath();
    // The resource name + ".xml" through the manager's context.
    static std::shared_ptr<DataManager::Resource> getFile(const std::string& name);

    // Reads the first candidate folder/id.xml that declares a locale; the id read, or absent.
    static std::optional<std::string> load(const std::string& folder, const std::optional<std::string>& ids,
                                           std::shared_ptr<locale::ILocaleContainer> container);
    static std::optional<std::string> load(const std::optional<std::string>& ids);

    static bool exists(std::string_view x);
    static std::shared_ptr<locale::Locale> get(std::string_view x);
    // An index outside the list is an IndexOutOfBoundsException.
    static std::shared_ptr<locale::Locale> getLocale(std::int32_t index);
    static std::vector<std::shared_ptr<locale::Locale>> getList();
    static std::int32_t size();
    static std::vector<std::shared_ptr<locale::LocaleFile>> getFiles();

    // The current locale; the first of the list is made current (without storing) when there is none yet.
    static std::shared_ptr<locale::Locale> locale();
    static std::shared_ptr<locale::Locale> getLocale() { return locale(); }
    // A count that moves on whenever what locale() answers may change (a switch, an added locale, a clear), read
    // without a lock: a text that saw the same count at its last look has the same locale to show.
    static std::uint64_t changes();

    // save stores the id in the profile storage under section "Locale", key "id".
    static void setLocale(std::shared_ptr<locale::Locale> locale, bool save);
    static void setLocale(std::int32_t index, bool save);
    // Nothing happens when no locale matches.
    static void setLocale(std::string_view x, bool save);
    static void setLocale(const char* x, bool save) { setLocale(std::string_view(x), save); }
    // Switches, without storing, to the first of the space-separated ids that matches a locale.
    static void setLocaleSQ(const std::optional<std::string>& ids);
    // The next locale of the list, cyclically; always stored.
    static void switchNext();

    // Whether the player has chosen a language (a stored id).
    static bool isSelected();
    // The candidate list of the last Init.
    static std::optional<std::string> getXmlLocales();

    // Whether b holds every name of a; the missing names are logged.
    static bool dumpCompare(const std::shared_ptr<locale::Locale>& a, const std::shared_ptr<locale::Locale>& b);

    // Forgets the locales and the current one; the files, the resource context and the candidate list stay.
    static void Clear();
    // Returns all the class-wide state to what the program starts with: no locales, no files, a new empty
    // resource context, no candidate list, the system locale from the environment.
    static void Reset();

    // The system locale that "auto" stands for, in place of the one the environment gives (for tests and
    // hosts that know better); clearSystemLocale goes back to the environment.
    static void setSystemLocale(std::string language, std::string country, std::string variant);
    static void clearSystemLocale();
    static SystemLocale getSystemLocale();
    // Reads a POSIX locale name, language[_COUNTRY][.codeset][@modifier]; "C", "POSIX" and the empty text are
    // English without country.
    static SystemLocale parsePosixLocale(std::string_view name);

private:
    static void switchTo(std::shared_ptr<locale::Locale> target, bool save);
};

} // namespace lumo::engine
