#pragma once

#include "game/effects/VOSpeech.h"
#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"
#include "game/marl/screens/TaskScreen.h"
#include "game/screen/ShellStage.h"

#include "RecordedScreens.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/FakeSound.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::marl::screens::test {

// The stage of the story tests: the shell stage with the game's element names and story hook, a player of
// recording sounds, the menu and the map recorded, and the progress state over small statistics files: episode 1
// with tasks 1 to 10, episode 2 with 11 to 20, task files 0 to 21. A screen below the story keeps the stack from
// running empty when the story closes.
class StoryStage : public game::screen::test::ShellStage {
protected:
    using Params = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        ShellStage::SetUp();
        host = std::make_shared<lumo::test::FakeHostPlayer>();
        lumo::engine::MediaPlayer::Init(host);
        game::marl::Game::Register();
        lumo::engine::ScreenManager::RegisterScreen<RecordedMap>("game::marl::screens::HOMap");
        lumo::engine::ScreenManager::RegisterScreen<RecordedMenu>("game::marl::screens::Menu");
        Recorded::built() = 0;
        stats("stats/game.xml", R"(<init storage="game"/><values episode="1" task="0"/>)");
        stats("stats/bag.xml", R"(<init storage="bag"/>)");
        stats("ho/episodes/ep1.xml", R"(<init storage="ep1"/><values task.first="1" task.last="10"/>)");
        stats("ho/episodes/ep2.xml", R"(<init storage="ep2"/><values task.first="11" task.last="20"/>)");
        for (int n = 0; n <= 21; ++n)
            stats("ho/tasks/task." + std::to_string(n) + ".xml", R"(<init storage="task"/>)");
        source->add("screen/map.xml", "<list/>");
        source->add("screen/below.xml", "<list/>");
        game::ho::game::HOI1::reload();
        below = open(std::make_shared<lumo::screen::XMLScreen>("screen/below.xml"));
    }

    void TearDown() override
    {
        manager->joinWorkers();
        manager->clear();
        lumo::event::Events::getList().clear();
        game::ho::game::HOI1::reload();
        ShellStage::TearDown();
    }

    void stats(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    // Opens the story file body as the progress state opens a story: through the hook, built on a worker, with
    // the opener's parameters (only their "screen." entries reach the story). The worker is waited for; nothing
    // of the queue has been drained yet.
    std::shared_ptr<TaskScreen> build(const std::string& name, const std::string& body, const Params& opener = {})
    {
        source->add("game/speech/" + name + ".xml", body);
        auto params = std::make_shared<lumo::xml::Attributes>();
        for (const auto& [key, value] : opener)
            params->set(key, value);
        game::ho::game::HOI1::openSpeech(name, params);
        manager->joinWorkers();
        for (std::int32_t i = manager->size() - 1; i >= 0; --i) {
            if (auto story = std::dynamic_pointer_cast<TaskScreen>(manager->getList().get(i)))
                return story;
        }
        return nullptr;
    }

    // build, then the frames that hand it to the main thread and start it, and the fade-in. Without
    // "screen.fade.in" or "screen.fade.out" in the opener's parameters the story shows and closes at once.
    std::shared_ptr<TaskScreen> story(const std::string& name, const std::string& body, Params opener = {})
    {
        for (const char* fade : {"screen.fade.in", "screen.fade.out"}) {
            bool given = false;
            for (const auto& entry : opener)
                given = given || entry.first == fade;
            if (!given)
                opener.emplace_back(fade, "0");
        }
        std::shared_ptr<TaskScreen> made = build(name, body, opener);
        if (!made) {
            ADD_FAILURE() << "the story was not built";
            return nullptr;
        }
        frames(2);
        for (int i = 0; i < 1000 && made->getRoot() && made->getRoot()->getAlpha() < 1.0f; ++i)
            frames(1);
        return made;
    }

    // Frames of dt ms.
    void frames(std::int32_t count, std::int64_t dt = 10)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            now += dt;
            manager->updateTo(now);
        }
    }
    void runFor(std::int64_t ms) { frames(static_cast<std::int32_t>(ms / 10)); }

    // The frame of that name is in the story's object tree and shown.
    static bool shown(TaskScreen& story, const std::string& frame)
    {
        const auto found = story.getByName(frame);
        return found && !found->deleted() && found->visible();
    }

    static std::shared_ptr<effects::VOSpeech> frame(TaskScreen& story, const std::string& name)
    {
        return std::dynamic_pointer_cast<effects::VOSpeech>(story.getByName(name));
    }

    // The episode's number under name + ".done"; -1 when there is none.
    static float doneMark(const std::string& name)
    {
        const auto value = game::ho::game::HOI1::episode()->lookup(name + ".done");
        return value ? value->get() : -1.0f;
    }

    // The sounds that the screen's player made so far whose name is src.
    static std::vector<std::shared_ptr<lumo::test::FakeSound>> sounds(const lumo::screen::Screen& screen,
                                                                      const std::string& src)
    {
        std::vector<std::shared_ptr<lumo::test::FakeSound>> found;
        const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(screen.player());
        if (!player)
            return found;
        for (const auto& sound : player->sounds()) {
            if (sound->getSrc() == src)
                found.push_back(sound);
        }
        return found;
    }

    bool logged(const std::string& part) const
    {
        for (const std::string& line : log.lines()) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    int count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : log.lines())
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::shared_ptr<lumo::test::FakeHostPlayer> host;
    std::shared_ptr<lumo::screen::Screen> below;
    std::int64_t now = 1000;
};

} // namespace game::marl::screens::test
