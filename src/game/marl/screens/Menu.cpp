/*
 * Runs the main menu: it loads the layered background and sounds, makes sure a player is current,
 * and turns button events into screens opened above it or a switch into the game. Mouse moves only
 * record a target position; each update eases a smoothed pointer towards it and places the layers
 * from that. Focus events fade the buttons and refresh the player's name. The layers, their
 * starting positions and the count of "im" layers are filled together in init and emptied together
 * in clear.
 */
#include "game/marl/screens/Menu.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Credits.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOPlay.h"
#include "game/marl/screens/Help.h"
#include "game/marl/screens/Hover.h"
#include "game/marl/screens/Options.h"
#include "game/marl/screens/Profile.h"

#include "lumo/core/Application.h"
#include "lumo/core/Log.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/FocusEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/media/Media.h"
#include "lumo/util/Numeric.h"
#include "lumo/vo/VOString.h"
#include "lumo/vo/VObject.h"
#include "lumo/vo/effect/Enabler.h"
#include "lumo/vo/effect/Fade.h"
#include "lumo/xml/Attributes.h"

#include <cmath>
#include <string>

namespace game::marl::screens {

namespace {

using game::ho::game::HOI1;
using lumo::core::Log;

constexpr std::int32_t IM_LAYERS = 6;
constexpr std::int32_t CLIP_LAYERS = 4;
// A layer whose z equals its base stands still; the further its z is above the base, the more it
// shifts against the pointer.
constexpr std::int32_t IM_BASE = 2;
constexpr std::int32_t CLIP_BASE = 3;
constexpr float DEPTH_FACTOR = 0.3f;
constexpr float X_DIVISOR = 50.0f;
constexpr float Y_DIVISOR = 40.0f;

// Rounded to the nearest pixel, halves up, on both sides of 0.
std::int32_t nearest(float v)
{
    // Flooring after adding a half treats negative values like positive ones: -2.6 gives -3 and
    // -2.5 gives -2.
    return lumo::util::Numeric::toInt(std::floor(v + 0.5f));
}

} // namespace

Menu::Menu() = default;

std::shared_ptr<HOPlay> Menu::CreatePlay(std::int32_t loc)
{
    return std::make_shared<HOPlay>(loc, HOI1::getEpisode());
}

// Looks for a menu among the manager's screens first, so that a second one isn't created while one
// is still there.
void Menu::BackToMenu(lumo::screen::Screen& from)
{
    const auto manager = lumo::engine::ScreenManager::getInstance();
    if (manager->finished())
        return; // the program is ending: nothing to come back to
    if (manager->findScreenByClass<Menu>()) {
        manager->backTo<Menu>();
        if (const auto top = manager->top()) {
            if (const auto buttons = top->getByName("menu-graphics"))
                buttons->setVisible(true);
        }
        return;
    }
    from.switchTo(std::make_shared<Menu>(), false);
}

void Menu::init()
{
    MenuScreen::init();
    if (const auto cursors = lumo::engine::CursorManager::getInstance())
        cursors->setCursors(true);
    load(FILE);

    // Emptied first so that a repeated init doesn't add the layers twice.
    wallImg.clear();
    wallImgPos.clear();
    imLayers = 0;
    const auto addLayer = [this](const std::string& name) {
        const std::shared_ptr<lumo::vo::VObject> layer = getByName(name);
        if (!layer) {
            Log::warning(this, "no background layer '" + name + "'");
            return false;
        }
        // Both lists grow together, so index i means the same layer in each. The position is the
        // one from the loaded file, kept because parallax overwrites the layer's own.
        wallImg.push_back(layer);
        wallImgPos.emplace_back(layer->x, layer->y, layer->z);
        return true;
    };
    // The "im" layers must go in before the "clip" ones, as parallax tells them apart by index
    // alone. Only layers found are counted: if one "im" is missing, imLayers is 5 and index 5 is
    // rightly the first "clip".
    for (std::int32_t i = 0; i < IM_LAYERS; ++i) {
        if (addLayer("im" + std::to_string(i)))
            ++imLayers;
    }
    for (std::int32_t i = 0; i < CLIP_LAYERS; ++i)
        addLayer("clip" + std::to_string(i));

    // Stays null when the parameter or the player is missing; click and the hover case then play
    // nothing.
    sndClick = nullptr;
    sndHover = nullptr;
    if (const auto sounds = player(); sounds && params()) {
        if (const auto name = params()->get("sound.btnClick"))
            sndClick = sounds->getSound(*name);
        if (const auto name = params()->get("sound.btnHover"))
            sndHover = sounds->getSound(*name);
    }
}

void Menu::start()
{
    MenuScreen::start();
    // Only when no player is current: with none saved, the screen for adding one opens above the
    // menu; otherwise the first in the list becomes current.
    if (const auto storage = lumo::engine::Storage::getInstance(); storage && !storage->getProfile()) {
        const std::vector<std::string> profiles = storage->getProfiles();
        if (profiles.empty()) {
            openAbove(std::make_shared<AddProfile>(profiles));
        } else {
            // The trees still hold whichever player was current before; the new one's must replace them before
            // anything saves.
            storage->setProfile(profiles.front());
            HOI1::reload();
        }
    }
    const auto sounds = player();
    const std::optional<std::string> music = params() ? params()->get("music.Menu") : std::nullopt;
    if (sounds && music)
        sounds->playTrack(sounds->addTrack(*music));
}

void Menu::clear()
{
    wallImg.clear();
    wallImgPos.clear();
    imLayers = 0;
    mFader = nullptr;
    MenuScreen::clear();
}

bool Menu::update(std::int64_t dt)
{
    const bool result = MenuScreen::update(dt);
    parallax();
    return result;
}

void Menu::parallax()
{
    // Each update covers half of the remaining way, whatever dt is: from 0 towards 100 the pointer
    // goes to 50, then 75. Until the first mouse move the target is 0, 0.
    mx = lumo::util::Numeric::toInt(static_cast<float>(newx + mx) * 0.5f);
    my = lumo::util::Numeric::toInt(static_cast<float>(newy + my) * 0.5f);
    // The centre in whole pixels: an odd size's half is cut.
    const std::int32_t halfW = lumo::engine::ScreenManager::getScreenWidth() / 2;
    const std::int32_t halfH = lumo::engine::ScreenManager::getScreenHeight() / 2;
    const float fx = static_cast<float>(mx - halfW) / X_DIVISOR;
    const float fy = static_cast<float>(my - halfH) / Y_DIVISOR;
    for (std::size_t i = 0; i < wallImg.size(); ++i) {
        const lumo::vo::ZPoint& start = wallImgPos[i];
        const std::int32_t base = i < imLayers ? IM_BASE : CLIP_BASE;
        // With a screen 1024 wide and the pointer at its right edge, fx is 512 / 50 = 10.24. An
        // "im" layer with z = 7 has d = 5 * 0.3 = 1.5, so it moves about 15 pixels to the left of
        // its start.
        const float d = static_cast<float>(start.z - base) * DEPTH_FACTOR;
        // Reckoned from the starting position, not the current one, so rounding errors don't add
        // up from update to update.
        wallImg[i]->move(nearest(static_cast<float>(start.x) - fx * d), nearest(static_cast<float>(start.y) - fy * d),
                         start.z);
    }
}

bool Menu::dispatch(const std::shared_ptr<lumo::event::Event>& event)
{
    // Caught before the base dispatch, so nothing behind it gets the key. A hidden, disabled or
    // closed menu leaves keys to the base.
    if (event && event->isKeyEvent() && visible() && enabled() && !closed()) {
        event->consume();
        return true;
    }
    return MenuScreen::dispatch(event);
}

bool Menu::process(const std::shared_ptr<lumo::event::Event>& event)
{
    if (!event || !event->isLUMOEvent())
        return MenuScreen::process(event);
    switch (event->getID()) {
    case EVENT_PLAY:
        click();
        closeAll();
        play();
        return true;
    case EVENT_PROFILES:
        click();
        openAbove(std::make_shared<Profile>());
        return true;
    case EVENT_OPTIONS:
        click();
        openAbove(std::make_shared<Options>());
        return true;
    case EVENT_CREDITS:
        click();
        openAbove(Credits::Create());
        return true;
    case EVENT_HELP:
        click();
        openAbove(std::make_shared<Help>());
        return true;
    case EVENT_HOVER:
        if (Hover::onto(*event) && sndHover) {
            sndHover->rewind(); // a sound that has played once starts again only from its beginning
            sndHover->start();
        }
        return true;
    case EVENT_ID_EXIT:
        if (const auto app = lumo::engine::Application::getInstance())
            app->quit(true);
        return true;
    default:
        return MenuScreen::process(event);
    }
}

// Picks where the game goes on, first match wins: the intro story, the final story, the saved
// location, or the map. For example, with both movie values at 0, "loc" = 3 opens location 3 and
// "loc" = 0 the map.
void Menu::play()
{
    const std::shared_ptr<lumo::game::stats::Stats> episode = HOI1::episode();
    // Without an episode every value reads as 0, which leads to the map.
    const auto value = [&episode](const char* name) { return episode ? episode->get(name, 0.0f) : 0.0f; };
    if (value("start.movie") > 0.0f) {
        // Cleared before the story starts, so the next play goes past the intro. The value surely
        // exists here, since a missing one would have read as 0. The final movie's value isn't
        // cleared, so that branch is taken again on later plays.
        episode->get("start.movie")->set(0.0f);
        if (const auto story = HOI1::createStory("game/speech/intro/movie.xml", "start.movie", nullptr))
            switchTo(story, false);
        return;
    }
    if (value("final/movie.done") > 0.0f) {
        if (const auto story = HOI1::createStory("game/speech/final/movie.xml", "final/movie", nullptr))
            switchTo(story, false);
        return;
    }
    const std::int32_t loc = lumo::util::Numeric::toInt(value("loc"));
    if (loc >= 1)
        lumo::engine::ScreenManager::SwitchTo(CreatePlay(loc), false, false, true);
    else
        lumo::engine::ScreenManager::SwitchTo(std::make_shared<HOMap>(), false, false, true);
}

void Menu::openAbove(const std::shared_ptr<lumo::screen::Screen>& screen)
{
    open(screen, true, false, false);
}

void Menu::click()
{
    if (sndClick) {
        sndClick->rewind();
        sndClick->start();
    }
}

bool Menu::process(const std::shared_ptr<lumo::event::FocusEvent>& event)
{
    // Focus changes of other objects may arrive here too; only the menu's own may fade the
    // buttons.
    if (!event || event->getSource() != shared_from_this())
        return false;
    fade(event->getID() == lumo::event::FocusEvent::GET);
    return true;
}

void Menu::fade(bool show)
{
    // A fade still running is finished before the new one starts, so that a quick loss and return
    // of focus doesn't leave two of them working on the same buttons.
    if (mFader)
        mFader->finish();
    mFader = nullptr;
    if (const std::shared_ptr<lumo::vo::VObject> buttons = getByName("menu-graphics")) {
        mFader = animate(FADE_TIME, 0, nullptr, std::make_shared<lumo::vo::effect::Fade>(buttons, show ? 1.0f : 0.0f),
                         std::make_shared<lumo::vo::effect::Enabler>(buttons, false, show));
    }
    // The name is set on the way in only: the player may have been changed on a screen above, and
    // this is when the menu comes back into use.
    if (!show)
        return;
    const auto name = std::dynamic_pointer_cast<lumo::vo::VOString>(getByName("profile-name"));
    if (!name)
        return;
    const auto storage = lumo::engine::Storage::getInstance();
    const std::optional<std::string> profile = storage ? storage->getProfile() : std::nullopt;
    // No current player, or one with an empty name, hides the text rather than showing it blank.
    if (profile && !profile->empty()) {
        name->setParams(lumo::vo::VOString::Strings{*profile});
        name->setVisible(true);
    } else {
        name->setVisible(false);
    }
}

bool Menu::process(const std::shared_ptr<lumo::event::MouseEvent>& event)
{
    // Only the target changes here; the layers move at the next update.
    if (event && event->getID() == lumo::event::MouseEvent::MOUSE_MOVED) {
        newx = event->getX();
        newy = event->getY();
    }
    return false;
}

} // namespace game::marl::screens
