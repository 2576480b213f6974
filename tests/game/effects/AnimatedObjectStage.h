#pragma once

#include "game/screen/ShellStage.h"

#include "game/marl/Game.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace game::effects::test {

// A screen file of the game's animated objects, opened as the game opens it, with the game's element names in
// place, driven frame by frame through the screen manager's clock. Images: "box.png" (20 × 10) and
// "strip3.png" (three frames of 10 × 10 in a row).
class AnimatedObjectStage : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        game::marl::Game::Register();
        source->addImage("box.png", lumo::test::MemoryImage::create(20, 10, "box"));
        source->addImage("strip3.png", lumo::test::MemoryImage::create(30, 10, "strip3"));
    }

    // Opens a screen whose root list holds body; the test's clock stands at 0 afterwards.
    void openWith(const std::string& body)
    {
        source->add("effects.xml", "<list id=\"root\">" + body + "</list>");
        screen = open(std::make_shared<lumo::screen::XMLScreen>("effects.xml"));
        now = 0;
    }

    template <class T>
    std::shared_ptr<T> find(std::string_view name)
    {
        auto found = std::dynamic_pointer_cast<T>(screen->getByName(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // One frame of dt ms through the manager's frame, which takes any length (its clock's frames stop at 100).
    void frame(std::int64_t dt)
    {
        now += dt;
        manager->update(dt);
    }

    // Frames of dt ms until the clock stands at until.
    void runTo(std::int64_t until, std::int64_t dt)
    {
        while (now + dt <= until)
            frame(dt);
    }

    std::shared_ptr<lumo::screen::XMLScreen> screen;
    std::int64_t now = 0;
};

} // namespace game::effects::test
