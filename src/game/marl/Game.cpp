/*
 * Fills the tables that turn names in the game's data into C++ classes: element names into visual
 * objects and screen names into screens, plus two hooks that HOI1 is given for story and mini-game
 * screens. What Register enters is used later by name, so it has to run before anything looks one
 * of those names up. debugKeys stands apart from the tables and reads a start-up setting of the
 * running application.
 */
#include "game/marl/Game.h"

#include "game/effects/CommonEffect.h"
#include "game/effects/MultiShift.h"
#include "game/effects/VOAnimationExt.h"
#include "game/effects/VOCourse.h"
#include "game/effects/VOFade.h"
#include "game/effects/VORotatedProgress.h"
#include "game/effects/VOScaler.h"
#include "game/effects/VOSpeech.h"
#include "game/ho/game/AnimationList.h"
#include "game/ho/game/CaseObject.h"
#include "game/ho/game/HOI1.h"
#include "game/ho/game/InteractiveObject.h"
#include "game/ho/game/VHOI.h"
#include "game/marl/minigames/Hexagon.h"
#include "game/marl/minigames/HexagonSpot.h"
#include "game/marl/minigames/LetterPiece.h"
#include "game/marl/minigames/MazeCell.h"
#include "game/marl/minigames/MiniGameScreen.h"
#include "game/marl/minigames/Switch.h"
#include "game/marl/screens/AddProfile.h"
#include "game/marl/screens/Credits.h"
#include "game/marl/screens/HOMap.h"
#include "game/marl/screens/HOMenu.h"
#include "game/marl/screens/Help.h"
#include "game/marl/screens/Menu.h"
#include "game/marl/screens/Options.h"
#include "game/marl/screens/Profile.h"
#include "game/marl/screens/TaskScreen.h"

#include "lumo/engine/Application.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/util/Utf8.h"
#include "lumo/xml/VOFactory.h"

#include <memory>
#include <optional>
#include <string>

namespace game::marl {

void Game::Register()
{
    // Every registration below replaces one by the same name, so a second call leaves the tables as they are.
    using lumo::xml::VOFactory;
    // The string is the element's name in the definitions, so changing one here means changing the
    // definitions that use it.
    VOFactory::add<effects::VOSpeech>("speech");
    VOFactory::add<effects::CommonEffect>("commoneffect");
    VOFactory::add<effects::MultiShift>("shifting");
    VOFactory::add<effects::VOFade>("fader");
    VOFactory::add<effects::VOAnimationExt>("animationext");
    VOFactory::add<effects::VOScaler>("scaler");
    VOFactory::add<effects::VOCourse>("course");
    VOFactory::add<effects::VORotatedProgress>("rprogress");
    VOFactory::add<ho::game::VHOI>("hoi");
    VOFactory::add<ho::game::CaseObject>("casevo");
    VOFactory::add<ho::game::InteractiveObject>("interactive");
    VOFactory::add<ho::game::AnimationList>("animlist");

    ho::game::HOI1::setStoryFactory(
        [](const std::string& file, const std::string& name, const ho::game::HOI1::Params& parameters) {
            return std::make_shared<screens::TaskScreen>(file, name, parameters);
        });
    ho::game::HOI1::setMiniGameFactory(minigames::MiniGameScreen::getGame);
    VOFactory::add<minigames::MazeCell>("cell");
    VOFactory::add<minigames::Hexagon>("hexagon");
    // Hexagons::init keeps only those children of its "spots" list that are HexagonSpot objects,
    // so an unrelated class under this name would leave the board without spots.
    VOFactory::add<minigames::HexagonSpot>("spot");
    VOFactory::add<minigames::Switch>("switch");
    // Letter::press casts what it hits to LetterPiece and passes over anything else, so this name
    // must go on making that class or one derived from it.
    VOFactory::add<minigames::LetterPiece>("piece");

    // The menus and the map, by the names settings and other screens open them with.
    using lumo::engine::ScreenManager;
    // The names are plain strings, not taken from the type: renaming or moving a class leaves them
    // as they are, and callers go on using the same name.
    ScreenManager::RegisterScreen<screens::Menu>("game::marl::screens::Menu");
    ScreenManager::RegisterScreen<screens::HOMap>("game::marl::screens::HOMap");
    ScreenManager::RegisterScreen<screens::HOMenu>("game::marl::screens::HOMenu");
    ScreenManager::RegisterScreen<screens::Options>("game::marl::screens::Options");
    ScreenManager::RegisterScreen<screens::Help>("game::marl::screens::Help");
    ScreenManager::RegisterScreen<screens::Credits>("game::marl::screens::Credits");
    ScreenManager::RegisterScreen<screens::Profile>("game::marl::screens::Profile");
    ScreenManager::RegisterScreen<screens::AddProfile>("game::marl::screens::AddProfile");
}

bool Game::debugKeys()
{
    const auto app = lumo::engine::Application::getInstance();
    // Without an application, or with one that lacks the setting, the optional stays empty and the
    // answer is false. "TRUE" switches the keys on, "1" or "yes" does not.
    const std::optional<std::string> debug = app ? app->getParam("debug") : std::nullopt;
    return debug && lumo::util::Utf8::equalsIgnoreCase(*debug, "true");
}

} // namespace game::marl
