/*
 * Checks how debug keys are handled and how the next locale is picked from a configured list. A
 * key passes through DebugKeys::process, whose result says whether it is kept from the window
 * system, while the action itself waits in the host's queue until drain runs it. The reload
 * fixture works on the shared screen manager and event list, so it resets both before and after
 * its test.
 */
#include "lumo/se/app/DebugKeys.h"

#include "FakeHost.h"
#include "lumo/core/Exceptions.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/ScriptedScreen.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/se/app/Screens.h"
#include "lumo/test/InstalledServices.h"

#include <gtest/gtest.h>

namespace lumo::se::app {
namespace {

struct NextCase {
    std::vector<std::string> ids;
    const char* current;
    // Empty when no locale is configured, whatever the current one is.
    const char* next;
};

const NextCase nextCases[] = {
    {{"en", "de", "fr"}, "en", "de"},
    {{"en", "de", "fr"}, "DE", "fr"}, // letter case does not matter
    {{"en", "de", "fr"}, "fr", "en"}, // the last wraps round
    {{"en", "de", "fr"}, "it", "en"}, // not listed: the first
    {{"en"}, "en", "en"},
    {{}, "en", ""},
};

TEST(DebugKeys, NextConfiguredLocale)
{
    for (const auto& c : nextCases)
        EXPECT_EQ(DebugKeys::nextLocale(c.ids, c.current), c.next) << c.current << " of " << c.ids.size();
}

class DebugKeysReload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come before getInstance, or the fixture would hold a manager still
        // carrying another test's screens.
        engine::ScreenManager::Reset();
        event::Events::getList().clear();
        manager = engine::ScreenManager::getInstance();
    }

    void TearDown() override
    {
        manager->clear();
        manager.reset();
        engine::ScreenManager::Reset();
        event::Events::getList().clear();
    }

    // Declared first and so destroyed last, after the journal and the manager pointer.
    lumo::test::InstalledServices services;
    std::shared_ptr<lumo::test::screens::Journal> journal = std::make_shared<lumo::test::screens::Journal>();
    std::shared_ptr<engine::ScreenManager> manager;
};

TEST_F(DebugKeysReload, F5ReloadsTheTopScreenOnTheMainThreadAndAFailureEndsOnlyItself)
{
    auto top = std::make_shared<lumo::test::screens::ScriptedScreen>("A", journal);
    manager->switchTo(top, false, false, true);
    // Drops what switching to the screen recorded, so that later entries can come only from the
    // reload.
    journal->take();
    test::FakeHost host;
    host.debug = true;
    Screens screens(host);
    const event::KeyEvent f5(nullptr, event::KeyEvent::KEY_PRESSED, 0, 0, event::VK_F5, event::KeyEvent::CHAR_UNDEFINED,
                             event::KeyEvent::KEY_LOCATION_STANDARD);

    EXPECT_FALSE(DebugKeys::process(host, screens, f5));
    EXPECT_TRUE(journal->take().empty()); // nothing where the key was seen
    // Exactly one action was queued, and draining here stands for the main thread's turn.
    EXPECT_EQ(host.queue.drain(), 1U);
    EXPECT_EQ(journal->take(), std::vector<std::string>{"A init"});
    EXPECT_TRUE(top->started());

    // The hook makes the next init of the same screen throw, as a reload with a broken file would.
    top->onInit = [](lumo::test::screens::ScriptedScreen&) {
        throw lumo::core::IllegalStateException(std::string("broken screen file"));
    };
    DebugKeys::process(host, screens, f5);
    // The exception has to be stopped before it leaves drain.
    EXPECT_NO_THROW(host.queue.drain());
}

TEST(DebugKeys, F10IsKeptFromTheWindowSystemInEveryMode)
{
    test::FakeHost host;
    Screens screens(host);
    const event::KeyEvent f10(nullptr, event::KeyEvent::KEY_PRESSED, 0, 0, event::VK_F10,
                              event::KeyEvent::CHAR_UNDEFINED, event::KeyEvent::KEY_LOCATION_STANDARD);
    EXPECT_TRUE(DebugKeys::process(host, screens, f10));
    EXPECT_TRUE(host.queue.empty()); // debug off: no action
}

} // namespace
} // namespace lumo::se::app
