// Feeds bytes to the statistics reader as a statistics file, the way the game fills its trees: loaded into a
// persistent node, then one forced cycle (triggers fire and apply their actions), a save and an erase. Only the
// project's own failures may leave (a malformed number in the file is one). The input is also the resource
// "self.xml", so that an include element can reach it again.
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/Storage.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/StatsEvent.h"
#include "lumo/game/stats/StatsHandler.h"
#include "lumo/test/InstalledSource.h"
#include "lumo/test/MemoryStorage.h"
#include "lumo/xml/Attributes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using lumo::game::stats::Stats;
using lumo::game::stats::StatsEvent;

// Reads what the game reads of a fired trigger.
class ReadingHandler : public lumo::game::stats::StatsHandler {
public:
    bool process(const std::shared_ptr<StatsEvent>& event) override
    {
        if (const auto params = event->getParams())
            params->get("load.task");
        return true;
    }
};

// The in-memory profile storage for one input.
class InstalledStorage {
public:
    InstalledStorage() { lumo::engine::Storage::Init(std::make_shared<lumo::test::MemoryStorage>()); }
    ~InstalledStorage() { lumo::engine::Storage::Reset(); }
    InstalledStorage(const InstalledStorage&) = delete;
    InstalledStorage& operator=(const InstalledStorage&) = delete;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        lumo::core::Log::setOptions("");
        return true;
    }();
    (void)quiet;

    const lumo::test::InstalledSource source;
    const InstalledStorage storage;
    source->add("self.xml", std::string(reinterpret_cast<const char*>(data), size));

    const auto root =
        std::make_shared<Stats>(std::make_shared<ReadingHandler>(), std::make_shared<lumo::engine::DataRes>());
    root->setStorage("fuzz");
    try {
        root->load("self.xml");
        root->update(0, true);
        root->save(true);
        root->erase(true);
    } catch (const lumo::core::RuntimeException&) {
        // Malformed numbers in the file or its actions: the project's failure, reported to the caller.
    }
    return 0;
}
