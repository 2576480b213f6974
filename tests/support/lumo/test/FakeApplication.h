#pragma once

#include "lumo/core/Application.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumo::test {

// A host application for tests: every call is written to its log as one line ("gc", "startLoader",
// "setLoadProgress 0.5", "activate", "deactivate commit fire", "openURL http://…", "setFullScreen true" …),
// settings come from params, and the answers are public fields a test can set. The getters (getParam,
// getVersion, isDebug, is…) are not logged.
class FakeApplication : public core::Application {
public:
    std::map<std::string, std::string, std::less<>> params;
    bool debug = false;
    std::string version = "1.0.0";
    bool fullScreen = false;
    bool fullScreenSupported = true;
    bool switchScreenModeSupported = true;
    bool windowModeSupported = true;
    // What activate and deactivate answer.
    bool activateResult = true;
    bool deactivateResult = true;

    // Calls may come from other threads (the screen builder reports progress on the thread it runs on).
    std::vector<std::string> log() const;
    void clearLog();
    // How many lines of the log are exactly line.
    std::size_t count(std::string_view line) const;

    // The box of the last activate or deactivate call.
    std::shared_ptr<ivo::VOEditBox> lastBox() const;
    // The fractions given to setLoadProgress, in order.
    std::vector<float> loadProgress() const;

    bool activate(const std::shared_ptr<ivo::VOEditBox>& box) override;
    bool deactivate(const std::shared_ptr<ivo::VOEditBox>& box, bool commit, bool fire) override;
    void gc() override;
    std::optional<std::string> getParam(std::string_view key) override;
    std::string getVersion() override { return version; }
    bool isDebug() override { return debug; }
    bool isFullScreen() override { return fullScreen; }
    bool isFullScreenSupported() override { return fullScreenSupported; }
    bool isSwitchScreenModeSupported() override { return switchScreenModeSupported; }
    bool isWindowModeSupported() override { return windowModeSupported; }
    void openURL(std::string_view address) override;
    void quit() override;
    // "quit true" / "quit false".
    void quit(bool confirm) override;
    void save() override;
    void setFullScreen(bool on) override;
    void setLoadProgress(float fraction) override;
    void startLoader() override;
    void stopLoader() override;
    void switchFullScreenMode() override;

private:
    void record(std::string line);

    mutable std::mutex lock;
    std::vector<std::string> lines;
    std::vector<float> progress;
    std::shared_ptr<ivo::VOEditBox> box;
};

} // namespace lumo::test
