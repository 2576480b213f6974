/*
 * Prepares the engine's process-wide state for tests that need real screen content. The derived
 * fixture picks the side of the square through the constructor, SetUp builds manager, screen and
 * square in that order, and TearDown takes them apart again.
 */
#pragma once

#include "FakeHost.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/ScriptedScreen.h"
#include "lumo/event/Events.h"
#include "lumo/test/InstalledServices.h"
#include "lumo/vo/VRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace lumo::se::app::test {

// The services, an 800 × 600 screen manager and one screen on top holding a green square at the origin: what the
// picture and presenting tests draw and look for.
class ScreenWithARect : public ::testing::Test {
public:
    static constexpr std::uint32_t GREEN = 0xFF00FF00U;

protected:
    explicit ScreenWithARect(std::int32_t side) : side(side) {}

    void SetUp() override
    {
        // The manager and the event list are reached through statics, so whatever an earlier test
        // left there has to go before a new instance is fetched.
        engine::ScreenManager::Reset();
        event::Events::getList().clear();
        engine::ScreenManager::setScreenSize(800, 600);
        manager = engine::ScreenManager::getInstance();
        auto top = std::make_shared<lumo::test::screens::ScriptedScreen>("A", journal);
        manager->switchTo(top, false, false, true);
        rect = std::make_shared<vo::VRect>(vo::ZPoint(0, 0, 0), side, side, 0);
        rect->setFillColor(static_cast<std::int32_t>(GREEN));
        top->add(rect);
    }

    void TearDown() override
    {
        manager->clear();
        // Drops the fixture's own reference first, so that it does not keep the old manager alive
        // past Reset.
        manager.reset();
        engine::ScreenManager::Reset();
        event::Events::getList().clear();
    }

    const std::int32_t side;
    lumo::test::InstalledServices services;
    std::shared_ptr<lumo::test::screens::Journal> journal = std::make_shared<lumo::test::screens::Journal>();
    std::shared_ptr<engine::ScreenManager> manager;
    std::shared_ptr<vo::VRect> rect;
    FakeHost host;
};

} // namespace lumo::se::app::test
