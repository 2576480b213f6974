/*
 * Creates a mini-game from a trigger name and gives all of them the same opening and closing.
 * getGame picks the class and the file and stores the trigger's name as a parameter; init then
 * builds the screen and starts the skip timer. The solved event and the debug key both end in
 * close, which reads the stored name again to post the done mark. The name therefore has to be set
 * before the screen can close.
 */
#include "game/marl/minigames/MiniGameScreen.h"

#include "game/ho/game/DoneMark.h"
#include "game/marl/Game.h"
#include "game/marl/minigames/Hexagons.h"
#include "game/marl/minigames/Letter.h"
#include "game/marl/minigames/Maze.h"
#include "game/marl/minigames/Phone.h"
#include "game/marl/minigames/Switches.h"

#include "lumo/core/Log.h"
#include "lumo/core/TimerAnimator.h"
#include "lumo/engine/Application.h"
#include "lumo/event/Event.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/util/Utf8.h"
#include "lumo/vo/VObject.h"
#include "lumo/vo/VSlider.h"
#include "lumo/vo/effect/Hider.h"
#include "lumo/xml/Attributes.h"

#include <string_view>
#include <utility>

namespace game::marl::minigames {

namespace {

// The length of "mini.": whatever the first five characters are, they are cut.
constexpr std::size_t PREFIX_LENGTH = 5;

// Gives every game class the same creating signature, so that the table can hold plain function
// pointers; the class needs a constructor that takes the file.
template <class T>
std::shared_ptr<MiniGameScreen> make(std::string file)
{
    return std::make_shared<T>(std::move(file));
}

struct Kind {
    std::string_view ending;
    std::shared_ptr<MiniGameScreen> (*create)(std::string file);
};

// Tested in this order, so a name ending in "phoneswitch" is a switch game. A row without a class makes no game.
constexpr Kind KINDS[] = {
    {"switch", make<Switches>}, {"letter", make<Letter>},     {"maze", make<Maze>},
    {"phone", make<Phone>},     {"hexagons", make<Hexagons>},
};

} // namespace

MiniGameScreen::MiniGameScreen(std::string file) : FadeScreen(std::move(file), nullptr) {}

MiniGameScreen::MiniGameScreen(std::string file, const std::shared_ptr<lumo::xml::Attributes>& parameters)
    : FadeScreen(std::move(file), parameters)
{}

std::shared_ptr<MiniGameScreen> MiniGameScreen::getGame(const std::string& name,
                                                        const std::shared_ptr<lumo::xml::Attributes>& parameters)
{
    // This check also protects the substr below, which throws when the start lies beyond the end
    // of the string.
    if (name.size() < PREFIX_LENGTH) {
        lumo::core::Log::warning("no mini-game for the name '" + name + "'");
        return nullptr;
    }
    // "mini.maze" gives "screen/minigames/maze/game.xml". The ending is tested on the whole name,
    // so "mini.old-maze" also makes a Maze, but from the folder "old-maze".
    const std::string file = "screen/minigames/" + name.substr(PREFIX_LENGTH) + "/game.xml";
    std::shared_ptr<MiniGameScreen> game;
    for (const Kind& kind : KINDS) {
        if (name.ends_with(kind.ending)) {
            if (kind.create)
                game = kind.create(file);
            // The first matching row decides, even when it has no class; later rows are not tried.
            break;
        }
    }
    if (!game) {
        lumo::core::Log::warning("no mini-game for the name '" + name + "'");
        return nullptr;
    }
    if (parameters)
        game->params()->putAll(*parameters);
    // Set after the trigger's attributes so that a "name" among them cannot replace the one the
    // done mark is built from.
    game->params()->set("name", name);
    return game;
}

void MiniGameScreen::init()
{
    // Comes first because the skip timer looks up its objects by name in the built screen.
    FadeScreen::init();
    startSkipTimer();
}

void MiniGameScreen::startSkipTimer()
{
    // After a second init the old timer would otherwise run on beside the new one.
    if (skipTimer) {
        skipTimer->finish();
        removeTask(skipTimer);
        skipTimer.reset();
    }
    const std::shared_ptr<lumo::vo::VObject> progress = getByName("progress");
    const std::shared_ptr<lumo::vo::VObject> skip = getByName("skip");
    if (!progress || !skip)
        return;
    auto slider = std::dynamic_pointer_cast<lumo::vo::VSlider>(progress);
    if (!slider) {
        lumo::core::Log::error(this, "the object 'progress' is no slider: no skip timer");
        return;
    }
    // The slider and the effects share one timer, so they keep the same time. "skip-progress" is
    // optional: without it, three parts remain.
    Tasks parts{slider};
    if (const std::shared_ptr<lumo::vo::VObject> decoration = getByName("skip-progress"))
        parts.push_back(std::make_shared<lumo::vo::effect::Hider>(decoration, true, true));
    parts.push_back(std::make_shared<lumo::vo::effect::Hider>(skip, false, true));
    parts.push_back(std::make_shared<lumo::vo::effect::Hider>(progress, true, false));
    const std::shared_ptr<lumo::xml::Attributes> settings = params();
    // With neither setting in the parameters, the bar runs for 10000 ms after a delay of 1000 ms.
    skipTimer = animate(settings->get("skip.time", std::int64_t{10000}),
                        settings->get("skip.delay", std::int64_t{1000}), nullptr, parts);
}

bool MiniGameScreen::process(const std::shared_ptr<lumo::event::Event>& event)
{
    // A solved game closes as a close does; the screen's own ids are the base's.
    if (event->isLUMOEvent() && event->getID() == EVENT_MINI_GAME_COMPLETE) {
        lumo::core::Log::debug(this, "complete");
        // The event counts as handled whatever close returns.
        close();
        return true;
    }
    return FadeScreen::process(event);
}

bool MiniGameScreen::process(const std::shared_ptr<lumo::event::KeyEvent>& event)
{
    // Only the release counts, so one press of Escape closes once, and other keys are reported as
    // not handled.
    if (event->getID() != lumo::event::KeyEvent::KEY_RELEASED || event->getKeyCode() != lumo::event::VK_ESCAPE)
        return false;
    if (!Game::debugKeys())
        return false;
    close();
    return true;
}

bool MiniGameScreen::close()
{
    // The result is kept because the mark is posted after the base close, whatever that returned.
    // The name "mini.maze" leaves the mark "mini.maze.done".
    const bool result = FadeScreen::close();
    ho::game::DoneMark::post(shared_from_this(), params()->get("name", "") + ".done");
    return result;
}

} // namespace game::marl::minigames
