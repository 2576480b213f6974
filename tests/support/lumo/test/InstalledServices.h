#pragma once

#include "lumo/test/FakeApplication.h"
#include "lumo/test/FakeFontManager.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/test/MemoryDataManager.h"
#include "lumo/test/MemoryStorage.h"

#include <memory>

namespace lumo::test {

// The engine's services as the host installs them at start-up, with test doubles: the fake application, the
// in-memory profile storage, the in-memory resource source (with no locale), the fake font service with a font
// context searching "fonts", and the fake media player. Made as a member of a test's fixture it installs them
// before SetUp and resets them in the reverse order after TearDown, with the font cache and the locales
// emptied, so that a test starts from a clean engine and leaves one behind. A test that needs another double
// installs its own over one of these; it is reset all the same.
class InstalledServices {
public:
    InstalledServices();
    ~InstalledServices();
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

    const std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();
    const std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
    const std::shared_ptr<MemoryDataManager> source = std::make_shared<MemoryDataManager>();
    const std::shared_ptr<FakeFontManager> fonts = std::make_shared<FakeFontManager>();
    const std::shared_ptr<FakeMediaPlayer> player = std::make_shared<FakeMediaPlayer>();
};

// Drops every service an application installed, the screen manager and the cursor service included, in the
// reverse order of the host's start-up, as the end of the process would.
void resetAllServices();

} // namespace lumo::test
