#pragma once

#include "../screen/ShellStage.h"

#include "game/marl/Game.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game::effects::test {

// A screen of the game's elements for the effects' tests: a 10 × 10 "box" at (0, 0) and the elements a test
// gives, read from a screen file as the game reads it, frames run through the screen manager.
class EffectStage : public game::screen::test::ShellStage {
protected:
    static constexpr const char* BOX = R"(<rect id="box" aw="10" ah="10" fill="0xFF00FF00"/>)";

    void SetUp() override
    {
        ShellStage::SetUp();
        game::marl::Game::Register();
    }

    std::shared_ptr<lumo::screen::XMLScreen> openWith(const std::string& elements, const std::string& box = BOX)
    {
        source->add("fx.xml", "<list>" + box + elements + "</list>");
        screen = open(std::make_shared<lumo::screen::XMLScreen>("fx.xml"));
        return screen;
    }

    // count frames of dt ms each.
    void frames(std::int64_t dt, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            manager->update(dt);
    }

    void frames(const std::vector<std::int64_t>& dts)
    {
        for (const std::int64_t dt : dts)
            manager->update(dt);
    }

    std::shared_ptr<lumo::vo::VObject> object(const std::string& name) const { return screen->getByName(name); }

    template <class T>
    std::shared_ptr<T> as(const std::string& name) const
    {
        return std::dynamic_pointer_cast<T>(object(name));
    }

    std::shared_ptr<lumo::screen::XMLScreen> screen;
};

} // namespace game::effects::test
