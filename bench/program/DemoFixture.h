#pragma once

// The engine demo and the game started as their programs start them, for the program's benchmarks. The engine's
// services are process-wide, so a run has one application at a time: every benchmark file takes the demo from
// demo() and the game from game() here.

#include "SdlWindow.h"

#include "engine-demo/DemoScreen.h"
#include "game/marl/Game.h"
#include "game/screen/Loading.h"
#include "game/screen/ShellScreens.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/se/app/Application.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/TexturePresenter.h"
#include "lumo/se/app/Window.h"
#include "lumo/se/engine/DataManager.h"
#include "lumo/test/InstalledServices.h"

#include "../lumo/AllocationCounter.h"
#include "../lumo/RunEnd.h"
#include "lumo/se/engine/TempFolder.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace program::bench {

constexpr std::int64_t frameMs = 20;

// Once per process: the demo's data and the program's screen classes.
inline void preparePackage()
{
    static const bool prepared = [] {
        lumo::se::engine::DataManager::setPackageRoot(LUMO_DEMO_DATA);
        game::screen::ShellScreens::Register();
        game::marl::Game::Register();
        lumo::engine::ScreenManager::RegisterScreen("demo::DemoScreen", typeid(demo::DemoScreen), [] {
            return std::static_pointer_cast<lumo::core::Object>(
                std::make_shared<demo::DemoScreen>("screens/start.xml"));
        });
        return true;
    }();
    (void)prepared;
}

// The program's application on a data folder (the demo's unless named) with the shell's loading screen and no
// splash, its settings read (windowed, only errors logged, then the settings given, as on the command line). Each
// gets an empty user folder of its own, as a first run would: the instance lock stays held until the process
// ends, so a folder is never used twice.
inline std::shared_ptr<lumo::se::app::Application> startApplication(const std::filesystem::path& userFolder,
                                                                    const std::filesystem::path& data = LUMO_DEMO_DATA,
                                                                    const std::vector<std::string>& settings = {})
{
    preparePackage();
    lumo::se::engine::DataManager::setPackageRoot(data);
    setenv("APPDATA", userFolder.c_str(), 1);
    lumo::se::app::Application::Shell shell;
    shell.loading = [](const std::string& file) { return std::make_shared<game::screen::Loading>(file); };
    auto app =
        std::make_shared<lumo::se::app::Application>(std::move(shell), lumo::se::app::Application::Clock::system());
    lumo::engine::Application::Init(app);
    std::vector<std::string> args = {"fullscreen=false", "log.level=E"};
    args.insert(args.end(), settings.begin(), settings.end());
    if (!app->readSettings(args))
        throw std::runtime_error("the user folder is locked");
    return app;
}

// The application without a window: settings from a data folder and a throw-away user folder, the services, the
// loading screen, then the start screen built into the screen manager. No splash, so the start screen is on top
// at once.
struct Demo {
    explicit Demo(std::string dataFolder = LUMO_DEMO_DATA, const std::vector<std::string>& settings = {})
        : data(std::move(dataFolder)), app(startApplication(user.path(), data, settings))
    {
        app->initalize();
        manager = lumo::engine::ScreenManager::getInstance();
        screens = std::make_unique<lumo::se::app::Screens>(*app);
    }
    // The loader thread and the media workers end before the services they use go.
    ~Demo()
    {
        screens.reset();
        manager.reset();
        app->shutdown();
        app.reset();
        lumo::test::resetAllServices();
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // One frame as the frame loop runs it: the screens advanced by a frame's time, then drawn into the back
    // buffer and handed over.
    void frame()
    {
        now += frameMs;
        manager->updateTo(now);
        screens->redraw(false);
    }

    // First, so that they go last, after the shutdown.
    lumo::test::TempFolder user;
    std::string data;
    std::shared_ptr<lumo::se::app::Application> app;
    std::shared_ptr<lumo::engine::ScreenManager> manager;
    std::unique_ptr<lumo::se::app::Screens> screens;
    std::int64_t now = 0;
    bool warm = false; // warmed up once: a later benchmark needs only its own first frames
};

// The engine's services are process-wide, so one application lives at a time. A start-up and its warm-up are
// costly, so the benchmarks that draw the demo (or the game) share it, made on first use and shut down at the end
// of the run or when the other one is asked for; a benchmark that starts the application itself first drops it
// (dropDemo), so that a later one makes it again, however the runs interleave.
inline std::optional<Demo>& sharedDemo()
{
    static std::optional<Demo> instance;
    return instance;
}

inline Demo& running(const std::string& data, const std::vector<std::string>& settings = {})
{
    auto& shared = sharedDemo();
    if (shared && shared->data != data)
        shared.reset();
    if (!shared) {
        shared.emplace(data, settings);
        static const bool registered = [] {
            lumo::bench::atRunEnd([] { sharedDemo().reset(); });
            return true;
        }();
        (void)registered;
    }
    return *shared;
}

inline Demo& demo()
{
    return running(LUMO_DEMO_DATA);
}

// The game on its build data, a player named as a returning player's settings name one, so that its menu opens
// without asking for a new player.
inline Demo& game()
{
    return running(LUMO_GAME_DATA, {"profile=bench"});
}

inline void dropDemo()
{
    sharedDemo().reset();
}

// The running application's top screen drawn once at the logical size: the picture the floors draw or present bare.
inline cairo_surface_t* pictureOf(Demo& d)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, logicalW, logicalH);
    d.screens->setSize(logicalW, logicalH);
    d.frame();
    cairo_t* g = cairo_create(picture);
    d.screens->paint(g);
    cairo_destroy(g);
    cairo_surface_flush(picture);
    return picture;
}

// The demo's start screen so drawn.
inline cairo_surface_t* demoPicture()
{
    return pictureOf(demo());
}

// The music's worker reopens its file at every loop of the track, allocating on its thread; the counter sees
// every thread, so frames are measured with the media paused as a deactivated window pauses them.
struct MediaPaused {
    MediaPaused() { lumo::engine::MediaPlayer::Deactivate(); }
    ~MediaPaused() { lumo::engine::MediaPlayer::Activate(); }
    MediaPaused(const MediaPaused&) = delete;
    MediaPaused& operator=(const MediaPaused&) = delete;
};

// Runs frames of the running application (the demo's or the game's) until a thousand in a row allocate nothing
// (particle systems fill up to their capacity in the first seconds of a screen). Once it has been warmed up, a later benchmark only needs its own
// first frames (a new window's textures): fifty in a row then. Returns the frames it took.
template <class F>
int warmUp(F frame)
{
    Demo& d = sharedDemo() ? *sharedDemo() : demo();
    const int needed = d.warm ? 50 : 1000;
    int run = 0;
    int frames = 0;
    while (run < needed && frames < 20000) {
        const std::size_t before = lumo::bench::allocations();
        frame();
        ++frames;
        run = lumo::bench::allocations() == before ? run + 1 : 0;
    }
    d.warm = d.warm || run >= needed;
    return frames;
}

// Steady frames of the running application into the back buffer of the logical size, the media paused; none may
// allocate.
inline void steadyFrames(benchmark::State& state, Demo& d)
{
    d.screens->setSize(logicalW, logicalH);
    const MediaPaused quiet;
    state.counters["warm-up frames"] = warmUp([&] { d.frame(); });
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        d.frame();
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
}

// Steady frames in a w × h window: the application open() gives drawn, handed over, uploaded at the logical size
// and scaled by the renderer into the letterbox, presented, as the window's event thread presents them; none may
// allocate.
template <class Open>
void presentedFrames(benchmark::State& state, int w, int h, Open open)
{
    SdlWindow sdl(w, h);
    if (!sdl.ready(state))
        return;
    Demo& d = open();
    d.screens->setSize(w, h);
    lumo::se::app::TexturePresenter presenter(sdl.renderer);
    const auto present = [&] {
        d.frame();
        d.screens->present(presenter);
        SDL_RenderPresent(sdl.renderer);
    };
    const MediaPaused quiet;
    state.counters["warm-up frames"] = warmUp(present);
    const std::size_t before = lumo::bench::allocations();
    for (auto _ : state)
        present();
    lumo::bench::requireNoAllocations(state, before, "allocs/frame");
}

// Start-up as the program runs it on a data folder with the settings given, up to the first picture presented in
// the window: settings; services, the loading screen and the first screen built (shown as the counter named
// firstScreen); display modes; the window; one frame drawn and presented. Each step's milliseconds are shown as
// a counter. Before the shutdown, which is not timed, check looks at the started application, untimed too, and
// names what is wrong, or gives nullptr.
template <class Check>
void timedStartUp(benchmark::State& state, const char* firstScreen, const std::filesystem::path& data,
                  const std::vector<std::string>& settings, Check check)
{
    using Clock = std::chrono::steady_clock;
    // Milliseconds per step, summed over the iterations: where the time goes.
    double steps[5] = {};
    const auto lap = [&steps](int k, Clock::time_point& t) {
        const auto next = Clock::now();
        steps[k] += std::chrono::duration<double, std::milli>(next - t).count();
        t = next;
    };
    dropDemo();
    for (auto _ : state) {
        auto t = Clock::now();
        auto user = std::make_unique<lumo::test::TempFolder>();
        auto app = startApplication(user->path(), data, settings);
        lap(0, t);
        app->initalize();
        lap(1, t);
        app->initDisplay();
        lap(2, t);
        app->createWindow();
        lap(3, t);
        const auto window = app->getWindow();
        if (!window) {
            state.SkipWithError("no window");
            break;
        }
        window->getScreens()->redraw(true);
        lap(4, t);
        state.PauseTiming();
        const char* wrong = check(*app);
        app->shutdown();
        app.reset();
        lumo::test::resetAllServices();
        user.reset();
        state.ResumeTiming();
        if (wrong != nullptr) {
            lumo::bench::fail(state, wrong);
            break;
        }
    }
    const char* names[] = {"settings ms", firstScreen, "display ms", "window ms", "present ms"};
    for (int k = 0; k < 5; ++k)
        state.counters[names[k]] = benchmark::Counter(steps[k], benchmark::Counter::kAvgIterations);
}

} // namespace program::bench
