#include "lumo/core/ClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace lumo::core {

namespace {

std::string demangle(const char* mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// Namespaces are lower case by the project's naming rules, classes upper camel case: the short name starts at
// the first component that begins with an upper-case letter.
std::string shorten(std::string_view full)
{
    std::string result;
    std::size_t start = 0;
    while (start < full.size()) {
        const std::size_t end = full.find("::", start);
        const std::string_view part =
            full.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const bool isClass = !part.empty() && !(part[0] >= 'a' && part[0] <= 'z') && part != "(anonymous namespace)";
        if (isClass) {
            if (!result.empty())
                result += '$';
            result += part;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    return result.empty() ? std::string(full) : result;
}

} // namespace

std::string ClassName::full(const std::type_info& type)
{
    // Never destroyed, like the log's state: a thread still ending at exit (a synthesizer's event thread
    // dropping the last sound) may log while the statics are finalised.
    static auto* const lock = new std::mutex();
    static auto* const cache = new std::unordered_map<const std::type_info*, std::string>();
    std::lock_guard guard(*lock);
    auto found = cache->find(&type);
    if (found == cache->end())
        found = cache->emplace(&type, demangle(type.name())).first;
    return found->second;
}

std::string ClassName::shortName(const std::type_info& type)
{
    const std::string name = full(type);
    // Template arguments are not part of a class's short name.
    return shorten(std::string_view(name).substr(0, name.find('<')));
}

} // namespace lumo::core
