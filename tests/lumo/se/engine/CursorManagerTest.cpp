/*
 * Checks that the cursor manager passes cursor choices and on/off switches to its host unchanged
 * and in order. A recording host stores what it receives, and the tests compare those lists after
 * calling the manager directly or through the engine's static entry points. The current instance
 * and the default cursor are static engine state, so the fixture clears both around each test.
 */
#include "lumo/se/engine/CursorManager.h"

#include "lumo/se/engine/CursorHost.h"
#include "lumo/vo/VRect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using lumo::se::engine::CursorHost;
using lumo::se::engine::CursorManager;
using lumo::vo::VObject;

// The host application's side: what it was handed, in order.
class RecordingHost : public CursorHost {
public:
    void setCursor(const std::shared_ptr<VObject>& cursor) override { cursors.push_back(cursor); }
    void setCursors(bool on) override { switches.push_back(on); }

    std::vector<std::shared_ptr<VObject>> cursors;
    std::vector<bool> switches;
};

class CursorManagerTest : public ::testing::Test {
protected:
    // Runs after the member initialisers below, so Init has already been called with the host by
    // the time the default is cleared.
    CursorManagerTest() { lumo::engine::CursorManager::SetDefaultCursor(nullptr); }
    ~CursorManagerTest() override
    {
        lumo::engine::CursorManager::SetDefaultCursor(nullptr);
        lumo::engine::CursorManager::Reset();
    }

    // Must stay declared before manager, whose initialiser passes it to Init.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<CursorManager> manager = CursorManager::Init(host);
};

TEST_F(CursorManagerTest, ForwardsEveryChoiceToTheHost)
{
    // Init also registers the manager as the engine's current instance.
    EXPECT_EQ(lumo::engine::CursorManager::getInstance(), manager);
    const std::shared_ptr<VObject> arrow = std::make_shared<lumo::vo::VRect>();
    manager->setCursor(arrow);
    manager->setCursor(nullptr);
    manager->setCursors(true);
    manager->setCursors(false);
    EXPECT_EQ(host->cursors, (std::vector<std::shared_ptr<VObject>>{arrow, nullptr}));
    EXPECT_EQ(host->switches, (std::vector<bool>{true, false}));
}

TEST_F(CursorManagerTest, DefaultCursorIsTheEnginesOrNone)
{
    // With no default set, the host still gets a call, carrying null.
    manager->setDefaultCursor();
    const std::shared_ptr<VObject> hand = std::make_shared<lumo::vo::VRect>();
    lumo::engine::CursorManager::SetDefaultCursor(hand);
    manager->setDefaultCursor();
    EXPECT_EQ(host->cursors, (std::vector<std::shared_ptr<VObject>>{nullptr, hand}));

    // Through the engine's own entry, which the screens use.
    lumo::engine::CursorManager::SetCursors(true);
    EXPECT_EQ(host->switches, std::vector<bool>{true});
}

TEST(CursorManagerWithoutHost, ForwardsNothing)
{
    CursorManager manager(nullptr);
    manager.setCursor(std::make_shared<lumo::vo::VRect>());
    manager.setCursors(true);
    manager.setDefaultCursor();
    // Nothing to reach: the calls must simply not fail.
}

} // namespace
