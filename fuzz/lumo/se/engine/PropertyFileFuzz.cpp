// Feeds bytes to the property-file reader, the way settings and player files are read (players edit them), and
// checks that what was read survives a write and a second read unchanged.
#include "lumo/core/Log.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/xml/Attributes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using lumo::se::engine::PropertyFile;
using lumo::xml::Attributes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        lumo::core::Log::setOptions("");
        return true;
    }();
    (void)quiet;

    Attributes first;
    PropertyFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), first);
    const std::string written = PropertyFile::format(first, "USER CONFIG");
    Attributes second;
    PropertyFile::parse(written, second);
    if (!first.equals(second))
        __builtin_trap();
    return 0;
}
