#include "lumo/core/Log.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/se/engine/Storage.h"
#include "lumo/xml/Attributes.h"

#include "lumo/se/engine/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using lumo::se::engine::PropertyFile;
using lumo::se::engine::Storage;
namespace fs = std::filesystem;

constexpr int keyCount = 200;

// A folder for the run's files, on the disk that holds the temporary folder, removed when the program ends.
const fs::path& benchFolder()
{
    static const lumo::test::TempFolder folder;
    return folder.path();
}

// A profile as the game leaves it: statistics, options and a hall of fame, some values with non-ASCII text.
void fillProfile(Storage& storage)
{
    for (int i = 0; i < keyCount; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            storage.write("episode" + std::to_string(i / 40), "task." + n + ".found", n);
            break;
        case 1:
            storage.write("Media", "volume." + n, "0." + n);
            break;
        case 2:
            storage.write("hof", n, "Bj\xC3\xB6rn " + std::to_string(i * 137));
            break;
        default:
            storage.write("User", "flag " + n, i % 8 == 3 ? "true" : "false");
            break;
        }
    }
}

// The floor: the same bytes, already formatted, written with the bare system calls of an atomic replacement.
void BM_SaveProfileFloorBareCalls(benchmark::State& state)
{
    lumo::core::Log::setOptions("");
    setenv("APPDATA", benchFolder().c_str(), 1);
    Storage storage;
    storage.loadProfile("Floor");
    fillProfile(storage);
    storage.save();
    const fs::path target = fs::path(Storage::profileDir()) / Storage::IDtoFN("Floor");
    lumo::xml::Attributes table;
    PropertyFile::load(target, table);
    const std::string bytes = PropertyFile::format(table, Storage::comment);
    const std::string temporary = target.string() + ".tmp";
    const std::string folder = target.parent_path().string();
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0 ||
            ::close(fd) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
            state.SkipWithError("bare write failed");
            break;
        }
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveProfileFloorBareCalls)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The store's save of a 200-key profile: copy of the table, encoding, temporary file, sync, rename, folder sync.
void BM_SaveProfile200Keys(benchmark::State& state)
{
    lumo::core::Log::setOptions("");
    setenv("APPDATA", benchFolder().c_str(), 1);
    Storage storage;
    storage.loadProfile("Ann");
    fillProfile(storage);
    for (auto _ : state)
        storage.save();
}
BENCHMARK(BM_SaveProfile200Keys)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The encoding alone, to tell the codec's share from the disk's.
void BM_FormatProfile200Keys(benchmark::State& state)
{
    lumo::xml::Attributes table;
    for (int i = 0; i < keyCount; ++i)
        table.set("section" + std::to_string(i % 7) + ".key " + std::to_string(i), "Bj\xC3\xB6rn " + std::to_string(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyFile::format(table, Storage::comment));
}
BENCHMARK(BM_FormatProfile200Keys)->Unit(benchmark::kMicrosecond);

} // namespace
