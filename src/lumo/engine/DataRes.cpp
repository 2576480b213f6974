/*
 * Turns a resource name into a series of candidate names and asks the installed DataManager for
 * each until one is found. getImage and getResource go through search, which walks the search
 * paths and hands each candidate to tryGetImage or tryGetResource; these use tryCandidate, which
 * puts the locale folder in front first. With paths "b" and "a", locale folder "en" and name
 * "x.png", the order is en/b/x.png, b/x.png, en/a/x.png, a/x.png, en/x.png, x.png. Reference
 * definitions sit apart in a table whose stamp is renewed on every change.
 */
#include "lumo/engine/DataRes.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Log.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/Locale.h"
#include "lumo/util/Utf8.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace lumo::engine {

namespace {

std::shared_ptr<DataManager> source()
{
    auto instance = DataManager::getInstance();
    if (!instance)
        throw core::NullPointerException("no DataManager installed");
    return instance;
}

// The current locale's folder; empty when there is no locale or it has none, so no "null/" prefix can appear.
std::string localeFolder()
{
    const auto locale = LocaleManager::locale();
    if (!locale)
        return {};
    return locale->getPath().value_or(std::string());
}

} // namespace

// getPaths copies the list under the other's lock. The new context has its own mutexes and draws
// its own stamp from the member initialiser.
DataRes::DataRes(const DataRes& other) : core::Object(other), list(other.getPaths()) {}

DataRes::DataRes(const std::string& path)
{
    addPath(path);
}

std::shared_ptr<DataRes> DataRes::clone() const
{
    return std::make_shared<DataRes>(*this);
}

void DataRes::addPath(const std::string& path)
{
    if (path.empty())
        return;
    std::lock_guard guard(pathMutex);
    // A path already listed keeps its place: adding "a", "b", then "a" again leaves "b", "a".
    if (std::find(list.begin(), list.end(), path) == list.end())
        list.insert(list.begin(), path);
}

void DataRes::removePath(const std::string& path)
{
    std::lock_guard guard(pathMutex);
    // Erasing one match is enough, since addPath never lists a path twice.
    const auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end())
        list.erase(it);
}

std::vector<std::string> DataRes::getPaths() const
{
    std::lock_guard guard(pathMutex);
    return list;
}

void DataRes::clear(bool images, bool refs)
{
    if (images) {
        std::lock_guard guard(imageMutex);
        map.clear();
    }
    if (refs) {
        refTable.clear();
        refsStamp = nextRefsStamp();
    }
}

void DataRes::reset()
{
    // clear has released the image lock before the path lock is taken, so the two are never held
    // together here.
    clear(true, true);
    std::lock_guard guard(pathMutex);
    list.clear();
}

// Deduced return types: defined before their first use.
template <class Try>
auto DataRes::search(const std::string& name, std::string_view kind, Try tryOne)
{
    using Found = decltype(tryOne(name, false));
    // The bare name must be checked before joining, because a path in front would hide an absolute
    // form: "/x" behind "img" becomes "img//x", which passes isSafeName.
    if (!admit(name))
        return Found();
    // Walking a copy means no path lock is held while the source is working, and another thread
    // may change the list meanwhile.
    const auto paths = getPaths();
    for (const auto& path : paths) {
        if (auto found = tryOne(join(path, name), true))
            return found;
    }
    if (auto found = tryOne(name, false))
        return found;
    core::Log::warning(this, std::string(kind) + " " + name + " not found on path: " + pathText());
    return Found();
}

template <class Fetch>
auto DataRes::tryCandidate(const std::string& name, Fetch fetch)
{
    using Found = decltype(fetch(std::declval<DataManager&>(), name));
    // Checked here too, as tryGetImage and tryGetResource can be called directly and a search path
    // may itself contain "..".
    if (!admit(name))
        return Found();
    // Reached only by an admitted name: a refused one gives null even with no DataManager
    // installed, while an admitted one then throws.
    const auto manager = source();
    const auto folder = localeFolder();
    if (!folder.empty()) {
        const auto localised = join(folder, name);
        // The locale folder can make the joined name unsafe; then only the localised try is
        // skipped, and the plain name is still fetched.
        if (admit(localised)) {
            if (auto found = fetch(*manager, localised))
                return found;
        }
    }
    return fetch(*manager, name);
}

std::shared_ptr<core::Image> DataRes::getImage(const std::string& name, bool cache)
{
    {
        // This lock must end before search runs, because the callback below locks the same
        // non-recursive mutex.
        std::lock_guard guard(imageMutex);
        const auto it = map.find(name);
        if (it != map.end())
            return it->second;
    }
    return search(name, "image", [&](const std::string& candidate, bool onPath) {
        auto image = tryGetImage(candidate);
        if (image && (onPath || cache)) {
            std::lock_guard guard(imageMutex);
            // Stored under the requested name, not the candidate that matched, so the lookup above
            // hits at once. The entry therefore outlives a change of locale or search path until
            // the images are cleared.
            map[name] = image;
        }
        return image;
    });
}

std::shared_ptr<core::Image> DataRes::tryGetImage(const std::string& name)
{
    return tryCandidate(name,
                        [](DataManager& manager, const std::string& candidate) { return manager.getImage(candidate); });
}

std::shared_ptr<DataManager::Resource> DataRes::getResource(const std::string& name)
{
    return search(name, "file", [&](const std::string& candidate, bool) { return tryGetResource(candidate); });
}

std::shared_ptr<DataManager::Resource> DataRes::tryGetResource(const std::string& name)
{
    return tryCandidate(
        name, [](DataManager& manager, const std::string& candidate) { return manager.getResource(candidate); });
}

std::shared_ptr<xml::Attributes> DataRes::getRefData(const std::string& name) const
{
    const auto it = refTable.find(util::Utf8::toUpper(name));
    return it != refTable.end() ? it->second : nullptr;
}

xml::Attributes* DataRes::findRefData(std::string_view key) const
{
    const auto it = refTable.find(key);
    return it != refTable.end() ? it->second.get() : nullptr;
}

void DataRes::setRefData(const std::string& name, std::shared_ptr<xml::Attributes> attributes)
{
    // Names differing only in letter case share one entry, so a later "ok" replaces an earlier
    // "OK".
    refTable.insert_or_assign(util::Utf8::toUpper(name), std::move(attributes));
    refsStamp = nextRefsStamp();
}

std::uint64_t DataRes::nextRefsStamp()
{
    // Drawn from one count for every context, so that no two contexts (or two states of one) share a stamp.
    static std::atomic<std::uint64_t> count{0};
    // Relaxed order is enough because only the uniqueness of the number matters; the first stamp
    // is 1.
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

DataRes::Refs DataRes::refs() const
{
    return refTable;
}

std::string DataRes::join(std::string_view folder, std::string_view name)
{
    std::string result;
    if (!folder.empty()) {
        result.reserve(folder.size() + 1 + name.size());
        result.append(folder);
        result.push_back('/');
    }
    result.append(name);
    return result;
}

bool DataRes::isSafeName(std::string_view name)
{
    if (name.find('\0') != std::string_view::npos)
        return false; // the file system would see only the part before it
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return false;
    // A drive form ("C:", "C:\x", "C:/x") is absolute on some hosts and drive-relative on others.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        // Whole segments are compared, so "a/../b" is refused at its second segment while "a..b"
        // passes.
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool DataRes::admit(const std::string& name) const
{
    if (isSafeName(name))
        return true;
    core::Log::warning(this, "refused resource name '" + name + "': it leaves the resource folders");
    return false;
}

std::string DataRes::pathText() const
{
    std::string text;
    // Takes a fresh snapshot, so the logged list can differ from the one search walked if another
    // thread changed it.
    const auto paths = getPaths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            text += " ; ";
        text += paths[i];
    }
    return text;
}

} // namespace lumo::engine
