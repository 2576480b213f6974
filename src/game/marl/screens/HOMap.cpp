/*
 * Turns the stored progress of an episode into a screen of location buttons. init writes the
 * episode's state, lets XMLScreen build the tree, fits the buttons to the HOI1 nodes and then
 * saves. dispatch sees raw input first and filters it, while process acts on engine events by
 * their id. The debug key handler changes the progress and ends in load, which replaces the map,
 * so the change shows through a new init.
 */
#include "game/marl/screens/HOMap.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Hover.h"
#include "game/marl/screens/Menu.h"

#include "lumo/core/Application.h"
#include "lumo/core/Log.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/ivo/Interactive.h"
#include "lumo/media/Media.h"
#include "lumo/util/Numeric.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VOContainer.h"
#include "lumo/vo/VObject.h"
#include "lumo/xml/Attributes.h"

#include <algorithm>

namespace game::marl::screens {

namespace {

using game::ho::game::HOI1;
using lumo::core::Log;
using lumo::game::stats::Stats;
using lumo::util::Numeric;

} // namespace

HOMap::HOMap() : HOMap(FILE) {}

HOMap::HOMap(std::string file) : XMLScreen(std::move(file)) {}

void HOMap::init()
{
    if (const std::shared_ptr<Stats> episode = HOI1::episode()) {
        episode->get("loc")->set(-1.0f);
        episode->save(false);
    }
    pressSeen = false;
    XMLScreen::init();
    initButtons();
    // Cleared first, so that a repeated init keeps no old sound when a parameter is missing; play
    // takes null as silence.
    sndClick = nullptr;
    sndHover = nullptr;
    if (const auto sounds = player(); sounds && params()) {
        if (const auto name = params()->get("sound.btnClick"))
            sndClick = sounds->getSound(*name);
        if (const auto name = params()->get("sound.btnHover"))
            sndHover = sounds->getSound(*name);
    }
    savePoint();
}

void HOMap::savePoint()
{
    const auto app = lumo::engine::Application::getInstance();
    if (!app || app->isDebug())
        return;
    // The tree goes into the profile before the host writes the profile out; the other way round
    // the latest progress would be left out.
    if (const std::shared_ptr<Stats> game = HOI1::game())
        game->save(true);
    app->save();
}

void HOMap::initButtons()
{
    const std::int32_t levels = params() ? params()->get("levels", std::int32_t{0}) : 0;
    const std::shared_ptr<Stats> episode = HOI1::episode();
    const std::shared_ptr<Stats> task = HOI1::task();
    // With levels 3, the buttons mission.1 to mission.3 are matched with mis.1 to mis.3; a number
    // without a button is skipped.
    for (std::int32_t i = 1; i <= levels; ++i) {
        const std::string mission = "mis." + std::to_string(i);
        const std::shared_ptr<lumo::vo::VObject> button = getByName("mission." + std::to_string(i));
        if (!button)
            continue;
        auto* interactive = dynamic_cast<lumo::ivo::Interactive*>(button.get());
        // The opened mark must be exactly 1, but any positive completed value counts:
        // HOPlay::close adds 1 when nothing usable is left, so 2 blocks the location just as 1
        // does. Missing values read 0.
        const bool opened = episode && episode->get(mission + ".new", 0.0f) == 1.0f;
        const bool completed = task && task->get(mission + ".completed", 0.0f) > 0.0f;
        if (opened) {
            if (interactive != nullptr)
                interactive->setEnabled(!completed);
            continue;
        }
        // Disabled first, so a button whose parent is no container stays in place but cannot be
        // used.
        if (interactive != nullptr)
            interactive->setEnabled(false);
        if (auto* container = dynamic_cast<lumo::vo::VOContainer*>(button->getParent()))
            container->remove(button);
    }
}

void HOMap::start()
{
    XMLScreen::start();
    const auto sounds = player();
    const std::optional<std::string> music = params() ? params()->get("music.Menu") : std::nullopt;
    if (sounds && music)
        sounds->playTrack(sounds->addTrack(*music));
}

bool HOMap::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    if (event && event->isKeyEvent() && event->getID() == lumo::event::KeyEvent::KEY_PRESSED && visible() &&
        enabled() && !closed()) {
        const std::int32_t code = static_cast<const lumo::event::KeyEvent&>(*event).getKeyCode();
        if (code == lumo::event::VK_ESCAPE || code == lumo::event::VK_BACK_SPACE) {
            event->consume();
            toMenu();
            return true;
        }
    }
    if (event && event->isMouseEvent()) {
        if (event->getID() == lumo::event::MouseEvent::MOUSE_PRESSED) {
            // Stays set until the next init: of release, press, release, the first ends here and
            // the other two go on to XMLScreen.
            pressSeen = true;
        } else if (event->getID() == lumo::event::MouseEvent::MOUSE_RELEASED && !pressSeen) {
            event->consume();
            return true;
        }
    }
    return XMLScreen::dispatch(event);
}

bool HOMap::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return XMLScreen::process(event);
    const std::int32_t id = event->getID();
    // The fixed ids are tested before the range below: 1001 also satisfies id >= 1 and would
    // otherwise be opened as a location.
    if (id == EVENT_TO_MENU) {
        toMenu();
        return true;
    }
    if (id == EVENT_HOVER) {
        if (Hover::onto(*event))
            play(sndHover);
        return true;
    }
    if (id >= 1) {
        play(sndClick);
        closeAll();
        lumo::engine::ScreenManager::SwitchTo(Menu::CreatePlay(id), false, false, true);
        return true;
    }
    return XMLScreen::process(event);
}

bool HOMap::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    if (!event || event->getID() != lumo::event::KeyEvent::KEY_RELEASED || !Game::debugKeys())
        return false;
    Log::debug(this, "DEBUG : " + event->toString());

    const std::shared_ptr<Stats> game = HOI1::game();
    // Read before any key acts, so S, r and R reopen the episode and task that were current when
    // the key was released. A missing or 0 episode becomes 1, and without an episode node the task
    // is 0.
    std::int32_t ep = game ? std::max(1, Numeric::toInt(game->get("episode", 0.0f))) : 1;
    std::int32_t t = game && HOI1::episode() ? std::max(0, Numeric::toInt(game->get("task", 0.0f))) : 0;
    switch (event->getKeyChar()) {
    case u'd':
    case u'D':
        if (game)
            game->dump(event->getKeyChar() == u'D', false);
        return false;
    case u'e':
        // At the limit the value stays, min(16, 15) giving 15, yet load still runs and rebuilds
        // the map.
        ep = std::min(ep + 1, MAX_EPISODE);
        break;
    case u'E':
        ep = std::max(ep - 1, 1);
        break;
    case u't':
        t = std::min(t + 1, MAX_TASK);
        break;
    case u'T':
        t = std::max(t - 1, 0);
        break;
    case u's':
        Log::debug(this, "SAVE HOI");
        if (game)
            game->save(true);
        if (const auto storage = lumo::engine::Storage::getInstance())
            storage->save();
        return false;
    case u'S':
        Log::debug(this, "RELOAD HOI");
        HOI1::reload();
        break;
    case u'r':
        if (const std::shared_ptr<Stats> task = HOI1::task())
            task->erase(true);
        HOI1::reload();
        break;
    case u'R':
        if (const std::shared_ptr<Stats> episode = HOI1::episode())
            episode->reload(true);
        if (const std::shared_ptr<Stats> bag = HOI1::bag())
            bag->reload(true);
        break;
    default:
        return false;
    }
    load(ep, t);
    return false;
}

void HOMap::load(std::int32_t ep, std::int32_t t)
{
    // Both are loaded before the new map exists, because its init reads their nodes to set up the
    // buttons. Being static, load touches no member once the screens are cleared.
    HOI1::loadEpisode(ep, false);
    HOI1::loadTask(t, false);
    lumo::engine::ScreenManager::getInstance()->clear();
    lumo::engine::ScreenManager::SwitchTo(std::make_shared<HOMap>(), false, false, true);
}

// Saves nothing itself: the map has passed its save point in init, and HOMenu calls savePoint
// first.
void HOMap::toMenu()
{
    lumo::engine::ScreenManager::getInstance()->clear();
    lumo::engine::ScreenManager::SwitchTo(std::make_shared<Menu>(), false, false, true);
}

void HOMap::play(const std::shared_ptr<lumo::media::Media>& sound)
{
    if (sound) {
        sound->rewind(); // a sound that has played once starts again only from its beginning
        sound->start();
    }
}

} // namespace game::marl::screens
