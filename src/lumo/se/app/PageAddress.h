#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo::se::app {

// Web addresses of the page that embeds the engine: an address written in the page, resolved against the
// page's own address as a browser does (relative paths, "." and ".." segments, "//host", "/path", "?query",
// "#fragment"). Only http, https, ftp and file addresses are taken: a page parameter must not turn into a
// script or another scheme the browser would run.
class PageAddress {
public:
    // The absolute address, or none when either address is malformed (no or an unknown scheme on the base,
    // an unknown scheme on the address, white space or control characters in either).
    static std::optional<std::string> resolve(std::string_view base, std::string_view address);
};

} // namespace lumo::se::app
