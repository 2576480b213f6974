#pragma once

#include "lumo/se/app/Host.h"
#include "lumo/se/app/MainQueue.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumo::se::app::test {

// The application as the window system sees it: settings from params, a current window the test sets, and
// every main-thread handler written to calls() together with whether it ran on the thread that made the host.
class FakeHost : public Host {
public:
    std::map<std::string, std::string, std::less<>> params;
    bool debug = false;
    std::shared_ptr<Window> window;
    Loading loading;
    std::shared_ptr<vo::VObject> cursor;
    std::map<std::string, std::shared_ptr<lumo::core::Image>, std::less<>> images;
    MainQueue queue;

    std::optional<std::string> getParam(std::string_view key) override;
    bool debugMode() override { return debug; }
    std::shared_ptr<Window> getWindow() override;
    std::shared_ptr<lumo::core::Image> getImage(std::string_view name) override;
    Loading visibleLoading() override { return loading; }
    std::shared_ptr<vo::VObject> getCursor() override { return cursor; }
    void setCursor(const std::shared_ptr<vo::VObject>& value) override;
    MainQueue& mainQueue() override { return queue; }

    void onActivate() override { record("onActivate"); }
    void onDeactivate() override { record("onDeactivate"); }
    void onMinimize() override { record("onMinimize"); }
    void onRestore() override { record("onRestore"); }
    void onClose() override { record("onClose"); }
    void switchFullScreenMode() override { record("switchFullScreenMode"); }
    void toggleDumpFPS() override { record("toggleDumpFPS"); }

    void setWindow(std::shared_ptr<Window> current);
    std::vector<std::string> calls() const;
    // Whether every recorded call ran on the thread that made the host.
    bool allOnOwnThread() const { return !foreign.load(); }

private:
    void record(const std::string& call);

    mutable std::mutex lock;
    std::vector<std::string> recorded;
    std::thread::id owner = std::this_thread::get_id();
    std::atomic<bool> foreign{false};
};

} // namespace lumo::se::app::test
