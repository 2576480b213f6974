#pragma once

#include "game/screen/ShellStage.h"

#include "game/ho/game/HOI1.h"
#include "game/marl/Game.h"

#include "lumo/engine/LocaleManager.h"
#include "lumo/engine/MediaPlayer.h"
#include "lumo/engine/ScreenManager.h"
#include "lumo/engine/Storage.h"
#include "lumo/event/Events.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/game/stats/Stats.h"
#include "lumo/game/stats/Value.h"
#include "lumo/screen/XMLScreen.h"
#include "lumo/test/FakeHostPlayer.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/test/MemoryStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::marl::screens::test {

// A story screen as the progress state's hook makes it: it only keeps its file and name.
class StoryStub : public lumo::screen::XMLScreen {
public:
    StoryStub(std::string file, std::string name) : file(std::move(file)), name(std::move(name)) {}
    using XMLScreen::init;
    void init() override {}
    const std::string file;
    const std::string name;
};

// The hub's screens on the shell's stage: the game registered, a player of fake sounds, a profile storage that
// starts with no player (the tests store the ones they need), the progress trees of one episode, a story hook that
// makes StoryStubs and small files for every screen of the hub. The menu's background has ten layers: "im0"
// (100, 100, 5), "im1" (-15, -15, 5), "im2" (100, 100, 1), "clip0" (-15, -15, 3), the others at (0, 0) on their
// base depth.
class MenuStage : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        lumo::engine::Storage::Init(profiles);
        host = std::make_shared<lumo::test::FakeHostPlayer>();
        lumo::engine::MediaPlayer::Init(host);
        game::marl::Game::Register();
        game::ho::game::HOI1::setStoryFactory(
            [](const std::string& file, const std::string& name, const game::ho::game::HOI1::Params&) {
                return std::make_shared<StoryStub>(file, name);
            });

        stats("stats/game.xml", R"(<init storage="game"/><values episode="1" task="0"/>)");
        stats("stats/bag.xml", R"(<init storage="bag"/>)");
        for (const char* episode : {"1", "2", "15"})
            stats(std::string("ho/episodes/ep") + episode + ".xml",
                  std::string(R"(<init storage="ep)") + episode + R"("/><values task.first="1" task.last="90"/>)");
        for (std::int32_t t = 1; t <= 6; ++t)
            stats("ho/tasks/task." + std::to_string(t) + ".xml", R"(<init storage="task"/>)");

        source->addImage("pages.png", lumo::test::MemoryImage::filled(30, 10, -1));
        source->add("screen/menu.xml", MENU);
        source->add("screen/map.xml", MAP);
        source->add("game/menu/menu.xml", "<list/>");
        source->add("screen/options/optionsInGame.xml",
                    R"(<list><param sound.btnHover="hover"/><slider id="volume" aw="100" ah="10"/></list>)");
        source->add("screen/profile/profile.xml", PROFILES);
        source->add("screen/profile/add.xml", ADD);
        source->add("screen/confirmation.delete.xml", "<list/>");
        source->add("screen/help/help.xml", helpFile(3));
        source->add("screen/credits/credits.xml", R"(<list><param sound.btnClick="click"/></list>)");
        source->add("game/ho/locations/loc3/mission1.xml", "<list/>");
        source->add("locale/en.xml", R"(<locale id="en" name="English" font="text"><string id="help.n" value="#1/#2"/>
            </locale>)");
        lumo::engine::LocaleManager::load(lumo::engine::LocaleManager::LOCALE_FOLDER, "en", nullptr);
        game::ho::game::HOI1::reload();
    }

    void TearDown() override
    {
        manager->joinWorkers();
        manager->clear();
        game::ho::game::HOI1::setStoryFactory(nullptr);
        ShellStage::TearDown();
    }

    void stats(const std::string& name, const std::string& body)
    {
        source->add("game/" + name, "<stats>" + body + "</stats>");
    }

    static std::string helpFile(std::int32_t frames)
    {
        return R"(<list><param sound.btnClick="click" sound.btnHover="hover"/>
          <animation id="pages" src="pages.png" cols=")" +
               std::to_string(frames) + R"("/>
          <localestring id="page-h"/><localetext id="page-t"/><localestring id="page-n" name="help.n"/>
          <rectbutton id="prev" eventid="1" aw="10" ah="10"/><rectbutton id="next" eventid="2" aw="10" ah="10"/>
        </list>)";
    }

    // Players stored in that order; the first is current.
    void storePlayers(const std::vector<std::string>& names)
    {
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            profiles->setProfile(*it);
        game::ho::game::HOI1::reload();
    }

    // The time moves on by ms and the manager runs a frame.
    void advance(std::int64_t ms)
    {
        now += ms;
        manager->updateTo(now);
    }

    // Screens built on workers are finished and started: the first frame after a build only takes the time.
    void settle()
    {
        manager->joinWorkers();
        advance(30);
        advance(30);
    }

    template <class S>
    std::shared_ptr<S> top() const
    {
        return std::dynamic_pointer_cast<S>(manager->top());
    }

    // The names of the sounds a screen's player started since the last call, once per start.
    std::vector<std::string> sounds(const lumo::screen::Screen& screen)
    {
        std::vector<std::string> names;
        const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(screen.player());
        if (!player)
            return names;
        for (const auto& sound : player->sounds()) {
            sound->update(); // what the player would carry out at its next frame
            int& seen = starts[sound];
            for (; seen < sound->count("START"); ++seen)
                names.push_back(sound->getSrc());
        }
        return names;
    }

    static float episodeValue(const std::string& name) { return game::ho::game::HOI1::episode()->get(name, 0.0f); }
    static void setEpisodeValue(const std::string& name, float v)
    {
        game::ho::game::HOI1::episode()->get(name)->set(v);
    }

    static constexpr const char* MENU = R"(<list>
      <param sound.btnClick="click" sound.btnHover="hover" music.Menu="menu.ogg"/>
      <rect id="im0" ax="100" ay="100" z="5" aw="5" ah="5"/>
      <rect id="im1" ax="-15" ay="-15" z="5" aw="5" ah="5"/>
      <rect id="im2" ax="100" ay="100" z="1" aw="5" ah="5"/>
      <rect id="im3" z="2" aw="5" ah="5"/><rect id="im4" z="2" aw="5" ah="5"/><rect id="im5" z="2" aw="5" ah="5"/>
      <rect id="clip0" ax="-15" ay="-15" z="3" aw="5" ah="5"/>
      <rect id="clip1" z="3" aw="5" ah="5"/><rect id="clip2" z="3" aw="5" ah="5"/><rect id="clip3" z="3" aw="5" ah="5"/>
      <list id="menu-graphics" z="10"><rectbutton id="play" eventid="1" aw="50" ah="20"/></list>
      <string id="profile-name" value="#1" z="11"/>
    </list>)";

    static constexpr const char* MAP = R"(<list>
      <param levels="5" sound.btnClick="click" sound.btnHover="hover" music.Menu="map.ogg"/>
      <listbutton id="mission.1" eventid="1"/><listbutton id="mission.2" eventid="2"/>
      <listbutton id="mission.3" eventid="3"/><listbutton id="mission.4" eventid="4"/>
      <listbutton id="mission.5" eventid="5"/>
      <rectbutton id="back" eventid="1001" aw="10" ah="10"/>
    </list>)";

    // Five slots inside the radio group, each with its check box first.
    static std::string slots()
    {
        std::string text;
        for (std::int32_t n = 1; n <= 5; ++n) {
            text += R"(<list id="profile.)" + std::to_string(n) + R"(">
              <checkbox id="check" aw="10" ah="10"/><rectbutton id="delete" eventid="20" aw="5" ah="5"/>
              <rect id="bg" aw="5" ah="5"/><rect id="empty" aw="5" ah="5"/><string id="name"/></list>)";
        }
        return text;
    }
    inline static const std::string PROFILES = R"(<list><param profiles.max="5" sound.btnClick="chime"/>
      <radio id="radio">)" + slots() + R"(</radio>
      <rectbutton id="create" eventid="2" aw="5" ah="5"/>
      <rectbutton id="button_ok" eventid="1" aw="5" ah="5"/><rectbutton id="button_cancel" eventid="0" aw="5" ah="5"/>
    </list>)";

    static constexpr const char* ADD = R"(<list>
      <ref.edit-box length="16" eventid="13" event.cancel="11"/>
      <listbutton id="edit-btn"/>
      <rectbutton id="ok" eventid="13" aw="5" ah="5"/>
    </list>)";

    const std::shared_ptr<lumo::test::MemoryStorage> profiles =
        std::make_shared<lumo::test::MemoryStorage>(std::nullopt);
    std::shared_ptr<lumo::test::FakeHostPlayer> host;
    // Held, so that a sound made later cannot take a dropped one's address and its count.
    std::map<std::shared_ptr<const void>, int> starts;
    std::int64_t now = 0;
};

} // namespace game::marl::screens::test
