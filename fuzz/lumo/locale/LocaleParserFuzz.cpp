// Feeds bytes to the locale file reader as a locale file resource, the way the locale manager reads one. The
// input is also the resource "self.xml", so that "load" and "include" elements can reach it again.
#include "lumo/core/Log.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/locale/LocaleParser.h"
#include "lumo/test/InstalledSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

using lumo::engine::DataManager;
using lumo::engine::LocaleManager;
using lumo::locale::LocaleParser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        lumo::core::Log::setOptions("");
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);
    const lumo::test::InstalledSource source;
    source->add("self.xml", text);

    auto resource = std::make_shared<DataManager::Resource>(std::make_unique<std::istringstream>(text),
                                                            static_cast<std::int64_t>(size), "self.xml");
    LocaleParser::load(resource);
    if (const auto locale = LocaleManager::locale())
        locale->get("title");
    return 0;
}
