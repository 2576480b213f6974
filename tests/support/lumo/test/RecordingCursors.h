#pragma once

#include "lumo/engine/CursorManager.h"
#include "lumo/vo/VObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumo::test::cursors {

// The host's cursor service as a test sees it: one line per call. A cursor object is written as its size
// ("setCursor 5x7"), so a test tells its cursors apart by giving their images different sizes.
class RecordingCursors : public engine::CursorManager {
public:
    void setCursor(const std::shared_ptr<vo::VObject>& cursor) override
    {
        calls.push_back(cursor ? "setCursor " + std::to_string(cursor->getWidth()) + "x" +
                                     std::to_string(cursor->getHeight())
                               : "setCursor null");
    }
    void setCursors(bool on) override { calls.push_back(on ? "setCursors on" : "setCursors off"); }
    void setDefaultCursor() override { calls.push_back("setDefaultCursor"); }

    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

// Installs a RecordingCursors for as long as it lives. It starts with no default cursor and nothing set last,
// so the first SetCursor of a test reaches the service whatever an earlier test set; the service is removed at
// the end.
class InstalledCursors {
public:
    InstalledCursors()
    {
        engine::CursorManager::Init(host);
        engine::CursorManager::SetDefaultCursor(nullptr);
        engine::CursorManager::SetDefaultCursor();
        host->calls.clear();
    }
    ~InstalledCursors()
    {
        engine::CursorManager::SetDefaultCursor(nullptr);
        engine::CursorManager::Reset();
    }
    InstalledCursors(const InstalledCursors&) = delete;
    InstalledCursors& operator=(const InstalledCursors&) = delete;

    RecordingCursors* operator->() const { return host.get(); }

    // The registry keeps every cursor under its name for the whole run: a test that must see where a cursor is
    // made from asks for a name that no test has used before.
    static std::string fresh(const std::string& name)
    {
        static int uses = 0;
        return "fresh" + std::to_string(++uses) + "_" + name;
    }

private:
    std::shared_ptr<RecordingCursors> host = std::make_shared<RecordingCursors>();
};

} // namespace lumo::test::cursors
