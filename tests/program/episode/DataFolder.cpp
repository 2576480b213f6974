/*
 * Installs the engine and the game over one data folder and answers which names can be found in
 * which locale. The constructor sets up the global services in order, and the destructor resets
 * them. Lookups depend on the engine's current locale, which is shared state, so the code that
 * walks through the locales puts the former one back.
 */
#include "DataFolder.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"

#include "lumo/engine/DataRes.h"
#include "lumo/engine/FontManager.h"
#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/event/Events.h"
#include "lumo/locale/Locale.h"
#include "lumo/se/engine/FontManager.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/xml/Attributes.h"

namespace program::episode {

using lumo::engine::LocaleManager;

DataFolder::DataFolder(std::filesystem::path folder) : root(std::move(folder))
{
    // Comes first, since config.ini below is read through this data manager and decides which
    // locales are installed.
    lumo::se::engine::DataManager::setPackageRoot(root);
    lumo::engine::DataManager::Init(recorder);
    lumo::se::engine::FontManager::Install();
    lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
    lumo::engine::ScreenManager::Reset();
    lumo::event::Events::getList().clear();
    lumo::engine::ScreenManager::setScreenSize(800, 600);
    // The locales the folder's settings list, as the program reads them (one file, whichever id comes first);
    // a folder without settings lists English and German.
    lumo::xml::Attributes settings;
    lumo::se::engine::DataManager::loadINI(settings, "config.ini");
    LocaleManager::Init(settings.get("locales").value_or("en de"));
    for (const auto& locale : LocaleManager::getList()) {
        if (locale && locale->getId())
            ids.push_back(*locale->getId());
    }
    // With no locale nothing is made current, and the remembered id stays empty.
    if (!ids.empty())
        useLocale(ids.front());
    game::marl::Game::Register();
    game::ho::game::HOI1::reload();
}

DataFolder::~DataFolder()
{
    lumo::engine::ScreenManager::Reset();
    lumo::event::Events::getList().clear();
    lumo::engine::FontManager::Clear();
    lumo::se::engine::DataManager::setPackageRoot({});
}

void DataFolder::useLocale(const std::string& id)
{
    LocaleManager::setLocale(std::string_view(id), false);
    lumo::engine::FontManager::Clear();
    current = id;
}

bool DataFolder::exists(const std::string& name)
{
    lumo::engine::DataRes lookup;
    return lookup.tryGetResource(name) != nullptr;
}

std::vector<std::string> DataFolder::missingIn(const std::string& name)
{
    // The lookup works only on the current locale, so each one is made current in turn. With no
    // locales the result is empty even for a name that does not exist; callers with an empty list
    // must ask exists() themselves.
    const std::string was = current;
    std::vector<std::string> missing;
    for (const std::string& id : ids) {
        useLocale(id);
        if (!exists(name))
            missing.push_back(id);
    }
    // Also clears the fonts read on the way, since useLocale does.
    if (!was.empty())
        useLocale(was);
    return missing;
}

std::string DataFolder::localeFolder(const std::string& id) const
{
    const auto locale = LocaleManager::get(id);
    // An unknown id and a locale without a path both give the empty string.
    return locale && locale->getPath() ? *locale->getPath() : std::string();
}

} // namespace program::episode
