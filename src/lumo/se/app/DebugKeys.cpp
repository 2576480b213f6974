/*
 * Maps debug key presses, seen on the event thread, to actions that run later on the main thread.
 * process only picks the action and posts it through onMain, so it returns before the action has
 * run. The locale actions share the helpers that read the configured list and load a locale's
 * files, and both compare ids without regard to letter case. The class keeps no state of its own:
 * the top screen and the current locale are looked up when an action runs, not when the key is
 * pressed.
 */
#include "lumo/se/app/DebugKeys.h"

#include "lumo/core/Failure.h"
#include "lumo/core/Log.h"
#include "lumo/core/RuntimeException.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/locale/Locale.h"
#include "lumo/screen/Screen.h"
#include "lumo/se/app/Host.h"
#include "lumo/se/app/MainQueue.h"
#include "lumo/se/app/Screens.h"
#include "lumo/util/StringUtil.h"
#include "lumo/util/Utf8.h"

#include <string>
#include <utility>

namespace lumo::se::app {

namespace {

// Runs the action on the main thread; a failure there is logged and ends that action only.
void onMain(Host& host, std::function<void()> action)
{
    // The action is moved into the posted closure because onMain has returned by the time it runs.
    // The catch sits inside the closure, so it covers the action itself and not the posting.
    host.mainQueue().post([action = std::move(action)] {
        try {
            action();
        } catch (const std::exception&) {
            lumo::core::Failure::log(std::current_exception());
        }
    });
}

std::string idOf(const std::shared_ptr<locale::Locale>& locale)
{
    return locale && locale->getId() ? *locale->getId() : std::string("null");
}

std::vector<std::string> configuredLocales()
{
    return util::StringUtil::split(engine::LocaleManager::getXmlLocales().value_or(std::string()), " ");
}

// Reads the locale files of id from the locale folder (also when it is loaded already); the locale read, or
// none after the manager's warning.
std::shared_ptr<locale::Locale> loadLocale(const std::string& id)
{
    const auto loaded = engine::LocaleManager::load(engine::LocaleManager::LOCALE_FOLDER, id, nullptr);
    if (!loaded)
        return nullptr;
    // The lookup uses the id that load returned, which need not be spelled like the one asked for.
    return engine::LocaleManager::get(*loaded);
}

} // namespace

// The queued actions for 0 and Q hold plain pointers to host and screens, so both objects must
// outlive whatever is still in the main queue.
bool DebugKeys::process(Host& host, Screens& screens, const event::KeyEvent& key)
{
    const std::int32_t code = key.getKeyCode();
    if (host.debugMode() && key.getID() == event::KeyEvent::KEY_PRESSED) {
        switch (code) {
        case event::VK_0: {
            Host* owner = &host;
            onMain(host, [owner] { owner->toggleDumpFPS(); });
            break;
        }
        case event::VK_Q: {
            Screens* surface = &screens;
            onMain(host, [surface] { surface->addFDT(1000); });
            break;
        }
        case event::VK_T:
            onMain(host, nextTrack);
            break;
        case event::VK_F5:
            onMain(host, reloadTopScreen);
            break;
        case event::VK_F10:
            onMain(host, compareLocales);
            break;
        case event::VK_F11:
            onMain(host, switchLocale);
            break;
        default:
            break;
        }
    }
    // This lies outside the debug check, so F10 is withheld from the window system in normal mode
    // too, and on release as well as on press.
    return code == event::VK_F10;
}

void DebugKeys::reloadTopScreen()
{
    const auto top = engine::ScreenManager::getInstance()->top();
    if (!top)
        return;
    // A full cycle on the same screen object: it is stopped before its content is cleared, and
    // built again before it starts.
    top->stop();
    top->clear();
    top->init();
    top->start();
}

void DebugKeys::nextTrack()
{
    const auto top = engine::ScreenManager::getInstance()->top();
    if (!top)
        return;
    if (const auto player = top->player())
        player->nextTrack();
}

void DebugKeys::compareLocales()
{
    const auto current = engine::LocaleManager::locale();
    const std::string currentId = idOf(current);
    for (const auto& id : configuredLocales()) {
        if (util::Utf8::equalsIgnoreCase(id, currentId))
            continue;
        // With no current locale the files of each configured id are still read, which brings up
        // the manager's warnings, but nothing is compared.
        const auto other = loadLocale(id);
        if (other && current)
            engine::LocaleManager::dumpCompare(current, other);
    }
}

std::string DebugKeys::nextLocale(const std::vector<std::string>& ids, std::string_view current)
{
    // The loop stops one short of the end, so ids[i + 1] always exists and a match on the last id
    // falls through to the front. With "en de fr", "DE" gives "fr" and "fr" gives "en". Writing i
    // + 1 < size() also keeps an empty list from wrapping around below zero.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        if (util::Utf8::equalsIgnoreCase(ids[i], current))
            return ids[i + 1];
    }
    return ids.empty() ? std::string() : ids.front();
}

void DebugKeys::switchLocale()
{
    const std::string currentId = idOf(engine::LocaleManager::locale());
    const auto ids = configuredLocales();
    lumo::core::Log::debug("LOCALE SWITCH : " + currentId + " -> " +
                           engine::LocaleManager::getXmlLocales().value_or(std::string("null")));
    if (ids.empty())
        return;
    const std::string next = nextLocale(ids, currentId);
    lumo::core::Log::debug("LOCALE NEXT : " + next);
    // A locale already loaded is used as it is; files are read only when the first lookup finds
    // none. If the second lookup fails too, the current locale stays.
    auto target = engine::LocaleManager::get(next);
    if (!target) {
        loadLocale(next);
        target = engine::LocaleManager::get(next);
    }
    if (target)
        engine::LocaleManager::setLocale(target, true);
}

} // namespace lumo::se::app
