#pragma once

#include "lumo/core/Application.h"
#include "lumo/core/Object.h"
#include "lumo/se/app/Host.h"
#include "lumo/se/app/MainQueue.h"
#include "lumo/se/engine/CursorHost.h"
#include "lumo/xml/Attributes.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lumo::core {
class Loading;
}

namespace lumo::engine {
class DataRes;
class ScreenManager;
} // namespace lumo::engine

namespace lumo::screen {
class Screen;
}

namespace lumo::se::app {

class Display;
class EventThread;
class Screens;

// The desktop program: it reads the settings (the packaged "config.ini", the command line, then the user's own
// "config.ini"), takes the single-instance lock, sets up logging, installs the host's services, opens the first
// screen behind the loading screen, runs the frame loop on the main thread and shuts everything down in order.
// It is the engine's host application, the window's Host and the cursor service's CursorHost.
//
// Threads: start-up, the frame loop and shutdown run on the main thread, which also runs everything the
// window's event thread hands over (activation, iconify, close, debug keys). The loader thread animates and
// draws the loading screen under that screen's lock while a screen is built.
class Application : public lumo::core::Object,
                    public lumo::core::Application,
                    public Host,
                    public se::engine::CursorHost {
public:
    // The millisecond clock and the sleep of the frame loop and the loader; tests drive them by hand.
    struct Clock {
        std::function<std::int64_t()> now;
        std::function<void(std::int64_t)> sleep;
        static Clock system();
    };

    // The screens the program's shell supplies: the loading screen for a file and the splash screen for a file
    // with the screen it leads to. Without them a loading screen of the engine's own base is used and
    // "splash" is ignored with a warning.
    struct Shell {
        std::function<std::shared_ptr<lumo::core::Loading>(const std::string& file)> loading;
        std::function<std::shared_ptr<screen::Screen>(const std::string& file, std::shared_ptr<screen::Screen> target)>
            splash;
    };

    // How long a frame that ran over its time still sleeps, and the step the next frame is given.
    struct Pace {
        std::int64_t sleep;
        std::int64_t step;
    };
    static Pace pace(std::int64_t dt, std::int64_t frameTime);

    // The one application object while one exists.
    static std::shared_ptr<Application> instance();

    // The whole program: start-up, the frame loop and the shutdown; failures of start-up and of the loop are
    // reported on the error stream and the shutdown still runs. packageRoot is the folder of the packaged
    // resources. Returns the process's exit code: 0 after a normal end, 1 after a failure, a failed shutdown
    // step included.
    static int main(const std::vector<std::string>& args, const std::filesystem::path& packageRoot, Shell shell);
    // The folder of the running executable, where a program keeps its packaged resources; the folder of argv0
    // (the working directory's when there is none) when the system cannot tell.
    static std::filesystem::path programFolder(const char* argv0);

    Application(Shell shell, Clock clock);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // --- start-up ---

    // Steps 1 to 7 of the start-up: the command line into cmdcfg, "config.ini" and the command line into cfg,
    // the lock (false: another instance holds it), debug mode, the log's stream, the user's "config.ini".
    bool readSettings(const std::vector<std::string>& args);
    // The rest of the start-up: log levels, the services, the loading screen and its thread, the first screen.
    void initalize();
    // Display modes and the first window (the event thread starts here).
    void initDisplay();
    void createWindow();
    void closeWindow();

    // --- running ---

    // The frame loop; returns when the screen manager has finished.
    virtual void run();
    // The shutdown that follows the loop or a failure, in order; skips what start-up did not install. Every step
    // runs whatever an earlier one did; a failed step is logged, and the result is then false.
    bool shutdown();
    // Media preferences and players, the user's settings, the profile storage, the loader thread.
    bool uninitalize();

    // Saves the cursor switch in the profile, then the current player and the window mode into the user's
    // "config.ini".
    virtual void savePrefs();

    std::string getLogFileName() const;
    // The log file recreated, or null when it cannot be made.
    std::shared_ptr<std::ostream> getLogFileStream() const;

    // --- settings ---

    const xml::Attributes& settings() const { return cfg; }
    const xml::Attributes& userSettings() const { return usercfg; }
    const xml::Attributes& commandLine() const { return cmdcfg; }
    std::int32_t getWidth() const { return width; }
    std::int32_t getHeight() const { return height; }
    std::int64_t frameTime() const { return frameTargetTime.load(); }
    const std::optional<std::string>& getTitle() const { return title; }
    bool cursorsOn() const { return wndCursorOn.load(); }
    bool wantsFullScreen() const { return fullscreen.load(); }
    std::shared_ptr<lumo::core::Loading> getLoading() const;
    // Replaces the loading screen (none ends the loader thread's loop).
    void setLoading(std::shared_ptr<lumo::core::Loading> screen);

    // --- lumo::core::Application ---

    bool activate(const std::shared_ptr<ivo::VOEditBox>& box) override;
    bool deactivate(const std::shared_ptr<ivo::VOEditBox>& box, bool commit, bool fire) override;
    void gc() override {}
    std::optional<std::string> getParam(std::string_view key) override;
    std::string getVersion() override;
    bool isDebug() override;
    bool isFullScreen() override;
    bool isFullScreenSupported() override;
    bool isSwitchScreenModeSupported() override;
    bool isWindowModeSupported() override;
    void openURL(std::string_view address) override;
    // Ends the frame loop after the current frame.
    void quit() override { quit(false); }
    // With confirm as the window's close request, otherwise the end of the run.
    void quit(bool confirm) override;
    void save() override;
    void setFullScreen(bool on) override;
    void setLoadProgress(float p) override;
    void startLoader() override;
    void stopLoader() override;
    void switchFullScreenMode() override;

    // --- Host ---

    bool debugMode() override { return debug.load(); }
    std::shared_ptr<Window> getWindow() override;
    std::shared_ptr<lumo::core::Image> getImage(std::string_view name) override;
    Loading visibleLoading() override;
    std::shared_ptr<vo::VObject> getCursor() override;
    // The engine cursor chosen by the screens, drawn while engine cursors are on.
    void setCursor(const std::shared_ptr<vo::VObject>& cursor) override;
    MainQueue& mainQueue() override { return queue; }
    void onActivate() override;
    void onDeactivate() override;
    void onMinimize() override;
    void onRestore() override;
    void onClose() override;
    void toggleDumpFPS() override { dumpFPS = !dumpFPS.load(); }

    // --- CursorHost ---

    void setCursors(bool on) override;

protected:
    // Whether a window is there to draw into; the frame measures and draws only then.
    virtual bool displayable();
    // Draws the screens into the back buffer and asks for a paint.
    virtual void redraw();

    // Loader thread body.
    void loaderRun();

private:
    // Builds and opens the first screen (the settings "screen" and "splash"); an IllegalStateException naming
    // the setting and the file when it cannot be made.
    void openFirstScreen();
    // Runs one step of the shutdown or one handler; a failure is logged and answered with false.
    bool runStep(const std::function<void()>& action);
    // Runs what the window's thread handed over; a failing handler is logged and the others still run.
    void runHandlers();
    void startLoaderThread(std::int32_t priority);
    void stopLoaderThread();
    void frame(std::int64_t& step);
    void writeStatistics();
    std::shared_ptr<Screens> surface() const;
    static std::int32_t priority(const xml::Attributes& table, std::string_view key, std::int32_t fallback);

    Shell shell;
    Clock clock;

    std::shared_ptr<lumo::engine::ScreenManager> screens;
    std::shared_ptr<lumo::engine::DataRes> ctx;
    std::unique_ptr<EventThread> events;
    std::unique_ptr<Display> display;
    // The display for every reader: set once, after the display is made, while other threads may look.
    std::atomic<Display*> displayNow{nullptr};
    Display* displayView() const { return displayNow.load(); }
    MainQueue queue;

    // The settings tables are read by the event thread too (getParam); cfg changes only during start-up.
    mutable std::recursive_mutex settingsLock;
    xml::Attributes cfg;
    xml::Attributes usercfg;
    xml::Attributes cmdcfg;

    std::int32_t width = 800;
    std::int32_t height = 600;
    std::optional<std::string> startScreen;
    std::optional<std::string> locales;
    std::optional<std::string> title;
    std::atomic<bool> fullscreen{true};
    bool locked = false;
    // Whether the packaged "config.ini" was read (or exists nowhere).
    bool settingsRead = true;
    // Whether the log goes to the log file (which then exists).
    bool logToFile = false;
    bool storageInstalled = false;

    mutable std::mutex loadingLock;
    std::shared_ptr<lumo::core::Loading> loading;
    std::thread loader;
    std::atomic<float> lastProgress{-1.0F};

    mutable std::mutex cursorLock;
    std::shared_ptr<vo::VObject> wndCursor;
    std::atomic<bool> wndCursorOn{false};

    std::atomic<std::int64_t> frameTargetTime{30};
    std::atomic<bool> debug{false};
    std::atomic<bool> dumpFPS{false};
    std::int64_t fpsT = 0;
    std::int64_t updT = 0;
    std::int32_t fpsCnt = 0;
};

} // namespace lumo::se::app
