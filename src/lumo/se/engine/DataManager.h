#pragma once

#include "lumo/engine/DataManager.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace lumo::xml {
class Attributes;
}

namespace lumo::se::engine {

// The desktop resource source: a name is looked up among the program's packaged resources (a folder given by
// the host at start-up; none until then), then as a file relative to the working directory. Names come from
// data files, so they stay below those roots: an absolute name, or one whose ".." climbs above its root, is
// refused with a warning and found nowhere. The class also takes the single-instance lock for the host.
class DataManager : public lumo::engine::DataManager {
public:
    // The folder that holds the packaged resources; an empty path means there are none.
    static void setPackageRoot(std::filesystem::path root);

    // The opened stream of name (packaged first, then the working directory), or null when it exists nowhere
    // as a readable file. A file that exists but cannot be opened is logged as an error and gives null.
    static std::unique_ptr<std::istream> getStream(const std::string& name);

    // Merges the property file that getStream finds into table: true when it was read or exists nowhere, false
    // when reading failed (logged; the table unchanged).
    static bool loadINI(xml::Attributes& table, const std::string& name);

    // Takes the exclusive lock on dir + "/lock" (the folders made when missing) and holds it until the process
    // ends: true when this process now holds it, false when another process does. A lock file left by a
    // process that ended does not count. The file is opened in place, never through a link and never
    // truncated; a link or anything else than a file there, and any other failure, is an IOException.
    static bool CreateLock(const std::string& dir);

    // The image decoded from the bytes of name, or null when there is no such resource or it is not an image.
    std::shared_ptr<lumo::core::Image> getImage(const std::string& name) override;

    // A new resource whose stream is open at the start, with the file's length and name as asked.
    std::shared_ptr<Resource> getResource(const std::string& name) override;

private:
    // The file that name stands for, or none (a refused name is logged here).
    static std::optional<std::filesystem::path> locate(const std::string& name);
};

} // namespace lumo::se::engine
