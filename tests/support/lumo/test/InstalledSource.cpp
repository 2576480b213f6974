/*
 * Points the static DataManager at the in-memory source, and on destruction resets the locales
 * before the source.
 */
#include "lumo/test/InstalledSource.h"

#include "lumo/engine/LocaleManager.h"

namespace lumo::test {

using engine::DataManager;
using engine::LocaleManager;

InstalledSource::InstalledSource()
{
    DataManager::Init(manager);
    LocaleManager::Reset();
}

InstalledSource::~InstalledSource()
{
    LocaleManager::Reset();
    DataManager::Reset();
}

} // namespace lumo::test
