// The switch board on a small file of its own: what a press flips, a switch without its picture, pairs that name
// switches the board does not have.

#include "game/marl/minigames/Switches.h"
#include "game/marl/minigames/Switch.h"

#include "MiniGameStage.h"

#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VOAnimation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using game::marl::minigames::Switch;
using game::marl::minigames::Switches;
using lumo::test::MemoryImage;

constexpr const char* FILE_NAME = "screen/minigames/switch/game.xml";
const char* const NAMES[] = {"11", "12", "13", "21", "22", "23", "31", "32", "33"};

// "21" has no picture. The pairs and the switches that start on are the test's; the others have the pair (0, 0).
std::string board(const std::map<std::string, std::pair<int, int>>& pairs, const std::set<std::string>& on = {})
{
    std::string xml = R"(<list id="page">
    <param sound.minigame_switch.click="click.ogg"/>
    <ref.lever src="lever.png" cols="2"/>
    <list id="switches">)";
    std::int32_t x = 0;
    for (const char* name : NAMES) {
        const auto pair = pairs.contains(name) ? pairs.at(name) : std::pair{0, 0};
        xml += std::string("<switch id=\"") + name + "\" switchi=\"" + std::to_string(pair.first) + "\" switchj=\"" +
               std::to_string(pair.second) + "\" switched=\"" + (on.contains(name) ? "true" : "false") + "\" ax=\"" +
               std::to_string(x) + "\">";
        if (std::string(name) != "21")
            xml += R"(<animation.lever id="anm"/>)";
        xml += "</switch>";
        x += 50;
    }
    return xml + "</list></list>";
}

class SwitchesTest : public game::marl::minigames::test::MiniGameStage {
protected:
    void SetUp() override
    {
        MiniGameStage::SetUp();
        source->addImage("lever.png", MemoryImage::filled(80, 40, -1));
    }

    std::shared_ptr<Switches> switches(const std::string& xml)
    {
        manager->clear();
        source->add(FILE_NAME, xml);
        const auto screen = std::dynamic_pointer_cast<Switches>(Switches::getGame("mini.switch", nullptr));
        EXPECT_NE(screen, nullptr);
        if (screen) {
            start(screen);
            fadeIn(*screen);
        }
        return screen;
    }

    static std::shared_ptr<Switch> named(Switches& screen, const char* name)
    {
        return std::dynamic_pointer_cast<Switch>(screen.getByName(name));
    }

    // The switches that are on, in name order.
    static std::vector<std::string> on(Switches& screen)
    {
        std::vector<std::string> found;
        for (const char* name : NAMES) {
            if (named(screen, name)->getSwitched())
                found.emplace_back(name);
        }
        return found;
    }

    // The switch's click, as its button sends it.
    static void press(Switches& screen, const char* name)
    {
        const auto s = named(screen, name);
        send(screen, s->getEvent()->getID(), s);
    }

    static std::int64_t clicks(const Switches& screen)
    {
        const auto player = std::dynamic_pointer_cast<lumo::test::FakeHostPlayer>(screen.player());
        return std::ranges::count_if(player->sounds(), [](const auto& s) { return s->getSrc() == "click.ogg"; });
    }

    std::int64_t errors(const std::string& text) const
    {
        return std::ranges::count_if(complaints(),
                                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(SwitchesTest, APressFlipsTheSwitchItsColumnAndItsRow)
{
    struct Case {
        const char* why;
        const char* pressed;
        std::pair<int, int> pair;
        std::vector<std::string> on;
        std::int64_t missing; // flips of names the board does not have
    };
    const Case cases[] = {
        // 11, then 12 22 32 (second digit 2), then 31 32 33 (first digit 3): 32 flips twice.
        {"pair (2, 3)", "11", {2, 3}, {"11", "12", "22", "31", "33"}, 0},
        // In its own column and row: three flips leave it on.
        {"its own lines", "22", {2, 2}, {"12", "21", "22", "23", "32"}, 0},
        {"second digit outside the board", "12", {4, 1}, {"11", "13"}, 3},
        {"both outside", "33", {0, 0}, {"33"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto screen = switches(board({{c.pressed, c.pair}}));
        ASSERT_NE(screen, nullptr);
        press(*screen, c.pressed);
        EXPECT_EQ(on(*screen), c.on);
        EXPECT_EQ(clicks(*screen), 7 - c.missing);
        EXPECT_EQ(errors("to flip"), c.missing);
        for (const char* name : NAMES) {
            const auto s = named(*screen, name);
            if (const auto anm = std::dynamic_pointer_cast<lumo::vo::VOAnimation>(s->getByName("anm"))) {
                EXPECT_EQ(anm->getFrame(), s->getSwitched() ? 1 : 0) << name;
            }
        }
        EXPECT_FALSE(screen->checkSwitches());
        log.clear();
    }
}

TEST_F(SwitchesTest, ASwitchWithoutItsPictureStillFlipsAndSaysSo)
{
    // 21 with (3, 3): 21, then 13 23 33, then 31 32 33.
    const auto screen = switches(board({{"21", {3, 3}}}));
    ASSERT_NE(screen, nullptr);
    press(*screen, "21");
    EXPECT_EQ(on(*screen), (std::vector<std::string>{"13", "21", "23", "31", "32"}));
    EXPECT_EQ(errors("there is no switch animation"), 1);
    press(*screen, "21");
    EXPECT_TRUE(on(*screen).empty());
    EXPECT_EQ(errors("there is no switch animation"), 2);
    EXPECT_EQ(clicks(*screen), 14);
}

TEST_F(SwitchesTest, TheSolvingPressStopsTheClicksAndEndsTheGameASecondLater)
{
    // Each switch flips its column and its row.
    std::map<std::string, std::pair<int, int>> cross;
    for (const char* name : NAMES)
        cross[name] = {name[1] - '0', name[0] - '0'};
    const auto screen = switches(board(cross, {"13", "22", "31"}));
    ASSERT_NE(screen, nullptr);
    const auto clicks = screen->getByName("switches")->asInteractive();
    press(*screen, "11");
    EXPECT_FALSE(screen->checkSwitches());
    EXPECT_TRUE(clicks->enabled());
    press(*screen, "33");
    EXPECT_TRUE(screen->checkSwitches());
    EXPECT_FALSE(clicks->enabled());
    frames(100);
    EXPECT_EQ(doneMark("mini.switch"), -1.0f);
    frames(2); // the second ends on the first frame past it, and the mark is set at the next
    EXPECT_EQ(doneMark("mini.switch"), 1.0f);
}

} // namespace
