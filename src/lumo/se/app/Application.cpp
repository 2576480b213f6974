/*
 * Carries the desktop program from its settings to its exit code. The main thread reads the
 * settings, installs the engine's services, builds the first screen, opens the window and then
 * repeats frames until the screen manager reports that it is finished. A loader thread animates
 * the loading screen during builds, and work handed over by the window's thread is queued and run
 * between frames. The settings, the loading screen and the cursor each have a lock of their own,
 * held briefly. The start-up order matters because later steps use what earlier ones installed;
 * shutdown follows a failed start too, so it copes with parts that were never made.
 */
#include "lumo/se/app/Application.h"

#include "lumo/core/Exceptions.h"
#include "lumo/core/Failure.h"
#include "lumo/core/Heap.h"
#include "lumo/core/Loading.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/core/Updatable.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/locale/Locale.h"
#include "lumo/locale/LocaleString.h"
#include "lumo/screen/Screen.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/se/app/Display.h"
#include "lumo/se/app/Edit.h"
#include "lumo/se/app/EventThread.h"
#include "lumo/se/app/Screens.h"
#include "lumo/se/app/Window.h"
#include "lumo/se/engine/CursorManager.h"
#include "lumo/se/engine/DataManager.h"
#include "lumo/se/engine/FontManager.h"
#include "lumo/se/engine/MediaPlayer.h"
#include "lumo/se/engine/Storage.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/SteadyClock.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VObject.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <system_error>

namespace lumo::se::app {

namespace {

// Guards the pointer below. It is weak, so this global does not keep the program object alive
// after main has let go of it.
std::mutex instanceLock;
std::weak_ptr<Application> current;

using lumo::core::Log;

std::shared_ptr<std::ostream> standardOutput()
{
    // The empty deleter makes this a pointer that does not own std::cout, so replacing the log
    // stream later cannot destroy the standard stream.
    return std::shared_ptr<std::ostream>(&std::cout, [](std::ostream*) {});
}

// A number of the statistics line: cut, not rounded, to two decimals.
std::string cut2(double value)
{
    // Scaling comes before the cut: 12.349 becomes 1234.9, is cut to 1234 and gives 12.34.
    const double cut = static_cast<double>(util::Numeric::saturate<std::int64_t>(value * 100.0)) / 100.0;
    std::string text = util::Numeric::shortestText(cut);
    // Always a decimal point, as a floating-point value is printed (10.0, not 10).
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

bool endsWith(const std::string& text, std::string_view end)
{
    // The length is tested first because the subtraction is unsigned: for a text shorter than the
    // ending it would wrap to a huge position.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// --- clock and pacing ---

Application::Clock Application::Clock::system()
{
    Clock clock;
    clock.now = [] { return lumo::util::SteadyClock::millis(); };
    clock.sleep = [](std::int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return clock;
}

// Returns how long to sleep and the step to report to the next frame, which covers work and sleep
// together. With a target of 30 ms, 12 ms of work gives a sleep of 18 and a step of 30; 45 ms of
// work gives 3 and 48. Work of exactly 30 ms counts as run over and gives 3 and 33.
Application::Pace Application::pace(std::int64_t dt, std::int64_t frameTime)
{
    // A frame that ran over still leaves the other threads a moment; the next frame is told how long it was.
    if (dt >= frameTime)
        return {3, dt + 3};
    return {frameTime - dt, frameTime};
}

// --- construction and the program ---

std::shared_ptr<Application> Application::instance()
{
    // Gives null before main has stored the object and again once its last owner is gone, so
    // callers must test the result.
    std::lock_guard guard(instanceLock);
    return current.lock();
}

Application::Application(Shell shell, Clock clock)
    : shell(std::move(shell)), clock(std::move(clock)), ctx(std::make_shared<lumo::engine::DataRes>())
{}

Application::~Application()
{
    // The loader runs a member function of this object and must end before the members go;
    // destroying a std::thread that is still joinable would also terminate the process. After a
    // normal shutdown it has already been joined.
    stopLoaderThread();
    if (events)
        events->stop();
}

std::filesystem::path Application::programFolder(const char* argv0)
{
    // The error code form does not throw when the link cannot be read. The fallback is argv0 made
    // absolute from the current directory; without argv0, "." yields the current directory itself
    // once the last part is taken off.
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv0 ? argv0 : ".", error);
    return self.parent_path();
}

int Application::main(const std::vector<std::string>& args, const std::filesystem::path& packageRoot, Shell shell)
{
    lumo::core::Heap::keepFreedMemory();
    se::engine::DataManager::setPackageRoot(packageRoot);
    // The object must be owned by a shared pointer, because initalize calls shared_from_this to
    // hand itself to the cursor manager and the screens.
    auto app = std::make_shared<Application>(std::move(shell), Clock::system());
    {
        std::lock_guard guard(instanceLock);
        current = app;
    }
    lumo::engine::Application::Init(app);
    int code = 0;
    const auto report = [&](const lumo::core::RuntimeException& failure) {
        Log::error(*app, failure);
        std::cerr << "Application terminated with exception. See log for details." << std::endl;
        // Only a log file that was made is named; otherwise the log went to the standard output.
        if (app->logToFile)
            std::cerr << "Log file : " << app->getLogFileName() << std::endl;
        else
            std::cerr << "Log : standard output" << std::endl;
        code = 1;
    };
    // A throwing step skips the ones after it but not the shutdown below. Standard exceptions are
    // wrapped so that one reporter serves both kinds.
    try {
        if (!app->readSettings(args))
            throw lumo::core::IllegalStateException("Application already running!");
        app->initalize();
        app->initDisplay();
        app->createWindow();
        app->run();
    } catch (const lumo::core::RuntimeException& failure) {
        report(failure);
    } catch (const std::exception& failure) {
        report(lumo::core::RuntimeException(failure.what()));
    }
    // Runs after a good and a failed run alike. A clean-up step that fails makes the exit code 1
    // even when the loop itself ended normally.
    if (!app->shutdown())
        code = 1;
    lumo::engine::Application::Reset();
    return code;
}

// --- start-up ---

bool Application::readSettings(const std::vector<std::string>& args)
{
    // Later sources override earlier ones: the packaged config.ini, then the command line, then
    // the user's file. With w=800 in the first and w=1024 on the command line the width is 1024,
    // unless the user's file sets w as well.
    std::lock_guard guard(settingsLock);
    for (const std::string& arg : args) {
        // Only the first equals sign splits, so title=a=b sets title to "a=b", and w= stores an
        // empty value.
        const auto split = arg.find('=');
        if (split == std::string::npos) {
            Log::warning(*this, "argument ignored: " + arg);
            continue;
        }
        cmdcfg.set(arg.substr(0, split), arg.substr(split + 1));
    }
    settingsRead = se::engine::DataManager::loadINI(cfg, "config.ini");
    cfg.putAll(cmdcfg);
    // The user directory follows the packaged settings and the command line only; it is fixed from here on.
    se::engine::Storage::setUserDir(cfg);
    // Taken before the log is opened, since getLogFileStream deletes the old log.txt: a second
    // start on the same user directory must stop here and leave the running program's log alone.
    if (!se::engine::DataManager::CreateLock(se::engine::Storage::userDir()))
        return false;
    locked = true;
    // Read before the user's own file, which therefore cannot switch them.
    debug = cfg.get("debug", false);
    if (cfg.get("log.to.file", false)) {
        // When the file cannot be opened the log goes to the standard output and logToFile stays
        // false, so the message main prints at a failure names the place really used.
        if (auto stream = getLogFileStream()) {
            Log::setStream(stream);
            logToFile = true;
        } else {
            Log::setStream(standardOutput());
        }
    } else {
        Log::setStream(standardOutput());
    }
    // Kept in a table of its own besides being merged, because savePrefs writes that table back:
    // the user's file then does not fill up with packaged or command line values.
    se::engine::Storage::load(usercfg, "config.ini");
    cfg.putAll(usercfg);
    return true;
}

void Application::initalize()
{
    std::string levels;
    {
        std::lock_guard guard(settingsLock);
        levels = util::Utf8::toUpper(cfg.get("log.level", "NWE"));
    }
    // Added whatever log.level says, so the default NWE becomes NWED.
    if (debug)
        levels += "D";
    Log::setOptions(levels);
    Log::debug(*this, "DEBUG MODE");

    // From here on only this thread writes cfg (the title below), and no other thread reads it before the
    // window exists; the lock is taken for that write only, never across the loading below.
    frameTargetTime = cfg.get("frame.time", std::int32_t{30});

    auto storage = se::engine::Storage::init();
    // Set before the profile is chosen: if that throws, uninitalize still knows there is a storage
    // to close.
    storageInstalled = true;
    // A profile named in the settings wins over what the storage would load itself. savePrefs
    // writes the name in hex form, which is decoded here; a name typed in plainly fails the IsFN
    // test and is taken as it stands.
    if (const auto profile = cfg.get("profile")) {
        storage->setProfile(se::engine::Storage::IsFN(*profile) ? se::engine::Storage::fromHEX(*profile) : *profile);
    } else {
        storage->load();
    }

    lumo::engine::DataManager::Init(std::make_shared<se::engine::DataManager>());
    se::engine::FontManager::Install();

    width = cfg.get("w", std::int32_t{800});
    height = cfg.get("h", std::int32_t{600});
    lumo::engine::ScreenManager::setScreenSize(width, height);

    auto self = std::static_pointer_cast<Application>(shared_from_this());
    se::engine::CursorManager::Init(std::static_pointer_cast<se::engine::CursorHost>(self));
    // savePrefs stores this as "true" or "false". With nothing stored, the current value of
    // wndCursorOn is passed on unchanged.
    const auto cursorsStored = lumo::engine::Storage::get("cursors", "on");
    lumo::engine::CursorManager::getInstance()->setCursors(
        cursorsStored ? util::Utf8::equalsIgnoreCase(*cursorsStored, "true") : wndCursorOn.load());

    se::engine::MediaPlayer::Initialize(cfg);

    locales = cfg.get("locales");
    lumo::engine::LocaleManager::Init(locales);

    // The title doubles as a key into the locale: an entry with a value replaces it in both cfg
    // and the member, while a missing entry or a null value leaves the configured text.
    const std::string name = cfg.get("title", "LUMO-App");
    title = name;
    if (const auto locale = lumo::engine::LocaleManager::locale()) {
        const auto found = locale->find(name);
        if (found && found->getValue()) {
            const std::string translated = *found->getValue();
            Log::debug(*this, "TRANSLATE : " + name + " --> " + translated);
            std::lock_guard guard(settingsLock);
            cfg.set("title", translated);
            title = translated;
        }
    }

    screens = lumo::engine::ScreenManager::getInstance();
    screens->setParent(self);

    const std::string loadingFile = cfg.get("loading", "screens/loading.xml");
    auto screen = shell.loading ? shell.loading(loadingFile) : std::make_shared<lumo::core::Loading>(loadingFile);
    screen->init(std::make_shared<lumo::engine::DataRes>());
    screen->init();
    screen->hide();
    // Started, so that its animations advance when the loader updates it; hidden, so nothing draws it yet.
    screen->start();
    // Must come before the thread starts, as must the assignment of screens above: loaderRun ends
    // for good as soon as it finds either of them null.
    setLoading(screen);
    startLoaderThread(priority(cfg, "loading.priority", 5));

    openFirstScreen();

    fullscreen = cfg.get("fullscreen", true);
    if (const auto cursor = cfg.get("cursor"))
        lumo::engine::CursorManager::SetDefaultCursor(lumo::engine::CursorManager::CreateCursor(cursor, ctx));
}

void Application::openFirstScreen()
{
    // Without a first screen the window would stay empty for ever: a failure here ends the run through the
    // normal shutdown, its message naming the setting and the file.
    const auto failure = [this](const std::string& what) {
        return lumo::core::IllegalStateException("first screen not made: " + what +
                                                 (settingsRead ? "" : " (config.ini could not be read)"));
    };
    startScreen = cfg.get("screen");
    if (!startScreen)
        throw failure("empty start screen, setting 'screen' not set");
    const auto splash = cfg.get("splash");
    // A screen file that cannot be read (missing, or its name leaves the data folder) would give an empty screen.
    const auto require = [&](const char* key, const std::string& file) {
        if (!lumo::engine::DataRes().getResource(file))
            throw failure("setting '" + std::string(key) + "' names the file '" + file + "', which cannot be read");
    };
    // A name ending in .xml, in lower case, is a screen file and is checked here; any other name
    // is passed to ScreenManager::Create as a screen class.
    if (endsWith(*startScreen, ".xml"))
        require("screen", *startScreen);
    // Checked only when the shell can make a splash screen. Otherwise the setting merely earns a
    // warning below and the start screen opens directly.
    if (splash && shell.splash)
        require("splash", *splash);

    // Declared outside the try so that the final message can tell two failures apart: null means
    // that no screen was made, non-null that the splash or the switch to it failed afterwards.
    std::shared_ptr<screen::Screen> start;
    try {
        if (endsWith(*startScreen, ".xml"))
            start = std::make_shared<screen::XMLScreen>(*startScreen);
        else
            start = lumo::engine::ScreenManager::Create(*startScreen); // logs why it cannot
        if (start) {
            // With a splash, the start screen is already built and is handed to the splash, which
            // is opened in its place.
            std::shared_ptr<screen::Screen> first = start;
            if (splash) {
                if (shell.splash)
                    first = shell.splash(*splash, start);
                else
                    Log::warning(*this, "no splash screen in this program: " + *splash);
            }
            screens->switchTo(first);
            return;
        }
    } catch (...) {
        lumo::core::Failure::log(*this, std::current_exception());
    }
    throw failure(start ? "'" + *startScreen + "' (setting 'screen') failed while it was built"
                        : "setting 'screen' names no screen: '" + *startScreen + "'");
}

// Reads a priority and rejects it instead of clamping: 0 or 11 throws with the key in the message.
// Both callers are on the path of main, so a bad value ends the run with that message.
std::int32_t Application::priority(const xml::Attributes& table, std::string_view key, std::int32_t fallback)
{
    const std::int32_t value = table.get(key, fallback);
    // Priorities are advisory on this system; the range is still the program's contract.
    if (value < 1 || value > 10)
        throw lumo::core::IllegalArgumentException(std::string(key) + " outside 1 to 10: " + std::to_string(value));
    return value;
}

void Application::initDisplay()
{
    // The event thread comes first because the display is constructed with a reference to it.
    events = std::make_unique<EventThread>(*this);
    events->start();
    display = std::make_unique<Display>(*this, *events);
    // Published only now: the event thread and the loader thread, already running, look the display up.
    displayNow.store(display.get());
    display->initDisplay();
}

void Application::createWindow()
{
    if (!displayView())
        return;
    displayView()->setFullscreen(fullscreen.load());
    displayView()->createWindow();
    // Read back after the window is made, so the flag holds what the display settled on, not just
    // what was asked for; the minimize, restore and save code all rely on it.
    fullscreen = displayView()->fullscreen();
}

void Application::closeWindow()
{
    // Reached from the end of the loop, from onClose and from shutdown, so one run may come here
    // several times, also when no display was ever made.
    if (displayView())
        displayView()->closeWindow();
}

// --- the frame loop ---

bool Application::displayable()
{
    return displayView() && displayView()->getWindow() != nullptr;
}

void Application::redraw()
{
    if (const auto s = surface())
        s->redraw(false);
}

std::shared_ptr<Screens> Application::surface() const
{
    // Null until the display is published and has a surface. Callers keep the returned pointer in
    // a local variable, so the surface they tested is the one they use.
    return displayView() ? displayView()->getScreens() : nullptr;
}

void Application::run()
{
    std::int32_t p;
    {
        std::lock_guard guard(settingsLock);
        p = priority(cfg, "app.priority", 5);
    }
    Log::note(*this, "START: priority=" + std::to_string(p));
    if (!screens)
        screens = lumo::engine::ScreenManager::getInstance();
    std::int64_t step = 0;
    while (screens && !screens->finished()) {
        // What the window's thread handed over runs here, between frames, also while the screens are paused.
        runHandlers();
        // A handler may just have ended the run, for example through onClose; testing again avoids
        // updating and drawing screens that are finished.
        if (screens->finished())
            break;
        frame(step);
    }
    closeWindow();
    Log::note(*this, "STOP");
}

void Application::runHandlers()
{
    // A drain ends at a failing handler and keeps the ones after it: the next drain runs those.
    while (!runStep([this] { queue.drain(); })) {}
}

// One turn of the loop. The step comes in as the length of the previous turn and goes out as the
// length of this one, sleep included; the first turn gets 0.
void Application::frame(std::int64_t& step)
{
    std::int64_t dt = 0;
    if (displayable()) {
        const std::int64_t t0 = clock.now();
        if (!screens->paused()) {
            const std::int64_t t1 = clock.now();
            if (const auto window = getWindow())
                window->updateMouse();
            // The screens are given an absolute time, whereas the cursor below is advanced by the
            // step.
            screens->updateTo(clock.now());
            // A shown cursor is advanced through the surface. When cursors are off or there is no
            // surface, the stored one is updated directly, so its animation does not stand still.
            const auto cursor = getCursor();
            const auto s = surface();
            if (s && wndCursorOn)
                s->updateCursor(step);
            else if (auto* updatable = cursor ? cursor->asUpdatable() : nullptr)
                updatable->update(step);
            if (dumpFPS)
                updT += clock.now() - t1;
            redraw();
        }
        dt = clock.now() - t0;
        if (const auto s = surface())
            s->addFDT(dt);
        if (dumpFPS) {
            fpsT += dt;
            ++fpsCnt;
            // The count is raised first, so a line is written after 101 frames and the sums then
            // start again from zero.
            if (fpsCnt > 100) {
                writeStatistics();
                fpsT = 0;
                updT = 0;
                fpsCnt = 0;
            }
        }
    }
    // Without a window, or while paused, dt is about 0 and the loop sleeps nearly the whole frame
    // time instead of spinning.
    const Pace next = pace(dt, frameTargetTime.load());
    clock.sleep(next.sleep);
    step = next.step;
}

void Application::writeStatistics()
{
    const auto s = surface();
    // Held as a double so that the divisions below keep their fractions: 250 ms over 101 frames is
    // about 2.48, not 2.
    const double n = fpsCnt;
    const double drawT = s ? s->dbgGetAVGDrawT(true) : 0.0;
    const double f = drawT + static_cast<double>(fpsT) / n;
    const double u = static_cast<double>(updT) / n;
    // Both averages can be 0 when frames take less than the clock's millisecond; the rate is then
    // given as 0 instead of dividing by zero.
    const double fps = f + u > 0.0 ? 1000.0 / (f + u) : 0.0;
    Log::note(*this, "SAVG fdt:" + cut2(s ? s->getAvgFDT() : 0.0F) + "ms AVG frame:" + cut2(f) +
                         "ms update:" + cut2(u) + "ms fps:" + cut2(fps));
}

// --- activation, close and shutdown ---

void Application::onActivate()
{
    Log::note(*this, "ACTIVATE");
    // onDeactivate takes the cursor from the surface but leaves it stored, so setting the stored
    // one again brings it back.
    setCursor(getCursor());
    if (screens)
        screens->resume();
    lumo::engine::MediaPlayer::Activate();
}

void Application::onDeactivate()
{
    if (screens)
        screens->pause();
    if (const auto s = surface())
        s->setCursor(nullptr);
    lumo::engine::MediaPlayer::Deactivate();
    Log::note(*this, "DEACTIVATE");
    // Needs both the wanted mode and the display's present state: a window, or a full screen
    // already left, is not iconified. A run that is ending is left alone too.
    if (screens && !screens->finished() && displayView() && fullscreen && displayView()->isFullScreen()) {
        Log::note(*this, "SUSPEND FS");
        displayView()->iconify();
    }
}

void Application::onMinimize()
{
    Log::note(*this, "MINIMIZE");
    // Only the display leaves full screen; the flag keeps its value, and onRestore reads it to
    // know that full screen must be resumed.
    if (displayView() && fullscreen)
        displayView()->suspendFullScreen();
}

void Application::onRestore()
{
    Log::note(*this, "RESTORE");
    if (displayView() && fullscreen)
        displayView()->resumeFullScreen();
}

void Application::onClose()
{
    Log::note(*this, "CLOSE");
    const auto confirm = getParam("onclose");
    if (confirm && screens) {
        // The player confirms or cancels on that screen; a screen that cannot be opened must not keep the
        // program from ending, so the close then ends the run.
        bool opened = false;
        try {
            // A null result still counts as handled if the switch itself finished the run: the
            // loop then ends and closes the window.
            opened = screens->switchTo(*confirm, true, true, false) != nullptr || screens->finished();
            if (!opened)
                Log::error(*this, "onclose screen not opened: " + *confirm);
        } catch (...) {
            lumo::core::Failure::log(*this, std::current_exception());
        }
        if (opened) {
            if (displayView())
                displayView()->toFront();
            return;
        }
    }
    // The run ends even when the window cannot be closed; the loop's end closes it again.
    runStep([this] { closeWindow(); });
    // This only marks the run as finished. The loop in run notices it at its next test and leaves,
    // and the shutdown follows from main.
    if (screens)
        screens->finish();
}

// With confirm set, this takes the same path as closing the window, including the onclose screen;
// without it the run ends unasked.
void Application::quit(bool confirm)
{
    if (confirm)
        onClose();
    else if (screens)
        screens->finish();
}

// Turns any exception into a log entry and a false result, so that a sequence of steps can go on
// after one of them fails.
bool Application::runStep(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        lumo::core::Failure::log(*this, std::current_exception());
        return false;
    }
}

bool Application::shutdown()
{
    // Each step runs whatever an earlier one did: the settings and the profile are what matters most.
    bool clean = true;
    // The screens are cleared while the media player and the storage still exist, since
    // uninitalize closes both. The &= operator matters as well: it always evaluates its right
    // side, where a short-circuiting && would skip every step after the first failure.
    if (screens)
        clean &= runStep([this] { screens->clear(); });
    clean &= uninitalize();
    clean &= runStep([this] { closeWindow(); });
    if (events)
        clean &= runStep([this] { events->stop(); });
    return clean;
}

bool Application::uninitalize()
{
    bool clean = true;
    // False when the start ended before there was a storage, as when another program holds the
    // user directory; savePrefs must not then overwrite that program's config.ini.
    if (storageInstalled) {
        clean &= runStep([] { se::engine::MediaPlayer::Uninitialize(); });
        // A settings file that cannot be written must not cost the player's progress.
        clean &= runStep([this] { savePrefs(); });
        // Closed after savePrefs, which still puts the cursor setting into the storage and asks it
        // for the profile.
        clean &= runStep([] {
            if (const auto storage = lumo::engine::Storage::getInstance())
                storage->close();
        });
    }
    clean &= runStep([this] { stopLoaderThread(); });
    return clean;
}

void Application::savePrefs()
{
    lumo::engine::Storage::set("cursors", "on", wndCursorOn ? "true" : "false");
    const auto storage = lumo::engine::Storage::getInstance();
    const auto profile = storage ? storage->getProfile() : std::nullopt;
    std::shared_ptr<xml::Attributes> copy;
    {
        std::lock_guard guard(settingsLock);
        // Without a profile the key is removed, so the next start lets the storage load its own
        // choice instead of returning to an old name.
        if (profile)
            usercfg.set("profile", se::engine::Storage::toHEX(*profile));
        else
            usercfg.remove("profile");
        usercfg.set("fullscreen", fullscreen.load());
        copy = usercfg.clone();
    }
    Log::note(*this, "PROFILE : save: " + se::engine::Storage::userDir() + "/config.ini");
    // Written outside the settings' lock; the storage writes one file at a time, whichever thread saves.
    if (!se::engine::Storage::save(*copy, "config.ini"))
        throw lumo::core::IOException("cannot write " + se::engine::Storage::userDir() + "/config.ini");
}

std::string Application::getLogFileName() const
{
    return se::engine::Storage::userDir() + "/log.txt";
}

// Starts an empty log for each run and returns null when the file cannot be opened. Errors in
// making the folder or removing the old file are ignored because the test of the stream decides.
// The user directory must have been set before.
std::shared_ptr<std::ostream> Application::getLogFileStream() const
{
    const std::string name = getLogFileName();
    std::error_code ignored;
    std::filesystem::create_directories(se::engine::Storage::userDir(), ignored);
    std::filesystem::remove(name, ignored);
    auto stream = std::make_shared<std::ofstream>(name, std::ios::out | std::ios::trunc);
    if (!*stream)
        return nullptr;
    return stream;
}

// --- the loader ---

std::shared_ptr<lumo::core::Loading> Application::getLoading() const
{
    // The copy made under the lock keeps the screen alive for the caller, even if stopLoaderThread
    // clears the member meanwhile.
    std::lock_guard hold(loadingLock);
    return loading;
}

void Application::setLoading(std::shared_ptr<lumo::core::Loading> screen)
{
    std::lock_guard hold(loadingLock);
    loading = std::move(screen);
}

void Application::startLoaderThread(std::int32_t)
{
    loader = std::thread([this] { loaderRun(); });
}

// Clearing the loading screen is the stop signal: the loader finds null at its next turn and
// leaves. The lock is released before the join, since the loader needs it in getLoading and would
// otherwise wait for ever. A thread cannot join itself, hence the comparison of ids.
void Application::stopLoaderThread()
{
    {
        std::lock_guard hold(loadingLock);
        loading = nullptr;
    }
    if (loader.joinable() && loader.get_id() != std::this_thread::get_id())
        loader.join();
}

void Application::loaderRun()
{
    Log::note(*this, "LOADER UPDATE START");
    std::int64_t step = 0;
    for (;;) {
        // Fetched anew each turn, as this is how a stop is noticed; the local pointer keeps the
        // screen valid until the turn ends.
        const auto screen = getLoading();
        if (!screen || !screens || screens->finished())
            break;
        std::int64_t dt = 0;
        // While the screen is hidden nothing is measured, so the thread just sleeps a full frame
        // and looks again.
        if (screen->visible()) {
            const std::int64_t t0 = clock.now();
            const auto s = surface();
            if (!screens->paused() && s) {
                // The window's thread paints the loading screen under the same lock.
                std::lock_guard hold(*screen->lock());
                screen->update(step);
                if (const auto window = getWindow())
                    window->updateMouse();
                // Tested again because the update takes time and stopLoader may have hidden the
                // screen in between.
                if (screen->visible())
                    s->redraw(false);
            }
            dt = clock.now() - t0;
        }
        const Pace next = pace(dt, frameTargetTime.load());
        clock.sleep(next.sleep);
        step = next.step;
    }
    Log::note(*this, "LOADER UPDATE STOPPED");
    const auto screen = getLoading();
    Log::debug(*this, "Loading : " + (screen ? screen->toString() : std::string("null")));
    Log::debug(*this, "Screens : " + (screens ? screens->toString() + " fin:" + (screens->finished() ? "true" : "false")
                                              : std::string("n/a")));
}

void Application::startLoader()
{
    const auto screen = getLoading();
    if (!screen)
        return;
    // Reset before the screen is shown, so that the full bar of an earlier load does not flash up.
    screen->setProgress(0.0F);
    screen->show();
    if (const auto s = surface()) {
        // The surface receives the screen together with its lock, the same one that loaderRun
        // holds while updating.
        s->setVobj(Host::Loading{screen, screen->lock()});
        s->redraw(false);
    }
    // Lies outside the range of progress, so even a first report of 0 differs by 1 and is drawn at
    // once.
    lastProgress = -1.0F;
}

void Application::setLoadProgress(float p)
{
    const auto screen = getLoading();
    if (!screen || !screen->visible())
        return;
    screen->setProgress(p);
    // A jump from 0.20 to 0.30 redraws and waits 3 ms, while a step from 0.20 to 0.22 does
    // neither, so a build that reports often is not slowed by each call.
    if (std::fabs(p - lastProgress.load()) > 0.05F) {
        // Lets the loader and the window's thread show the new state; before the first window nothing is shown,
        // so the build does not wait.
        if (const auto s = surface()) {
            s->redraw(false);
            clock.sleep(3);
        }
    }
    lastProgress = p;
}

void Application::stopLoader()
{
    const auto screen = getLoading();
    if (screen) {
        screen->setProgress(1.0F);
        // The full bar stays on the screen for a moment, when there is a screen to show it.
        if (const auto s = surface()) {
            s->redraw(false);
            clock.sleep(60);
        }
        screen->hide();
    }
    if (const auto s = surface()) {
        // An empty pair takes the loading screen off the surface, and the redraw then shows the
        // screens beneath.
        s->setVobj(Host::Loading{});
        s->redraw(false);
    }
    lastProgress = -1.0F;
}

// Gives the screen and its lock as one value, or an empty pair when there is none or it is hidden,
// so the caller has a single thing to test.
Host::Loading Application::visibleLoading()
{
    const auto screen = getLoading();
    if (!screen || !screen->visible())
        return {};
    return {screen, screen->lock()};
}

// --- host services ---

bool Application::activate(const std::shared_ptr<ivo::VOEditBox>& box)
{
    const auto s = surface();
    return s && s->edit(box);
}

bool Application::deactivate(const std::shared_ptr<ivo::VOEditBox>& box, bool commit, bool fire)
{
    const auto s = surface();
    const auto entry = s ? s->getEdit() : nullptr;
    // The open entry may belong to another box; a request from a box it does not serve must not
    // close it, and gets false.
    if (!entry || !entry->serves(box))
        return false;
    return entry->deactivate(commit, fire);
}

std::optional<std::string> Application::getParam(std::string_view key)
{
    std::lock_guard guard(settingsLock);
    return cfg.get(key);
}

std::string Application::getVersion()
{
    std::lock_guard guard(settingsLock);
    return cfg.get("version", "1.0.0");
}

bool Application::isDebug()
{
    std::lock_guard guard(settingsLock);
    return cfg.get("debug", false);
}

bool Application::isFullScreen()
{
    return displayView() && displayView()->isFullScreen();
}

bool Application::isFullScreenSupported()
{
    return displayView() && displayView()->isFullScreenSupported();
}

bool Application::isSwitchScreenModeSupported()
{
    // Switching has to work in both directions, so a display with only one of the two modes does
    // not offer it.
    return isFullScreenSupported() && isWindowModeSupported();
}

bool Application::isWindowModeSupported()
{
    return displayView() && displayView()->isWindowModeSupported();
}

void Application::openURL(std::string_view address)
{
    // Only web addresses reach the desktop: a data file must not make the program open local files or run
    // other schemes' handlers.
    const std::string text(address);
    if (!(text.starts_with("http://") || text.starts_with("https://")) ||
        text.find_first_of(" \t\r\n\"'") != std::string::npos) {
        Log::error(*this, "malformed address: " + text);
        return;
    }
    // SDL returns 0 on success and needs a terminated string, which a string_view does not
    // promise; the copy above provides one.
    if (SDL_OpenURL(text.c_str()) != 0)
        Log::error(*this, std::string("cannot open ") + text + " : " + SDL_GetError());
}

void Application::save()
{
    if (const auto storage = lumo::engine::Storage::getInstance())
        storage->save();
    // A failed write throws, and here the exception reaches the caller; at shutdown runStep
    // catches it instead.
    savePrefs();
}

void Application::setFullScreen(bool on)
{
    if (!displayView())
        return;
    displayView()->setFullScreen(on);
    // The display may not grant the request, so the flag takes its answer and savePrefs stores
    // that.
    fullscreen = displayView()->fullscreen();
}

void Application::switchFullScreenMode()
{
    // Toggles from the display's actual state, not from the stored flag, which can still say full
    // screen while it is suspended.
    setFullScreen(!isFullScreen());
}

std::shared_ptr<Window> Application::getWindow()
{
    return displayView() ? displayView()->getWindow() : nullptr;
}

std::shared_ptr<lumo::core::Image> Application::getImage(std::string_view name)
{
    return ctx->getImage(std::string(name));
}

std::shared_ptr<vo::VObject> Application::getCursor()
{
    std::lock_guard guard(cursorLock);
    return wndCursor;
}

void Application::setCursor(const std::shared_ptr<vo::VObject>& cursor)
{
    {
        // Covers only the stored pointer and is released before the surface is called, so the lock
        // is not held during foreign code.
        std::lock_guard guard(cursorLock);
        wndCursor = cursor;
    }
    // With cursors off the surface gets null, but the chosen cursor stays stored for when they are
    // switched on again.
    if (const auto s = surface())
        s->setCursor(wndCursorOn ? cursor : nullptr);
}

void Application::setCursors(bool on)
{
    // The flag must change first, because setCursor reads it to decide whether the stored cursor
    // is shown or withheld.
    wndCursorOn = on;
    setCursor(getCursor());
}

} // namespace lumo::se::app
