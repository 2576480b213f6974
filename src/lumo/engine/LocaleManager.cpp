/*
 * Keeps the known locales, their files and the current locale in one class-wide state. Init turns
 * the requested or system locale into a space-separated candidate list, and load walks it until
 * one file yields a locale. The setters, switchNext and the lazy locale() all end in switchTo,
 * which compares string names in both directions before it accepts a target, then moves the change
 * count and empties the font cache. The two lists have locks of their own, while the other
 * references share the state's mutex, which is not held during file reading or comparison. A
 * resource context has to be installed before the Init that loads, because load takes the context
 * as it starts.
 */
#include "lumo/engine/LocaleManager.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/locale/LocaleParser.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"
#include "lumo/util/Vector.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace lumo::engine {

namespace {

using locale::Locale;
using locale::LocaleFile;

// The class-wide state, made on first use so that its order of construction never matters.
struct State {
    util::Vector<Locale> list;
    util::Vector<LocaleFile> files;

    // The current locale and the other references are read from several threads (resource lookups ask for the
    // locale folder); a short lock keeps each read and write whole.
    std::mutex mutex;
    // Null until a switch or locale() picks one, and again after Clear.
    std::shared_ptr<Locale> current;
    // Never null: it starts as an empty context and Init refuses null, so callers of resources()
    // use the result unchecked.
    std::shared_ptr<DataRes> res = std::make_shared<DataRes>();
    std::optional<std::string> xmlLocales;
    // When absent, getSystemLocale asks the environment.
    std::optional<LocaleManager::SystemLocale> systemLocale;
    // Moved on after each change of the current locale or the list.
    std::atomic<std::uint64_t> changes{0};
};

State& state()
{
    static State instance;
    return instance;
}

std::shared_ptr<Locale> current()
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // The copy is made under the lock, so the caller's locale stays alive even if another thread
    // switches right afterwards.
    return s.current;
}

std::shared_ptr<DataRes> resources()
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.res;
}

bool matches(const Locale& locale, std::string_view x)
{
    if (locale.getId() && util::Utf8::equalsIgnoreCase(*locale.getId(), x))
        return true;
    return locale.getName() && util::Utf8::equalsIgnoreCase(*locale.getName(), x);
}

std::string upperAscii(std::string text)
{
    // Only the bytes a to z change, whatever the C library's locale is set to; the bytes of
    // multi-byte UTF-8 characters pass through untouched.
    for (auto& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string lowerAscii(std::string text)
{
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

void LocaleManager::Init(std::shared_ptr<DataRes> resources)
{
    if (!resources)
        throw core::NullPointerException("locale resources are null");
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.res = std::move(resources);
}

void LocaleManager::Init(const std::optional<std::string>& requested)
{
    core::Log::note("Locale : to load " + requested.value_or("null"));
    std::string candidates;
    if (!requested || util::Utf8::equalsIgnoreCase(*requested, "auto")) {
        const auto system = getSystemLocale();
        std::string full = system.language;
        if (!system.country.empty())
            full += "_" + system.country;
        if (!system.variant.empty())
            full += "_" + system.variant;
        // Language "pt" with country "BR" gives "pt BR pt_BR", so the bare language is tried
        // before the full name; the step below then makes it "pt BR pt_BR en".
        candidates = system.language + " " + system.country + " " + full;
        core::Log::note("Locale : system locales : '" + candidates + "'");
    } else {
        candidates = *requested;
    }
    if (candidates.find("en") == std::string::npos)
        candidates += " en";
    if (Storage::initialized() && !candidates.starts_with("en")) {
        // A stored id goes to the front: "fr" before "pt BR pt_BR en" gives "fr pt BR pt_BR en",
        // and load tries "fr" first.
        if (const auto stored = Storage::get("Locale", "id"))
            candidates = *stored + " " + candidates;
    }
    core::Log::note("Locale : loading " + candidates);
    const auto loaded = load(LOCALE_FOLDER, candidates, nullptr);
    {
        auto& s = state();
        // Locked only after load has returned, since load reaches the same mutex through
        // resources() and a std::mutex must not be locked twice by one thread.
        std::lock_guard guard(s.mutex);
        s.xmlLocales = candidates;
    }
    core::Log::note("Locale : loaded " + loaded.value_or("null"));
}

void LocaleManager::add(std::shared_ptr<locale::Locale> locale)
{
    auto& s = state();
    s.list.add(std::move(locale));
    // Counted after the add: a thread that reads the new count through changes() also sees the
    // longer list.
    s.changes.fetch_add(1, std::memory_order_release);
}

void LocaleManager::addFile(const std::string& name, const std::string& path)
{
    core::Log::note("add file " + name + " " + path);
    state().files.add(std::make_shared<LocaleFile>(name, path));
}

void LocaleManager::addPath(const std::string& path)
{
    resources()->addPath(path);
}

void LocaleManager::clearPath()
{
    resources()->reset();
}

std::shared_ptr<DataManager::Resource> LocaleManager::getFile(const std::string& name)
{
    return resources()->getResource(name + ".xml");
}

std::optional<std::string> LocaleManager::load(const std::string& folder, const std::optional<std::string>& ids,
                                               std::shared_ptr<locale::ILocaleContainer> container)
{
    // Taken once, so all candidates are looked up in the same context even if Init replaces it
    // meanwhile.
    const auto res = resources();
    for (const auto& id : util::StringUtil::split(ids.value_or(std::string()), " ")) {
        const auto resource = res->getResource(DataRes::join(folder, id + ".xml"));
        // A candidate without a file is normal and is passed over without a log entry.
        if (!resource)
            continue;
        try {
            // A file that declares no locale leaves the game without strings: the next candidate must be tried.
            if (locale::LocaleParser::read(resource, container))
                return id;
        } catch (const core::RuntimeException& failure) {
            // A RuntimeException costs only this candidate; the loop goes on with the next id.
            core::Log::error(failure);
        }
    }
    core::Log::warning("LocaleManager : failed to load locale files '" + ids.value_or("null") +
                       "' from folder: " + folder);
    return std::nullopt;
}

std::optional<std::string> LocaleManager::load(const std::optional<std::string>& ids)
{
    return load(std::string(), ids, nullptr);
}

bool LocaleManager::exists(std::string_view x)
{
    return get(x) != nullptr;
}

std::shared_ptr<locale::Locale> LocaleManager::get(std::string_view x)
{
    // Searches a snapshot in list order, so of two locales that match the same text the one added
    // earlier wins.
    for (const auto& locale : getList()) {
        if (locale && matches(*locale, x))
            return locale;
    }
    return nullptr;
}

std::shared_ptr<locale::Locale> LocaleManager::getLocale(std::int32_t index)
{
    return state().list.get(index);
}

std::vector<std::shared_ptr<locale::Locale>> LocaleManager::getList()
{
    auto& list = state().list;
    // Held over the size and all the reads, so that no removal in between can push an index out of
    // range.
    std::lock_guard guard(list.lock());
    std::vector<std::shared_ptr<Locale>> result;
    result.reserve(static_cast<std::size_t>(list.size()));
    for (std::int32_t i = 0; i < list.size(); ++i)
        result.push_back(list.get(i));
    return result;
}

std::int32_t LocaleManager::size()
{
    return state().list.size();
}

std::vector<std::shared_ptr<locale::LocaleFile>> LocaleManager::getFiles()
{
    auto& files = state().files;
    std::lock_guard guard(files.lock());
    std::vector<std::shared_ptr<LocaleFile>> result;
    for (std::int32_t i = 0; i < files.size(); ++i)
        result.push_back(files.get(i));
    return result;
}

std::shared_ptr<locale::Locale> LocaleManager::locale()
{
    if (auto locale = current())
        return locale;
    auto& list = state().list;
    std::shared_ptr<Locale> first;
    {
        // The emptiness test and the read of element 0 need one lock; a Clear between them would
        // leave nothing to read.
        std::lock_guard guard(list.lock());
        if (!list.isEmpty())
            first = list.get(0);
    }
    if (!first)
        return nullptr;
    switchTo(first, false);
    // Read again instead of returning first: another thread may have switched meanwhile, and
    // switchTo may then have refused first.
    return current();
}

std::uint64_t LocaleManager::changes()
{
    return state().changes.load(std::memory_order_acquire);
}

void LocaleManager::setLocale(std::shared_ptr<locale::Locale> locale, bool save)
{
    switchTo(std::move(locale), save);
}

void LocaleManager::setLocale(std::int32_t index, bool save)
{
    // The index is resolved before the switch, so one out of range throws while the current locale
    // is still untouched.
    switchTo(getLocale(index), save);
}

void LocaleManager::setLocale(std::string_view x, bool save)
{
    if (auto locale = get(x))
        switchTo(std::move(locale), save);
}

void LocaleManager::setLocaleSQ(const std::optional<std::string>& ids)
{
    if (!ids)
        return;
    for (const auto& id : util::StringUtil::split(*ids, " ")) {
        if (auto locale = get(id)) {
            switchTo(std::move(locale), false);
            // The first id that matches ends the search, even when switchTo refuses its locale.
            return;
        }
    }
}

void LocaleManager::switchNext()
{
    const auto list = getList();
    if (list.empty())
        return;
    const auto now = current();
    std::size_t next = 0;
    // Stops one short of the end, so next stays 0 when the last locale is current, when there is
    // none, or when the current one is not in the list. With three locales, index 1 leads to 2 and
    // index 2 back to 0.
    for (std::size_t k = 0; k + 1 < list.size(); ++k) {
        if (now && list[k] == now) {
            next = k + 1;
            break;
        }
    }
    switchTo(list[next], true);
}

bool LocaleManager::isSelected()
{
    return Storage::initialized() && Storage::get("Locale", "id").has_value();
}

std::optional<std::string> LocaleManager::getXmlLocales()
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    return s.xmlLocales;
}

bool LocaleManager::dumpCompare(const std::shared_ptr<locale::Locale>& a, const std::shared_ptr<locale::Locale>& b)
{
    if (!a || !b)
        throw core::NullPointerException("dumpCompare of an absent locale");
    core::Log::debug("COMPARE a:" + a->toString() + " b:" + b->toString());
    const auto other = b->entries();
    bool missing = false;
    // Looks in one direction only and runs on after the first gap, so that the log names them all.
    // With a holding "title" and "quit" and b only "title", "quit" is logged and the answer is
    // false; with the two swapped it is true.
    for (const auto& [name, entry] : a->entries()) {
        if (other.find(name) != other.end())
            continue;
        missing = true;
        core::Log::note("!k=" + name + " v=" + entry->getValue().value_or("null"));
    }
    if (missing)
        core::Log::warning("failed compare a:" + a->toString() + " b:" + b->toString());
    return !missing;
}

void LocaleManager::Clear()
{
    auto& s = state();
    // The locales are cleared while the list still holds them, since getList could not reach them
    // afterwards.
    for (const auto& locale : getList()) {
        if (locale)
            locale->clear();
    }
    s.list.clear();
    std::lock_guard guard(s.mutex);
    s.current = nullptr;
    // Moved last, so a reader that sees the new count finds both the list emptied and the current
    // locale gone.
    s.changes.fetch_add(1, std::memory_order_release);
}

void LocaleManager::Reset()
{
    // Has to come before the guard below, because Clear locks the same mutex itself.
    Clear();
    auto& s = state();
    s.files.clear();
    std::lock_guard guard(s.mutex);
    s.res = std::make_shared<DataRes>();
    s.xmlLocales.reset();
    s.systemLocale.reset();
}

void LocaleManager::setSystemLocale(std::string language, std::string country, std::string variant)
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // Kept as given, without the case folding that parsePosixLocale applies.
    s.systemLocale = SystemLocale{std::move(language), std::move(country), std::move(variant)};
}

void LocaleManager::clearSystemLocale()
{
    auto& s = state();
    std::lock_guard guard(s.mutex);
    s.systemLocale.reset();
}

LocaleManager::SystemLocale LocaleManager::getSystemLocale()
{
    {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        if (s.systemLocale)
            return *s.systemLocale;
    }
    // The POSIX order of precedence for messages; an empty variable counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return parsePosixLocale(value);
    }
    return parsePosixLocale("");
}

LocaleManager::SystemLocale LocaleManager::parsePosixLocale(std::string_view name)
{
    // The codeset and the modifier say how text is encoded or written, not which language: both are dropped.
    const auto end = name.find_first_of(".@");
    // Without a codeset or modifier, end is npos and the whole name is kept. "pt_br.UTF-8" is cut
    // to "pt_br" and comes out as language "pt", country "BR".
    const std::string_view base = name.substr(0, end);
    // Tested after the cut, so "C.UTF-8" counts as "C" too.
    if (base.empty() || base == "C" || base == "POSIX")
        return SystemLocale{"en", "", ""};
    const auto sep = base.find('_');
    if (sep == std::string_view::npos)
        return SystemLocale{lowerAscii(std::string(base)), "", ""};
    return SystemLocale{lowerAscii(std::string(base.substr(0, sep))), upperAscii(std::string(base.substr(sep + 1))),
                        ""};
}

void LocaleManager::switchTo(std::shared_ptr<locale::Locale> target, bool save)
{
    const auto now = current();
    // Compares the objects, not their ids; choosing the current locale again stores nothing,
    // leaves the count alone and keeps the font cache.
    if (target == now)
        return;
    // With no current locale, or a null target, there is nothing to compare and the switch goes
    // ahead.
    if (now && target) {
        // Both directions must pass, so the two locales need exactly the same names. A failure in
        // the first skips the second, and the refused switch leaves everything as it was.
        if (!dumpCompare(now, target) || !dumpCompare(target, now))
            return;
    }
    {
        auto& s = state();
        std::lock_guard guard(s.mutex);
        s.current = target;
        // Counted after the assignment and under the same lock, so whoever sees the new count and
        // then asks for the current locale does not get the old one.
        s.changes.fetch_add(1, std::memory_order_release);
    }
    if (save && target && Storage::initialized())
        Storage::set("Locale", "id", target->getId());
    // Fonts are cached by name alone, so without this a font read under the previous locale would
    // still be handed out.
    FontManager::Clear();
}

} // namespace lumo::engine
