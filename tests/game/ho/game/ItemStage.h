#pragma once

#include "ProgressStage.h"

#include "game/ho/game/ClicksCollector.h"
#include "game/marl/Game.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/Event.h"
#include "lumo/event/Events.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeHostPlayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::ho::game::test {

// A screen file of the game's elements that writes down every engine event reaching it, with the scene time
// of the frame it came in (set by the stage).
class RecordingScreen : public lumo::screen::XMLScreen {
public:
    using XMLScreen::XMLScreen;

    bool process(const std::shared_ptr<lumo::event::Event>& event) override
    {
        if (event->isLUMOEvent())
            received.emplace_back(clock, event->getID());
        return XMLScreen::process(event);
    }

    // The ids received, without their times.
    std::vector<std::int32_t> ids() const
    {
        std::vector<std::int32_t> found;
        for (const auto& [at, id] : received)
            found.push_back(id);
        return found;
    }

    std::int64_t clock = 0;
    std::vector<std::pair<std::int64_t, std::int32_t>> received;
};

// The progress state's files with the game's elements registered and the host's media player, on which a screen
// file of the test's making is opened as the game opens a scene.
class ItemStage : public ProgressStage {
protected:
    void SetUp() override
    {
        ProgressStage::SetUp();
        ::game::marl::Game::Register();
        lumo::engine::MediaPlayer::Init(std::make_shared<lumo::test::FakeHostPlayer>());
        ClicksCollector::setLocked(false);
    }

    void TearDown() override
    {
        ClicksCollector::setLocked(false);
        ProgressStage::TearDown();
    }

    // Opens body (the elements of a "list") as the screen file "scene.xml" on a new screen of type S.
    // Its scene time starts at -100 ms: the frame of scene time 0 is the first that drains input and updates.
    template <class S = RecordingScreen>
    std::shared_ptr<S> openScene(const std::string& body)
    {
        source->add("scene.xml", "<list>" + body + "</list>");
        auto made = open(std::make_shared<S>("scene.xml"));
        scene = made;
        sceneTime = -100;
        scene->clock = sceneTime;
        manager->updateTo(now); // the first frame after a build only sets the manager's clock
        return made;
    }

    // Frames of step ms (100 by default) through the screen manager until the scene time reaches ms.
    void runTo(std::int64_t ms, std::int64_t step = 100)
    {
        while (sceneTime < ms) {
            sceneTime += step;
            now += step;
            if (scene)
                scene->clock = sceneTime;
            manager->updateTo(now);
        }
    }

    // A mouse event at (x, y) for the next frame's drain, as the host posts it.
    void post(std::int32_t id, std::int32_t x, std::int32_t y)
    {
        lumo::event::Events::post(std::make_shared<lumo::event::MouseEvent>(nullptr, id, 0, 0, x, y, 1, 1), manager);
    }

    std::shared_ptr<lumo::game::stats::Stats> task() const { return HOI1::task(); }
    std::shared_ptr<lumo::game::stats::Stats> episode() const { return HOI1::episode(); }

    std::shared_ptr<RecordingScreen> scene;
    std::int64_t sceneTime = -100;
};

} // namespace game::ho::game::test
