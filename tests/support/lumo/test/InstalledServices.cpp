/*
 * Registers the fixture's doubles with the engine's static service managers and takes them out
 * again on destruction. The free function does the tear-down without an instance.
 */
#include "lumo/test/InstalledServices.h"

#include "lumo/engine/Application.h"
#include "lumo/engine/CursorManager.h"
#include "lumo/engine/DataRes.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/ScreenManager.h"

namespace lumo::test {

using engine::Application;
using engine::DataManager;
using engine::DataRes;
using engine::FontManager;
using engine::LocaleManager;
using engine::MediaPlayer;
using engine::Storage;

// The order of the host's start-up; the tear-down runs it backwards.
InstalledServices::InstalledServices()
{
    Application::Init(app);
    Storage::Init(storage);
    DataManager::Init(source);
    FontManager::Init(fonts);
    // A second overload: this one adds the context, the call before it the font service.
    FontManager::Init(std::make_shared<DataRes>("fonts"));
    MediaPlayer::Reset(); // the mixing desk too, whatever an earlier test left on it
    MediaPlayer::Init(player);
    LocaleManager::Reset();
}

InstalledServices::~InstalledServices()
{
    LocaleManager::Reset();
    MediaPlayer::Reset();
    // The cache is emptied first, while the font service is still installed.
    FontManager::Clear();
    FontManager::Reset();
    DataManager::Reset();
    Storage::Reset();
    Application::Reset();
}

void resetAllServices()
{
    // Screens and cursors are reset here although the constructor above never installs them.
    engine::ScreenManager::Reset();
    engine::CursorManager::Reset();
    FontManager::Reset();
    LocaleManager::Reset();
    MediaPlayer::Reset();
    Storage::Reset();
    DataManager::Reset();
    Application::Reset();
}

} // namespace lumo::test
