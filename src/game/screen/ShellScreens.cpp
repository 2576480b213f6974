/*
 * Fills the engine's ScreenManager with the shell's screen classes, keyed by the full class names
 * that settings and screen names use. A renamed class needs its string changed by hand, as nothing
 * ties the two together.
 */
#include "game/screen/ShellScreens.h"

#include "game/screen/EnableSounds.h"
#include "game/screen/HOFScreen.h"
#include "game/screen/LanguageSelect.h"
#include "game/screen/MenuScreen.h"
#include "game/screen/OptionsScreen.h"
#include "game/screen/PlayScreen.h"
#include "game/screen/XMLScreen.h"

#include "lumo/engine/ScreenManager.h"

namespace game::screen {

void ShellScreens::Register()
{
    using lumo::engine::ScreenManager;
    ScreenManager::RegisterScreen<MenuScreen>("game::screen::MenuScreen");
    ScreenManager::RegisterScreen<PlayScreen>("game::screen::PlayScreen");
    // Inside this namespace XMLScreen means the shell's class, not the engine's
    // lumo::screen::XMLScreen.
    ScreenManager::RegisterScreen<XMLScreen>("game::screen::XMLScreen");
    ScreenManager::RegisterScreen<EnableSounds>("game::screen::EnableSounds");
    ScreenManager::RegisterScreen<LanguageSelect>("game::screen::LanguageSelect");
    ScreenManager::RegisterScreen<HOFScreen>("game::screen::HOFScreen");
    // Made without a file: a screen name gives it one ("game::screen::OptionsScreen#screens/options.xml").
    ScreenManager::RegisterScreen("game::screen::OptionsScreen", typeid(OptionsScreen), [] {
        // The cast makes the lambda return a pointer to Object instead of OptionsScreen.
        return std::static_pointer_cast<lumo::core::Object>(std::make_shared<OptionsScreen>(std::nullopt));
    });
}

} // namespace game::screen
