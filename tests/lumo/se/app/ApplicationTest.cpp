#include "lumo/se/app/Application.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Loading.h"
#include "lumo/core/Updatable.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/LUMOEvent.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/se/engine/DataManager.h"
#include "lumo/se/engine/PropertyFile.h"
#include "lumo/se/engine/Storage.h"
#include "lumo/se/engine/TempFolder.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/test/LogCapture.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumo::se::app::Application;
using lumo::test::EnvironmentVariable;
using lumo::test::LogCapture;
using lumo::test::TempFolder;
namespace fs = std::filesystem;

// A millisecond clock that moves only when the program sleeps or a test advances it; it records the sleeps.
struct FakeClock {
    std::atomic<std::int64_t> t{1000};
    std::vector<std::int64_t> sleeps;

    Application::Clock clock()
    {
        Application::Clock c;
        c.now = [this] { return t.load(); };
        c.sleep = [this](std::int64_t ms) {
            sleeps.push_back(ms);
            t += ms;
        };
        return c;
    }
};

std::string properties(const std::map<std::string, std::string>& values)
{
    std::string text;
    for (const auto& [key, value] : values)
        text += key + "=" + value + "\n";
    return text;
}

// --- settings ---

struct SettingsCase {
    const char* what;
    std::map<std::string, std::string> packaged;
    std::vector<std::string> args;
    std::map<std::string, std::string> user;
    // Expected effective values; an empty optional means the key is absent.
    std::map<std::string, std::optional<std::string>> expected;
    bool debugMode;
    bool isDebug;
    bool logFile;
};

const std::vector<SettingsCase> settingsCases = {
    {"nothing anywhere", {}, {}, {}, {{"w", std::nullopt}, {"debug", std::nullopt}}, false, false, false},
    {"packaged file only",
     {{"w", "1024"}, {"title", "T"}},
     {},
     {},
     {{"w", "1024"}, {"title", "T"}},
     false,
     false,
     false},
    {"the command line overrides the packaged file",
     {{"w", "1024"}, {"h", "700"}},
     {"w=640"},
     {},
     {{"w", "640"}, {"h", "700"}},
     false,
     false,
     false},
    {"the user's file overrides both", {{"w", "1024"}}, {"w=640"}, {{"w", "320"}}, {{"w", "320"}}, false, false, false},
    {"debug on the command line",
     {},
     {"w=1024", "h=768", "debug=true"},
     {},
     {{"w", "1024"}, {"h", "768"}, {"debug", "true"}},
     true,
     true,
     false},
    {"debug in the packaged file, any letter case",
     {{"debug", "TRUE"}},
     {},
     {},
     {{"debug", "TRUE"}},
     true,
     true,
     false},
    // Read before the user's file is merged: the mode stays off while the effective setting says true.
    {"debug in the user's file only", {}, {}, {{"debug", "true"}}, {{"debug", "true"}}, false, true, false},
    {"the user's file cannot switch debug off",
     {},
     {"debug=true"},
     {{"debug", "false"}},
     {{"debug", "false"}},
     true,
     false,
     false},
    {"log.to.file in the user's file only",
     {},
     {},
     {{"log.to.file", "true"}},
     {{"log.to.file", "true"}},
     false,
     false,
     false},
    {"log.to.file on the command line", {}, {"log.to.file=true"}, {}, {{"log.to.file", "true"}}, false, false, true},
    {"arguments: empty value, a second '=', no '=' at all",
     {},
     {"k=", "a=b=c", "lonely"},
     {},
     {{"k", ""}, {"a", "b=c"}, {"lonely", std::nullopt}},
     false,
     false,
     false},
    {"a later argument replaces an earlier one", {}, {"w=1", "w=2"}, {}, {{"w", "2"}}, false, false, false},
};

// A package folder, APPDATA and the user directory "game" below it, all fresh for each case.
class ApplicationSettings : public ::testing::Test {
protected:
    ~ApplicationSettings() override
    {
        lumo::se::engine::DataManager::setPackageRoot({});
        lumo::engine::Application::Reset();
    }

    TempFolder home;
    TempFolder package;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    LogCapture log; // puts the log back on the standard output with every level on afterwards
};

TEST_F(ApplicationSettings, LayersInOrderWithDebugAndLogFileReadBeforeTheUserFile)
{
    for (const auto& c : settingsCases) {
        TempFolder caseHome;
        EnvironmentVariable caseData{"APPDATA", caseHome.path().string()};
        FakeClock clock;
        lumo::se::engine::DataManager::setPackageRoot(package.path());
        auto packaged = c.packaged;
        packaged["profile.dir"] = "game";
        TempFolder::write(package.path() / "config.ini", properties(packaged));
        if (!c.user.empty())
            TempFolder::write(caseHome / "game/config.ini", properties(c.user));
        auto app = std::make_shared<Application>(Application::Shell{}, clock.clock());
        ASSERT_TRUE(app->readSettings(c.args)) << c.what;
        for (const auto& [key, value] : c.expected)
            EXPECT_EQ(app->getParam(key), value) << c.what << ": " << key;
        EXPECT_EQ(app->debugMode(), c.debugMode) << c.what;
        EXPECT_EQ(app->isDebug(), c.isDebug) << c.what;
        EXPECT_EQ(fs::exists(caseHome / "game/log.txt"), c.logFile) << c.what;
        // The user's own table keeps only what came from the user's file.
        for (const auto& [key, value] : c.user)
            EXPECT_EQ(app->userSettings().get(key), value) << c.what;
    }
}

TEST_F(ApplicationSettings, WithoutPackagedFileTheWorkingDirectoryIsRead)
{
    TempFolder work;
    TempFolder::write(work / "config.ini", "w=900\nprofile.dir=game\n");
    lumo::test::WorkingDirectory cwd(work.path());
    FakeClock clock;
    auto app = std::make_shared<Application>(Application::Shell{}, clock.clock());
    ASSERT_TRUE(app->readSettings({}));
    EXPECT_EQ(app->getParam("w"), "900");
}

TEST_F(ApplicationSettings, SecondInstanceOnTheSameUserDirectoryIsRefused)
{
    lumo::se::engine::DataManager::setPackageRoot(package.path());
    TempFolder::write(package.path() / "config.ini", "profile.dir=game\n");
    FakeClock clock;
    auto first = std::make_shared<Application>(Application::Shell{}, clock.clock());
    auto second = std::make_shared<Application>(Application::Shell{}, clock.clock());
    ASSERT_TRUE(first->readSettings({}));
    EXPECT_FALSE(second->readSettings({}));
    // Another profile folder is another program's.
    auto other = std::make_shared<Application>(Application::Shell{}, clock.clock());
    EXPECT_TRUE(other->readSettings({"profile.dir=other"}));
}

// --- pacing and the frame loop ---

struct PaceCase {
    std::int64_t dt;
    std::int64_t frameTime;
    std::int64_t sleep;
    std::int64_t step;
};

TEST(ApplicationPace, OverrunSleepsThreeAndStepsByTheFrameAndThree)
{
    const PaceCase cases[] = {
        {45, 30, 3, 48},  // over the frame time
        {30, 30, 3, 33},  // exactly the frame time counts as over
        {10, 30, 20, 30}, // the rest of the frame
        {0, 30, 30, 30},  // no window: a whole empty frame
        {29, 30, 1, 30},
    };
    for (const auto& c : cases) {
        const auto pace = Application::pace(c.dt, c.frameTime);
        EXPECT_EQ(pace.sleep, c.sleep) << c.dt;
        EXPECT_EQ(pace.step, c.step) << c.dt;
    }
}

// A cursor that records the steps of its updates.
class StepCursor : public lumo::vo::VObject, public lumo::core::Updatable {
public:
    void draw(lumo::core::Render&, std::int32_t, std::int32_t) override {}
    bool update(std::int64_t dt) override
    {
        steps.push_back(dt);
        return false;
    }
    std::vector<std::int64_t> steps;
};

// An application whose window is always there and whose drawing takes the next of the given times.
class TimedApplication : public Application {
public:
    TimedApplication(FakeClock& fake, std::vector<std::int64_t> costs)
        : Application(Shell{}, fake.clock()), fake(fake), costs(std::move(costs))
    {}

    std::vector<std::thread::id> drawThreads;

protected:
    bool displayable() override { return true; }
    void redraw() override
    {
        drawThreads.push_back(std::this_thread::get_id());
        fake.t += costs[frames];
        if (++frames == costs.size())
            lumo::engine::ScreenManager::getInstance()->finish();
    }

private:
    FakeClock& fake;
    std::vector<std::int64_t> costs;
    std::size_t frames = 0;
};

// The engine's services faked, and one open screen, so the manager does not finish for want of screens.
class ApplicationLoop : public ::testing::Test {
protected:
    ApplicationLoop()
    {
        lumo::engine::ScreenManager::getInstance()->open(std::make_shared<lumo::screen::XMLScreen>(), false);
    }
    ~ApplicationLoop() override { lumo::engine::ScreenManager::Reset(); }

    lumo::test::InstalledServices services;
    LogCapture log;
};

TEST_F(ApplicationLoop, FramesArePacedByTheirMeasuredTime)
{
    FakeClock fake;
    auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>{45, 10, 30});
    auto cursor = std::make_shared<StepCursor>();
    app->setCursor(cursor); // engine cursors are off: the loop still advances it
    app->run();
    EXPECT_EQ(fake.sleeps, (std::vector<std::int64_t>{3, 20, 3}));
    // The first frame has no previous one; then 45 + 3 and the nominal 30.
    EXPECT_EQ(cursor->steps, (std::vector<std::int64_t>{0, 48, 30}));
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[N] : TimedApplication : START: priority=5"), lines.end());
    EXPECT_EQ(lines.back(), "[N] : TimedApplication : STOP");
}

TEST_F(ApplicationLoop, StatisticsLineAfterEveryHundredAndOneFramesWhenSwitchedOn)
{
    struct Case {
        bool on;
        std::size_t frames;
        std::size_t lines;
    };
    for (const Case c : {Case{true, 100, 0}, Case{true, 101, 1}, Case{true, 202, 2}, Case{false, 202, 0}}) {
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::getInstance()->open(std::make_shared<lumo::screen::XMLScreen>(), false);
        FakeClock fake;
        auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>(c.frames, 10));
        if (c.on)
            app->toggleDumpFPS();
        log.clear();
        app->run();
        const auto lines = log.lines();
        const auto count = std::count_if(lines.begin(), lines.end(),
                                         [](const std::string& l) { return l.find("SAVG fdt:") != std::string::npos; });
        EXPECT_EQ(static_cast<std::size_t>(count), c.lines) << c.frames;
        if (c.lines > 0) {
            // Each frame measured 10 ms (no surface: no drawing time of its own); 1000 / 10 frames a second.
            const auto line = *std::find_if(lines.begin(), lines.end(),
                                            [](const std::string& l) { return l.find("SAVG") != std::string::npos; });
            EXPECT_NE(line.find("ms AVG frame:10.0ms update:0.0ms fps:100.0"), std::string::npos) << line;
        }
    }
}

TEST_F(ApplicationLoop, PriorityOutsideOneToTenFailsBeforeTheFirstFrame)
{
    FakeClock fake;
    lumo::se::engine::DataManager::setPackageRoot({});
    TempFolder home;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    for (const char* value : {"0", "11"}) {
        auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>{1});
        ASSERT_TRUE(app->readSettings({std::string("app.priority=") + value, std::string("profile.dir=p") + value}));
        EXPECT_THROW(app->run(), lumo::core::IllegalArgumentException) << value;
        EXPECT_TRUE(app->drawThreads.empty());
    }
}

TEST_F(ApplicationLoop, WindowCloseWithoutOncloseEndsTheLoopAfterTheFrame)
{
    FakeClock fake;
    auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>{5, 5, 5, 5});
    app->mainQueue().post([&app] { app->onClose(); });
    app->run();
    // The close ran before the first frame: no frame was drawn.
    EXPECT_TRUE(app->drawThreads.empty());
    EXPECT_TRUE(lumo::engine::ScreenManager::getInstance()->finished());
}

// A close request whose "onclose" screen cannot be made ends the run as a close without the setting does; a
// screen that can be made is opened and the run goes on.
TEST_F(ApplicationLoop, CloseWithAnOncloseThatCannotBeMadeEndsTheRun)
{
    lumo::se::engine::DataManager::setPackageRoot({});
    TempFolder home;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    struct Case {
        const char* onclose;
        bool ends;
    };
    for (const Case c : {Case{"NoSuchScreen", true}, Case{"screens/confirm.xml", false}}) {
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::getInstance()->open(std::make_shared<lumo::screen::XMLScreen>(), false);
        FakeClock fake;
        auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>{5, 5});
        ASSERT_TRUE(app->readSettings(
            {std::string("onclose=") + c.onclose, std::string("profile.dir=") + (c.ends ? "ends" : "goes.on")}));
        LogCapture capture; // readSettings put the log on the standard output
        app->mainQueue().post([&app] { app->onClose(); });
        app->run();
        EXPECT_TRUE(lumo::engine::ScreenManager::getInstance()->finished()) << c.onclose;
        // Ended by the close before the first frame, or by the application's own end after both frames.
        EXPECT_EQ(app->drawThreads.size(), c.ends ? 0U : 2U) << c.onclose;
        EXPECT_EQ(capture.text().find("onclose screen not opened: NoSuchScreen") != std::string::npos, c.ends)
            << capture.text();
    }
}

// The screen an "onclose" setting names in the quit cases.
class ConfirmScreen : public lumo::screen::XMLScreen {};

struct QuitCase {
    bool confirm;
    std::optional<std::string> onclose;
    bool goesOn; // the confirmation screen opened and the run went on to its own end
};

// Through the engine's contract: a confirmed quit is the window's close request, which opens the "onclose"
// screen when there is one; an unconfirmed one ends the run whatever the setting.
const QuitCase quitCases[] = {
    {true, "test::ConfirmScreen", true},
    {true, std::nullopt, false},
    {false, "test::ConfirmScreen", false},
};

TEST_F(ApplicationLoop, QuitWithConfirmIsTheCloseRequest)
{
    lumo::engine::ScreenManager::RegisterScreen<ConfirmScreen>("test::ConfirmScreen");
    lumo::se::engine::DataManager::setPackageRoot({});
    TempFolder home;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    for (const QuitCase& c : quitCases) {
        const std::string name = std::string(c.confirm ? "confirm" : "plain") + (c.onclose ? ".onclose" : "");
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::getInstance()->open(std::make_shared<lumo::screen::XMLScreen>(), false);
        FakeClock fake;
        auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>{5, 5});
        std::vector<std::string> args{"profile.dir=" + name};
        if (c.onclose)
            args.push_back("onclose=" + *c.onclose);
        ASSERT_TRUE(app->readSettings(args));
        LogCapture capture; // readSettings put the log on the standard output
        lumo::core::Application& contract = *app;
        app->mainQueue().post([&contract, &c] { contract.quit(c.confirm); });
        app->run();
        lumo::engine::ScreenManager::getInstance()->joinWorkers();
        EXPECT_TRUE(lumo::engine::ScreenManager::getInstance()->finished()) << name;
        EXPECT_EQ(app->drawThreads.size(), c.goesOn ? 2U : 0U) << name;
        EXPECT_EQ(lumo::engine::ScreenManager::getInstance()->findScreenByClass<ConfirmScreen>() != nullptr, c.goesOn)
            << name;
    }
}

// An application that runs a step of the test after each frame it draws.
class SteppedApplication : public TimedApplication {
public:
    using TimedApplication::TimedApplication;
    std::function<void()> afterFrame;

protected:
    void redraw() override
    {
        TimedApplication::redraw();
        if (afterFrame)
            afterFrame();
    }
};

// The close confirmation as the game names it: a window close or a confirmed quit opens the "onclose" screen above
// the game, and that screen's exit event (its quit button) ends the run at once; without it the run goes on.
TEST_F(ApplicationLoop, TheOncloseScreensExitEndsTheRun)
{
    lumo::engine::ScreenManager::RegisterScreen<ConfirmScreen>("test::ConfirmScreen");
    lumo::se::engine::DataManager::setPackageRoot({});
    TempFolder home;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    struct Case {
        const char* name;
        bool byQuit; // the menu's quit(true), else the window's close request
        bool exit;   // the confirmation screen then sends its exit event
    };
    for (const Case c : {Case{"close", false, true}, Case{"quit", true, true}, Case{"close.stays", false, false}}) {
        lumo::engine::ScreenManager::Reset();
        lumo::engine::ScreenManager::getInstance()->open(std::make_shared<lumo::screen::XMLScreen>(), false);
        FakeClock fake;
        auto app = std::make_shared<SteppedApplication>(fake, std::vector<std::int64_t>{5, 5, 5, 5});
        ASSERT_TRUE(app->readSettings({std::string("profile.dir=") + c.name, "onclose=test::ConfirmScreen"}));
        LogCapture capture; // readSettings put the log on the standard output
        lumo::core::Application& contract = *app;
        app->mainQueue().post([&contract, &app, &c] {
            if (c.byQuit)
                contract.quit(true);
            else
                app->onClose();
        });
        bool confirmed = false;
        if (c.exit) {
            // The first frame after the confirmation screen is up presses its quit button.
            app->afterFrame = [&confirmed] {
                lumo::engine::ScreenManager::getInstance()->joinWorkers(); // the screen is opened by a worker
                const auto confirm = lumo::engine::ScreenManager::getInstance()->findScreenByClass<ConfirmScreen>();
                if (confirm && !confirmed) {
                    confirmed = true;
                    confirm->process(std::make_shared<lumo::event::LUMOEvent>(confirm, ConfirmScreen::EVENT_ID_EXIT));
                }
            };
        }
        app->run();
        lumo::engine::ScreenManager::getInstance()->joinWorkers();
        EXPECT_TRUE(lumo::engine::ScreenManager::getInstance()->finished()) << c.name;
        EXPECT_EQ(confirmed, c.exit) << c.name;
        if (c.exit) {
            EXPECT_LT(app->drawThreads.size(), 4U) << c.name;
        } else {
            EXPECT_EQ(app->drawThreads.size(), 4U) << c.name;
        }
        if (!c.exit) {
            EXPECT_NE(lumo::engine::ScreenManager::getInstance()->findScreenByClass<ConfirmScreen>(), nullptr);
        }
    }
}

// An application whose activation fails, as it does when the platform cannot make the new window.
class FailingActivation : public TimedApplication {
public:
    using TimedApplication::TimedApplication;
    void onActivate() override { throw std::runtime_error("window: cannot make it"); }
};

TEST_F(ApplicationLoop, FailingHandlersAreLoggedAndTheLoopGoesOn)
{
    FakeClock fake;
    auto app = std::make_shared<FailingActivation>(fake, std::vector<std::int64_t>(3, 5));
    bool ranAfter = false;
    app->mainQueue().post([&app] { app->onActivate(); });
    app->mainQueue().post([] { throw lumo::core::IllegalStateException(std::string("no full-screen mode")); });
    app->mainQueue().post([&ranAfter] { ranAfter = true; });
    app->run();
    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(app->drawThreads.size(), 3U);
    EXPECT_FALSE(lumo::engine::ScreenManager::getInstance()->paused());
    const std::string text = log.text();
    EXPECT_NE(text.find("RuntimeException: window: cannot make it"), std::string::npos) << text;
    EXPECT_NE(text.find("IllegalStateException: no full-screen mode"), std::string::npos) << text;
}

// The window's thread hands activation over; the handlers then run on the main thread between frames.
class ApplicationLoopThreads : public ApplicationLoop {};

TEST_F(ApplicationLoopThreads, HandlersPostedByAnotherThreadRunOnTheLoopThread)
{
    FakeClock fake;
    auto app = std::make_shared<TimedApplication>(fake, std::vector<std::int64_t>(3, 5));
    const auto manager = lumo::engine::ScreenManager::getInstance();
    std::vector<std::thread::id> ran;
    bool pausedBetween = false;
    std::thread window([&] {
        app->mainQueue().post([&] {
            app->onDeactivate();
            ran.push_back(std::this_thread::get_id());
        });
        app->mainQueue().post([&] {
            pausedBetween = manager->paused();
            app->onActivate();
            ran.push_back(std::this_thread::get_id());
        });
    });
    window.join();
    app->run();
    ASSERT_EQ(ran.size(), 2U);
    EXPECT_EQ(ran[0], std::this_thread::get_id());
    EXPECT_EQ(ran[1], std::this_thread::get_id());
    EXPECT_TRUE(pausedBetween);
    EXPECT_FALSE(manager->paused());
    EXPECT_EQ(app->drawThreads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

// --- the loader's progress ---

// An application on the fake clock with a loading screen, in a window (SDL's dummy video) or, as during the
// first build at start-up, before any window exists.
class ApplicationLoaderThreads : public ::testing::Test {
protected:
    ~ApplicationLoaderThreads() override
    {
        app->shutdown();
        app.reset();
        lumo::test::resetAllServices();
    }

    void open(bool withWindow)
    {
        loading->hide();
        app->setLoading(loading);
        if (withWindow) {
            app->initDisplay();
            app->createWindow();
            ASSERT_TRUE(app->getWindow());
        }
    }

    std::size_t pauses(std::int64_t ms) const
    {
        return static_cast<std::size_t>(std::count(fake.sleeps.begin(), fake.sleeps.end(), ms));
    }

    EnvironmentVariable video{"SDL_VIDEODRIVER", "dummy"};
    LogCapture log;
    FakeClock fake;
    std::shared_ptr<Application> app = std::make_shared<Application>(Application::Shell{}, fake.clock());
    std::shared_ptr<lumo::core::Loading> loading = std::make_shared<lumo::core::Loading>();
};

struct ProgressCase {
    const char* what;
    bool shown;
    std::vector<float> reports;
    std::size_t pauses; // 3 ms sleeps of the building thread
};

TEST_F(ApplicationLoaderThreads, ProgressPausesTheBuilderOnlyForJumpsAboveFivePercent)
{
    const ProgressCase cases[] = {
        {"steps of 0.01: only the first differs from nothing shown",
         true,
         {0.01F, 0.02F, 0.03F, 0.04F, 0.05F, 0.06F, 0.07F, 0.08F, 0.09F, 0.10F},
         1},
        {"each compared with the report before it, not with the last pause",
         true,
         {0.0F, 0.04F, 0.08F, 0.12F, 0.16F},
         1},
        {"large steps pause each time", true, {0.0F, 0.3F, 0.6F, 1.0F}, 4},
        {"hidden loading screen: nothing", false, {0.0F, 0.5F, 1.0F}, 0},
    };
    open(true);
    for (const auto& c : cases) {
        fake.sleeps.clear();
        loading->setProgress(0.0F);
        if (c.shown)
            app->startLoader();
        for (float p : c.reports)
            app->setLoadProgress(p);
        EXPECT_EQ(pauses(3), c.pauses) << c.what;
        EXPECT_FLOAT_EQ(loading->getProgress(), c.shown ? c.reports.back() : 0.0F) << c.what;
        if (c.shown)
            app->stopLoader();
    }
}

TEST_F(ApplicationLoaderThreads, StopShowsTheFullBarThenHides)
{
    open(true);
    app->startLoader();
    EXPECT_TRUE(loading->visible());
    EXPECT_TRUE(app->visibleLoading().screen);
    app->setLoadProgress(0.5F);
    app->stopLoader();
    EXPECT_FLOAT_EQ(loading->getProgress(), 1.0F);
    EXPECT_EQ(fake.sleeps.back(), 60);
    EXPECT_FALSE(loading->visible());
    EXPECT_FALSE(app->visibleLoading().screen);
    // The next phase compares with nothing shown again.
    app->startLoader();
    fake.sleeps.clear();
    app->setLoadProgress(0.02F);
    EXPECT_EQ(fake.sleeps, std::vector<std::int64_t>{3});
}

// The first screen is built before the window exists: the loading screen follows the progress, but nothing
// can show it, so the build never waits for a picture.
TEST_F(ApplicationLoaderThreads, WithoutWindowTheBuildNeverPauses)
{
    open(false);
    app->startLoader();
    for (float p : {0.0F, 0.3F, 0.6F})
        app->setLoadProgress(p);
    EXPECT_FLOAT_EQ(loading->getProgress(), 0.6F);
    app->stopLoader();
    EXPECT_FLOAT_EQ(loading->getProgress(), 1.0F);
    EXPECT_FALSE(loading->visible());
    EXPECT_TRUE(fake.sleeps.empty()) << fake.sleeps.size() << " pauses";
}

} // namespace

namespace {

// The whole start-up and shutdown with the host's own services (files under a temporary APPDATA, SDL's dummy
// audio), the loader thread included.
class ApplicationStartUpThreads : public ::testing::Test {
protected:
    ApplicationStartUpThreads()
    {
        lumo::se::engine::DataManager::setPackageRoot(package.path());
        TempFolder::write(package / "config.ini", "profile.dir=game\ntitle=Demo\n");
        TempFolder::write(package / "screens/loading.xml",
                          R"(<list id="root"><progressrect id="progress" aw="10" ah="2"/></list>)");
        TempFolder::write(package / "screens/start.xml", R"(<list id="root"/>)");
    }
    ~ApplicationStartUpThreads() override
    {
        lumo::test::resetAllServices();
        lumo::se::engine::DataManager::setPackageRoot({});
    }

    TempFolder home;
    TempFolder package;
    EnvironmentVariable appData{"APPDATA", home.path().string()};
    LogCapture log;
};

// Without a start screen the window would stay empty: start-up fails once the services are installed, and the
// shutdown still runs in order.
TEST_F(ApplicationStartUpThreads, StartsWithoutScreenAndShutsDownInOrderSavingTheSettings)
{
    auto app = std::make_shared<Application>(Application::Shell{}, Application::Clock::system());
    lumo::engine::Application::Init(app);
    ASSERT_TRUE(app->readSettings({"profile=Ann", "w=640", "h=480"}));
    log.clear();
    lumo::test::LogCapture capture; // readSettings put the log on the standard output
    EXPECT_THROW(app->initalize(), lumo::core::IllegalStateException);
    EXPECT_EQ(lumo::engine::ScreenManager::getScreenWidth(), 640);
    EXPECT_EQ(lumo::engine::Storage::getInstance()->getProfile(), "Ann");
    ASSERT_TRUE(app->getLoading());
    EXPECT_FALSE(app->getLoading()->visible());
    EXPECT_TRUE(app->wantsFullScreen());

    lumo::test::LogCapture levels;
    EXPECT_TRUE(app->shutdown());
    const auto lines = levels.lines();
    const auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    const auto saved = at("PROFILE : save: " + (home.path() / "game/config.ini").string());
    const auto stopped = at("LOADER UPDATE STOPPED");
    ASSERT_LT(saved, static_cast<std::ptrdiff_t>(lines.size()));
    ASSERT_LT(stopped, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_LT(saved, stopped) << levels.text();
    EXPECT_FALSE(app->getLoading());

    const auto settings = TempFolder::read(home / "game/config.ini");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("profile=416e6e"), std::string::npos) << *settings;
    EXPECT_NE(settings->find("fullscreen=true"), std::string::npos) << *settings;
    const auto player = TempFolder::read(home / "game/profile/416e6e");
    ASSERT_TRUE(player);
    EXPECT_NE(player->find("false"), std::string::npos) << *player; // the cursor switch
}

// A screen that ends the run as soon as it is built: the program goes from its first screen to the shutdown.
class EndsAtOnce : public lumo::screen::Screen {
public:
    void init() override { lumo::engine::ScreenManager::getInstance()->finish(); }
};

// A screen whose build fails.
class FailsToBuild : public lumo::screen::Screen {
public:
    void init() override { throw lumo::core::IOException(std::string("broken image")); }
};

// The whole program with its log in the user folder and its error stream kept.
struct ProgramRun {
    int code;
    std::string err;
};

ProgramRun runProgram(const std::vector<std::string>& args, const fs::path& package, Application::Shell shell = {})
{
    std::ostringstream err;
    std::streambuf* const old = std::cerr.rdbuf(err.rdbuf());
    const int code = Application::main(args, package, std::move(shell));
    std::cerr.rdbuf(old);
    return {code, err.str()};
}

// A settings file that cannot be written (a folder in its place) costs neither the profile nor the log of the
// failure, and the exit code says that the end was not clean.
TEST_F(ApplicationStartUpThreads, SettingsFileThatCannotBeWrittenStillSavesTheProfileAndFailsTheRun)
{
    lumo::engine::ScreenManager::RegisterScreen<EndsAtOnce>("EndsAtOnce");
    EnvironmentVariable video{"SDL_VIDEODRIVER", "dummy"};
    fs::create_directories(home / "game/config.ini");
    const auto run = runProgram(
        {"profile=Ann", "screen=EndsAtOnce", "fullscreen=false", "w=320", "h=240", "log.to.file=true"}, package.path());
    EXPECT_EQ(run.code, 1);
    const auto player = TempFolder::read(home / "game/profile/416e6e");
    ASSERT_TRUE(player) << "the profile was not saved";
    EXPECT_NE(player->find("false"), std::string::npos) << *player; // the cursor switch, stored before the failure
    const auto logged = TempFolder::read(home / "game/log.txt");
    ASSERT_TRUE(logged);
    EXPECT_NE(logged->find("cannot write " + (home.path() / "game/config.ini").string()), std::string::npos) << *logged;
    EXPECT_NE(logged->find("STOP"), std::string::npos) << *logged;
}

struct FirstScreenCase {
    const char* what;
    std::vector<std::string> args;
    const char* logged; // in the failure's message: the setting and the file
};

// A first screen that cannot be made ends the run with exit code 1 through the normal shutdown (the user's
// settings are saved), naming the setting and the file; the error stream points to the log file, which exists.
TEST_F(ApplicationStartUpThreads, FirstScreenThatCannotBeMadeEndsTheRunNamingSettingAndFile)
{
    lumo::engine::ScreenManager::RegisterScreen<FailsToBuild>("FailsToBuild");
    // A file beside the data folder: there, but out of reach of a name with "..".
    const fs::path outside = package.path().parent_path() / (package.path().filename().string() + ".outside.xml");
    TempFolder::write(outside, R"(<list id="root"/>)");
    const std::string outsideName = "../" + outside.filename().string();
    const FirstScreenCase cases[] = {
        {"no start screen", {}, "first screen not made: empty start screen, setting 'screen' not set"},
        {"a missing screen file",
         {"screen=screens/missing.xml"},
         "setting 'screen' names the file 'screens/missing.xml', which cannot be read"},
        {"a name that leaves the data folder", {"screen=" + outsideName}, "setting 'screen' names the file '../"},
        {"no such screen class", {"screen=NoSuchScreen"}, "setting 'screen' names no screen: 'NoSuchScreen'"},
        {"a screen whose build fails",
         {"screen=FailsToBuild"},
         "'FailsToBuild' (setting 'screen') failed while it was built"},
        {"a missing splash file",
         {"screen=screens/start.xml", "splash=screens/nosplash.xml"},
         "setting 'splash' names the file 'screens/nosplash.xml'"},
        // The start screen was to come from the packaged file.
        {"a packaged config.ini too large to read",
         {"oversized=true"},
         "setting 'screen' not set (config.ini could not be read)"},
    };
    Application::Shell shell;
    shell.splash = [](const std::string& file, std::shared_ptr<lumo::screen::Screen>) {
        return std::make_shared<lumo::screen::XMLScreen>(file);
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string dir = "case" + std::to_string(++n);
        std::vector<std::string> args = c.args;
        args.erase(std::remove(args.begin(), args.end(), "oversized=true"), args.end());
        if (args.size() != c.args.size())
            TempFolder::write(package / "config.ini", std::string(std::size_t{17} << 20, 'x'));
        else
            TempFolder::write(package / "config.ini", "title=Demo\n");
        args.insert(args.end(), {"profile.dir=" + dir, "log.to.file=true"});
        const auto run = runProgram(args, package.path(), shell);
        lumo::test::resetAllServices();
        EXPECT_EQ(run.code, 1) << c.what;
        const fs::path logFile = home / (dir + "/log.txt");
        const auto logged = TempFolder::read(logFile);
        ASSERT_TRUE(logged) << c.what;
        EXPECT_NE(logged->find(c.logged), std::string::npos) << c.what << "\n" << *logged;
        EXPECT_NE(run.err.find("Log file : " + logFile.string()), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(fs::exists(home / (dir + "/config.ini"))) << c.what << ": the user's settings were not saved";
    }
    fs::remove(outside);
}

// The title is a string of the locale: the window takes its text, while the user folder keeps the name the
// settings give, so the player's files stay where they are whatever the language.
TEST_F(ApplicationStartUpThreads, TranslatedTitleNamesTheWindowButNotTheUserFolder)
{
    TempFolder::write(package / "config.ini", "title=app.title\nlocales=en\nscreen=screens/start.xml\n");
    TempFolder::write(package / "locale/en.xml",
                      R"(<locale id="en" name="English"><string id="app.title" value="Lumo Title"/></locale>)");
    auto app = std::make_shared<Application>(Application::Shell{}, Application::Clock::system());
    lumo::engine::Application::Init(app);
    ASSERT_TRUE(app->readSettings({"debug=true"}));
    lumo::test::LogCapture capture;
    app->initalize();
    EXPECT_EQ(app->getTitle(), std::optional<std::string>("Lumo Title"));
    EXPECT_EQ(app->getParam("title"), std::optional<std::string>("Lumo Title"));
    EXPECT_NE(capture.text().find("TRANSLATE : app.title --> Lumo Title"), std::string::npos) << capture.text();
    EXPECT_EQ(capture.text().find("not found"), std::string::npos) << capture.text();
    app->shutdown();
    EXPECT_TRUE(fs::exists(home / "app.title/config.ini"));
    EXPECT_FALSE(fs::exists(home / "Lumo Title"));
}

} // namespace

namespace {

// A loading screen that records, under its own lock, the progress each picture of it showed and the thread
// that painted it.
class WatchedLoading : public lumo::core::Loading {
public:
    using lumo::core::Loading::Loading;

    void show(lumo::core::Render& render) override
    {
        lumo::core::Loading::show(render);
        std::lock_guard hold(seenLock);
        seen.push_back(getProgress());
        painters.push_back(std::this_thread::get_id());
    }

    std::vector<float> shown() const
    {
        std::lock_guard hold(seenLock);
        return seen;
    }
    std::vector<std::thread::id> painterThreads() const
    {
        std::lock_guard hold(seenLock);
        return painters;
    }
    using lumo::core::Loading::show;

private:
    mutable std::mutex seenLock;
    std::vector<float> seen;
    std::vector<std::thread::id> painters;
};

// A screen whose build takes a while and reports its progress in tenths, as a large screen file does.
class SlowScreen : public lumo::screen::Screen {
public:
    void init() override
    {
        for (int k = 1; k <= 10; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            lumo::engine::Application::getInstance()->setLoadProgress(static_cast<float>(k) / 10.0F);
        }
    }
};

// A slow build opened with the loader, in a window (SDL's dummy video): while it runs on the main thread, the
// loading screen is painted by another thread and shows the progress growing; afterwards it is hidden.
TEST_F(ApplicationStartUpThreads, SlowBuildShowsTheLoadersProgressWhileItRuns)
{
    std::shared_ptr<WatchedLoading> watched;
    Application::Shell shell;
    shell.loading = [&watched](const std::string& file) {
        watched = std::make_shared<WatchedLoading>(file);
        return watched;
    };
    auto app = std::make_shared<Application>(shell, Application::Clock::system());
    lumo::engine::Application::Init(app);
    ASSERT_TRUE(app->readSettings({"fullscreen=false", "w=320", "h=240", "screen=screens/start.xml"}));
    lumo::test::LogCapture capture;
    EnvironmentVariable video{"SDL_VIDEODRIVER", "dummy"};
    app->initalize();
    app->initDisplay();
    app->createWindow();
    ASSERT_TRUE(app->getWindow());
    ASSERT_TRUE(watched);

    auto slow = std::make_shared<SlowScreen>();
    lumo::engine::ScreenManager::getInstance()->switchTo(slow, false, true);

    const auto shown = watched->shown();
    const auto painters = watched->painterThreads();
    std::vector<float> during; // the pictures of the build itself, before the full bar of its end
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(during), [](float p) { return p < 1.0F; });
    ASSERT_GE(during.size(), 3U) << "loading screen painted " << shown.size() << " times";
    EXPECT_TRUE(std::is_sorted(during.begin(), during.end()));
    EXPECT_GT(during.back(), during.front()) << "the progress never advanced on the screen";
    EXPECT_TRUE(std::none_of(painters.begin(), painters.end(), [](std::thread::id id) {
        return id == std::this_thread::get_id();
    })) << "painted by the building thread";
    EXPECT_FALSE(watched->visible());
    EXPECT_FALSE(app->visibleLoading().screen);

    app->shutdown();
}

} // namespace
