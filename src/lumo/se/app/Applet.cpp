/*
 * Runs the engine inside a page: init reads the page's parameters, sets up the engine's managers
 * and switches to the first screen, then start enters a loop that does not return until the screen
 * manager is finished or the page goes inactive. Each turn updates the current state, redraws an
 * offscreen image when needed and copies it to the page. Turns, paint and page events all take the
 * screen manager's lock, so they exclude one another. When the loop ends, the page is sent to its
 * quit address.
 */
#include "lumo/se/app/Applet.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/Render.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/DataManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/Screen.h"
#include "lumo/se/app/AppletClock.h"
#include "lumo/se/app/Page.h"
#include "lumo/se/app/PageAddress.h"
#include "lumo/se/app/PageEvent.h"
#include "lumo/se/core/Image.h"
#include "lumo/se/core/RenderImage.h"
#include "lumo/se/engine/DataManager.h"
#include "lumo/se/engine/FontManager.h"
#include "lumo/se/engine/Storage.h"
#include "lumo/se/screen/Loading.h"

#include <exception>
#include <mutex>
#include <utility>

namespace lumo::se::app {

using lumo::core::Log;

namespace {

// A turn of the loop lasts 33 ms; a longer one is followed by a 10 ms rest.
constexpr std::int64_t TURN_MS = 33;
constexpr std::int64_t LONG_TURN_MS = 32;
constexpr std::int64_t REST_MS = 10;

} // namespace

Applet::Applet(Page& page, AppletClock& clock, PlayerFactory makePlayer)
    : page(page), clock(clock), makePlayer(std::move(makePlayer))
{}

// The loading display is still null when init was never called or failed before making it.
Applet::~Applet()
{
    if (loading)
        loading->stop();
}

// A failure is logged and goes no further, so the page can still call start; what initialize had
// set up before the failure stays.
void Applet::init()
{
    try {
        initialize();
    } catch (const std::exception&) {
        lumo::core::Failure::log(*this, std::current_exception());
    }
}

// The applet must already be owned by a shared_ptr, since shared_from_this is handed to the
// engine; the constructor could not do this work.
void Applet::initialize()
{
    width = page.getWidth();
    height = page.getHeight();
    startScreen = page.getParameter("screen");
    locales = page.getParameter("locales");
    quitPage = page.getParameter("quit");
    page.enableEvents();

    // The engine reaches the loader operations through its host application.
    lumo::engine::Application::Init(std::dynamic_pointer_cast<Applet>(shared_from_this()));
    se::engine::Storage::init();
    lumo::engine::DataManager::Init(std::make_shared<se::engine::DataManager>());
    // Text objects look their font files up in "fonts", as on the desktop.
    se::engine::FontManager::Install();

    lumo::engine::ScreenManager::setScreenSize(width, height);
    screens = lumo::engine::ScreenManager::getInstance();
    screens->setParent(shared_from_this());
    screens->reset();

    // Both the maker and its result may be empty; then no media player is installed.
    if (makePlayer) {
        if (auto player = makePlayer())
            lumo::engine::MediaPlayer::Init(std::move(player));
    }
    if (locales)
        lumo::engine::LocaleManager::Init(locales);

    // Made before the first screen, since progress and loader calls from the engine do nothing
    // while this is null.
    loading = std::make_shared<screen::Loading>(page.getGraphics(), width, height);

    if (!startScreen) {
        Log::error(*this, "empty start screen");
        return;
    }
    if (auto first = lumo::engine::ScreenManager::Create(*startScreen))
        screens->switchTo(first);
}

void Applet::start()
{
    run();
}

void Applet::stop()
{
    quit();
}

void Applet::destroy()
{
    quit();
}

void Applet::log(std::string_view) {}

// The loop tests finished() only between turns, so a turn under way is completed first.
void Applet::quit()
{
    (screens ? screens : lumo::engine::ScreenManager::getInstance())->finish();
    Log::note(*this, "quit");
}

void Applet::run()
{
    if (!screens)
        screens = lumo::engine::ScreenManager::getInstance();
    offscreen = se::core::RenderImage::CreateImage(width, height);
    render = offscreen->getRender();
    std::int64_t previous = clock.now();
    while (!screens->finished() && page.isActive()) {
        const std::int64_t t0 = clock.now();
        // No turn runs while the loader is on, but the clock reading still moves on below. After
        // two seconds of skipped passes the next turn gets roughly one pass as its dt, not 2000
        // ms.
        if (!loading || !loading->started())
            turn(t0 - previous);
        previous = t0;
        const std::int64_t took = clock.now() - t0;
        // A pass of 20 ms sleeps 13 and one of 32 sleeps 1; from 33 on the rest is 10, so the
        // sleep is never zero or negative.
        clock.sleep(took > LONG_TURN_MS ? REST_MS : TURN_MS - took);
        clock.yield();
    }
    Log::note(*this, "finished");
    leave();
}

void Applet::turn(std::int64_t dt)
{
    std::lock_guard guard(screens->lock());
    screens->update(dt);
    // The image keeps its content between turns, so an unchanged screen costs only the copy to the
    // page.
    if (screens->invalidated()) {
        screens->show(*render);
        screens->validate();
    }
    page.getGraphics().drawImage(*offscreen, 0, 0);
}

// A missing or malformed quit address is logged and the page stays where it is.
void Applet::leave()
{
    if (!quitPage) {
        Log::error(*this, "no quit page");
        return;
    }
    const auto address = PageAddress::resolve(page.getDocumentBase(), *quitPage);
    if (!address) {
        Log::error(*this, "malformed quit page address: " + *quitPage);
        return;
    }
    page.showDocument(*address, "_self");
}

// Draws into the offscreen image, not onto the page: the next turn copies it there. Before run has
// made the image there is nothing to draw into.
void Applet::paint()
{
    if (!render)
        return;
    const auto manager = screens ? screens : lumo::engine::ScreenManager::getInstance();
    std::lock_guard guard(manager->lock());
    manager->show(*render);
}

// Holding the lock keeps an event from changing screens in the middle of a turn.
void Applet::processEvent(const PageEvent& event)
{
    const auto manager = screens ? screens : lumo::engine::ScreenManager::getInstance();
    std::lock_guard guard(manager->lock());
    try {
        switch (event.kind) {
        case PageEvent::Kind::WINDOW:
            if (event.id == PageEvent::WINDOW_CLOSING)
                manager->finish();
            break;
        case PageEvent::Kind::MOUSE:
            // At the component's own coordinates, passed on at once: moves are not merged.
            manager->dispatch(std::make_shared<event::MouseEvent>(shared_from_this(), event.id, event.when,
                                                                  event.modifiers, event.x, event.y, event.clickCount,
                                                                  event.button));
            break;
        case PageEvent::Kind::KEY:
            manager->dispatch(std::make_shared<event::KeyEvent>(shared_from_this(), event.id, event.when,
                                                                event.modifiers, event.keyCode, event.keyChar,
                                                                event.keyLocation));
            break;
        case PageEvent::Kind::FOCUS:
            break;
        }
    } catch (const lumo::core::RuntimeException& failure) {
        // A key event the engine cannot represent, from the page: dropped.
        Log::error(*this, failure);
    }
}

// --- the engine's host operations ---

void Applet::setLoadProgress(float fraction)
{
    if (loading)
        loading->setProgress(fraction);
}

void Applet::startLoader()
{
    if (loading)
        loading->start();
}

void Applet::stopLoader()
{
    if (loading)
        loading->stop();
}

bool Applet::activate(const std::shared_ptr<ivo::VOEditBox>&)
{
    return false;
}

bool Applet::deactivate(const std::shared_ptr<ivo::VOEditBox>&, bool, bool)
{
    return false;
}

// No name is found through this call; init reads "screen", "locales" and "quit" from the page
// itself.
std::optional<std::string> Applet::getParam(std::string_view)
{
    return std::nullopt;
}

std::string Applet::getVersion()
{
    return "1.0.0";
}

void Applet::openURL(std::string_view) {}

void Applet::setFullScreen(bool) {}

} // namespace lumo::se::app
