#pragma once

#include "lumo/core/Image.h"
#include "lumo/core/Object.h"
#include "lumo/engine/DataManager.h"
#include "lumo/xml/Attributes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo::engine {

// A resource context: the search paths, the images already found and the reference definitions of one screen
// (or of one registry). A name is looked up along each search path, then bare, each candidate first inside the
// current locale's folder; every candidate goes to the installed DataManager, which must be there. Names are
// always relative to the source's roots: one that would escape them is refused with a warning and is absent.
//
// Shared as std::shared_ptr<DataRes>. The registries' contexts (fonts, cursors, locales, media) are used by
// several threads at once, so the search paths and the image cache each have a lock; a lookup as a whole is
// not atomic. The definitions have none: only the screen builder writes them, into the context of the screen
// it builds, which belongs to the building thread until the screen is handed over; afterwards, and in the
// registries' contexts, they are only read.
class DataRes : public core::Object {
public:
    // Hashes a name or a view of one alike, so that a lookup needs no copy of the name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Refs = std::unordered_map<std::string, std::shared_ptr<xml::Attributes>, NameHash, std::equal_to<>>;

    DataRes() = default;
    // The other's search paths; the cache and the definitions start empty.
    DataRes(const DataRes& other);
    explicit DataRes(const std::string& path);
    DataRes& operator=(const DataRes&) = delete;

    // A new context as the copying constructor makes it.
    std::shared_ptr<DataRes> clone() const;

    // Puts path at the front unless it is already listed; an empty path is ignored.
    void addPath(const std::string& path);
    void removePath(const std::string& path);
    // The search paths, most recently added first.
    std::vector<std::string> getPaths() const;

    void clear() { clear(true, true); }
    void clear(bool images, bool refs);
    // Also empties the search list.
    void reset();

    std::shared_ptr<core::Image> getImage(const std::string& name) { return getImage(name, true); }
    // An image found along a search path is always cached; one found under the bare name only when cache is
    // true. A missing image is logged and not remembered, so a later call looks again.
    std::shared_ptr<core::Image> getImage(const std::string& name, bool cache);
    // One candidate: inside the current locale's folder, then unchanged.
    std::shared_ptr<core::Image> tryGetImage(const std::string& name);

    // A new stream on every call; never cached.
    std::shared_ptr<DataManager::Resource> getResource(const std::string& name);
    std::shared_ptr<DataManager::Resource> tryGetResource(const std::string& name);

    // Definitions are keyed by the name in upper case, so any letter case finds them.
    std::shared_ptr<xml::Attributes> getRefData(const std::string& name) const;
    // The definition under key, a name already in upper case (util::Utf8::toUpper), or null: for callers that
    // look the same names up again and again. The set lives while the definition stays in this context.
    xml::Attributes* findRefData(std::string_view key) const;
    void setRefData(const std::string& name, std::shared_ptr<xml::Attributes> attributes);
    // A stamp that changes whenever a definition is set or the definitions are cleared, never the same in two
    // contexts: whoever keeps something worked out from the definitions sees whether it is current.
    std::uint64_t refsVersion() const { return refsStamp; }
    // A snapshot of the definitions, keyed by the upper-cased names.
    Refs refs() const;

    // folder + "/" + name, or name alone when folder is empty (no leading "/").
    static std::string join(std::string_view folder, std::string_view name);

    // Whether name stays under the source's roots: not empty, not absolute ("/x", "\x", "C:..."), and without a
    // ".." segment (either separator counts). Every candidate passes this check before it reaches the source.
    static bool isSafeName(std::string_view name);

private:
    // The walk getImage and getResource share: name along each search path, then bare, stopping at the first
    // candidate tryOne(candidate, onPath) finds; a name that escapes the roots, or one found nowhere, is logged
    // and gives null.
    template <class Try>
    auto search(const std::string& name, std::string_view kind, Try tryOne);
    // The one-candidate lookup tryGetImage and tryGetResource share, fetch asking the source for one name.
    template <class Fetch>
    auto tryCandidate(const std::string& name, Fetch fetch);

    // Logs the refusal of an escaping name; true when the name may be asked for.
    bool admit(const std::string& name) const;
    std::string pathText() const;

    mutable std::mutex pathMutex;
    std::vector<std::string> list;

    mutable std::mutex imageMutex;
    std::unordered_map<std::string, std::shared_ptr<core::Image>> map;

    Refs refTable;
    std::uint64_t refsStamp = nextRefsStamp();

    static std::uint64_t nextRefsStamp();
};

} // namespace lumo::engine
