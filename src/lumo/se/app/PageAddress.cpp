/*
 * Turns an address written in a page into an absolute one by joining its parts with those of the
 * base. resolve first refuses unusable input, then returns an address with its own scheme as it
 * stands, and only then cuts the base into scheme, authority, path and tail. The branches after
 * that differ in how much of the base they keep; the last one merges the two paths and passes them
 * through removeDots. No state is shared: the helpers work on views into the caller's text.
 */
#include "lumo/se/app/PageAddress.h"

#include "lumo/util/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace lumo::se::app {

namespace {

constexpr std::array<std::string_view, 4> schemes = {"http", "https", "ftp", "file"};

// The cast keeps bytes of 0x80 and above, as in UTF-8 text, from comparing as negative numbers and
// being refused. An empty text passes.
bool clean(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

// The scheme's length (without the colon), 0 when the text does not begin with one.
std::size_t schemeLength(std::string_view text)
{
    if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0])) == 0)
        return 0;
    // The scan stops at the first character a scheme cannot hold: "a/b:c" stops at the slash and
    // gives 0, "ftp:x" gives 3.
    std::size_t i = 1;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.')
            break;
        ++i;
    }
    return i < text.size() && text[i] == ':' ? i : 0;
}

bool knownScheme(std::string_view scheme)
{
    return std::any_of(schemes.begin(), schemes.end(),
                       [scheme](std::string_view s) { return util::Utf8::equalsIgnoreCase(s, scheme); });
}

// The path without "." and ".." segments; ".." never climbs above the root.
std::string removeDots(std::string_view path)
{
    // Segments move to out with their leading slash: for "/a/b/../c" it gets "/a" and "/b", "/.."
    // erases "/b" again, and "/c" makes it "/a/c".
    std::string out;
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./")) {
            path.remove_prefix(2);
        } else if (path.starts_with("/./")) {
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            // The slash behind the dots stays in path for the next segment; a closing "/.." leaves
            // "/", so "/a/b/.." ends as "/a/".
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            const std::size_t cut = out.rfind('/');
            out.erase(cut == std::string::npos ? 0 : cut);
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            // Searching from 1 steps over a leading slash, so at least one character moves per
            // turn and the loop ends.
            const std::size_t next = path.find('/', 1);
            const std::size_t n = next == std::string_view::npos ? path.size() : next;
            out.append(path.substr(0, n));
            path.remove_prefix(n);
        }
    }
    return out;
}

// Splits text at the first "?" or "#": the path and what follows it.
std::pair<std::string_view, std::string_view> splitPath(std::string_view text)
{
    // npos is the largest size_t, so min picks whichever mark is present, or the earlier of two.
    const std::size_t cut = std::min(text.find('?'), text.find('#'));
    if (cut == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, cut), text.substr(cut)};
}

} // namespace

std::optional<std::string> PageAddress::resolve(std::string_view base, std::string_view address)
{
    if (!clean(base) || !clean(address))
        return std::nullopt;
    const std::size_t baseScheme = schemeLength(base);
    if (baseScheme == 0 || !knownScheme(base.substr(0, baseScheme)))
        return std::nullopt;
    // Anything shaped like a scheme is judged as one before it can count as a relative path:
    // "C:/x" has the scheme "C" and is refused.
    if (const std::size_t own = schemeLength(address); own != 0) {
        if (!knownScheme(address.substr(0, own)))
            return std::nullopt;
        return std::string(address);
    }

    const std::string_view scheme = base.substr(0, baseScheme + 1); // with its colon
    std::string_view rest = base.substr(baseScheme + 1);
    std::string_view authority;
    if (rest.starts_with("//")) {
        const std::size_t end = rest.find_first_of("/?#", 2);
        authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    const auto [basePath, baseTail] = splitPath(rest);
    const std::string prefix = std::string(scheme) + std::string(authority);

    if (address.starts_with("//"))
        return std::string(scheme) + std::string(address);
    if (address.empty())
        return prefix + std::string(basePath) + std::string(baseTail.substr(0, baseTail.find('#')));
    if (address.starts_with("#"))
        return prefix + std::string(basePath) + std::string(baseTail.substr(0, baseTail.find('#'))) +
               std::string(address);
    if (address.starts_with("?"))
        return prefix + std::string(basePath) + std::string(address);

    const auto [path, tail] = splitPath(address);
    std::string merged;
    if (path.starts_with("/")) {
        merged = std::string(path);
    } else {
        const std::size_t slash = basePath.rfind('/');
        if (slash != std::string_view::npos)
            merged = std::string(basePath.substr(0, slash + 1));
        else if (!authority.empty())
            merged = "/";
        merged += path;
    }
    return prefix + removeDots(merged) + std::string(tail);
}

} // namespace lumo::se::app
