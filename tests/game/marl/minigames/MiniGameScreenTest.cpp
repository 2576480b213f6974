// The frame every mini-game stands on: the game chosen by the trigger's name, the skip button that appears once
// its progress bar has run, and the ways a mini-game closes, each leaving "<trigger name>.done" = 1.

#include "game/marl/minigames/MiniGameScreen.h"
#include "game/marl/minigames/Maze.h"
#include "game/marl/minigames/Switches.h"

#include "MiniGameStage.h"

#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/test/MemoryImage.h"
#include "lumo/vo/VSlider.h"
#include "lumo/xml/Attributes.h"

#include <gtest/gtest.h>

namespace {

using game::marl::minigames::Maze;
using game::marl::minigames::MiniGameScreen;
using game::marl::minigames::Switches;
using lumo::test::MemoryImage;

// Several cases in one test can reuse this single path, because frame() registers its xml under it
// again before each screen is built.
constexpr const char* FILE_NAME = "screen/minigames/frame/game.xml";
// The done mark is looked up under this name plus ".done", so a finished frame shows up as
// "mini.frame.done" in the episode statistics.
constexpr const char* TRIGGER = "mini.frame";

// A bar, its decoration and a skip button; the file hides the two that the timer shows.
constexpr const char* WITH_SKIP = R"(<list id="page">
    <slider id="progress" src="slider.png" cols="6" aw="200" ax="300" ay="500"/>
    <image id="skip-progress" src="deco.png" ax="290" ay="490" visible="false"/>
    <button id="skip" eventid="0" src="btn.png" cols="4" ax="600" ay="500" visible="false"/>
</list>)";

class MiniGameScreenTest : public game::marl::minigames::test::MiniGameStage {
protected:
    // The base stage must be set up first, since it provides the source that the pictures are
    // added to. The names match the src values in the tests' xml. With cols="6" the 96 pixel
    // slider picture divides into cells of 16, and with cols="4" the 160 pixel button picture into
    // cells of 40.
    void SetUp() override
    {
        MiniGameStage::SetUp();
        source->addImage("slider.png", MemoryImage::filled(96, 24, -1));
        source->addImage("deco.png", MemoryImage::filled(220, 40, -1));
        source->addImage("btn.png", MemoryImage::filled(160, 30, -1));
    }

    // A frame on the file, with the trigger's attributes (name=value, …) and its name, as getGame gives them.
    std::shared_ptr<MiniGameScreen> frame(const std::string& xml,
                                          const std::vector<std::pair<std::string, std::string>>& trigger = {})
    {
        // The file has to be in the source before start() opens the screen, which builds it on
        // this thread.
        source->add(FILE_NAME, xml);
        auto parameters = std::make_shared<lumo::xml::Attributes>();
        for (const auto& [key, value] : trigger)
            parameters->set(key, value);
        // Set after the trigger's own attributes, so that a "name" among them cannot change the
        // mark that doneMark(TRIGGER) reads.
        parameters->set("name", TRIGGER);
        return start(std::make_shared<MiniGameScreen>(FILE_NAME, parameters));
    }

    // The lookup is dereferenced unchecked, so this is only for elements the xml contains. A test
    // whose file may lack one has to look it up and test for null itself.
    static bool shown(lumo::screen::Screen& screen, const char* name) { return screen.getByName(name)->visible(); }
};

TEST_F(MiniGameScreenTest, GetGameChoosesTheClassByTheEndAndTheFolderByTheRestOfTheName)
{
    struct Case {
        const char* name;
        const char* file;
        // A plain function pointer is enough because the lambdas below capture nothing and so
        // convert to it.
        bool (*ofClass)(const std::shared_ptr<lumo::screen::Screen>&);
    };
    const auto maze = [](const std::shared_ptr<lumo::screen::Screen>& s) {
        return std::dynamic_pointer_cast<Maze>(s) != nullptr;
    };
    const auto switches = [](const std::shared_ptr<lumo::screen::Screen>& s) {
        return std::dynamic_pointer_cast<Switches>(s) != nullptr;
    };
    // Five characters are cut whatever they are; the end of the whole name decides the class, "switch" before
    // "phone".
    const Case cases[] = {
        {"mini.maze", "screen/minigames/maze/game.xml", maze},
        {"quiz.bigmaze", "screen/minigames/bigmaze/game.xml", maze},
        {"mini.phoneswitch", "screen/minigames/phoneswitch/game.xml", switches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto trigger = std::make_shared<lumo::xml::Attributes>();
        trigger->set("skip.time", "5000");
        // A different name is planted here to prove that getGame replaces it with the name it was
        // called with, while "skip.time" passes through unchanged.
        trigger->set("name", "overwritten");
        const auto game = MiniGameScreen::getGame(c.name, trigger);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(c.ofClass(game));
        EXPECT_EQ(game->getInitXML(), c.file);
        EXPECT_EQ(game->params()->get("skip.time", ""), "5000");
        EXPECT_EQ(game->params()->get("name", ""), c.name);
        // getGame only makes the screen; putting it on the manager's stack is left to the caller.
        EXPECT_FALSE(manager->contains(game));
    }
    // Without trigger attributes only the name is set.
    const auto bare = MiniGameScreen::getGame("mini.maze", nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->params()->get("name", ""), "mini.maze");
}

TEST_F(MiniGameScreenTest, GetGameRefusesNamesOfNoGameWithAWarning)
{
    // Letter case counts; "maze" alone is shorter than the prefix.
    for (const char* name : {"mini.Maze", "mini.chess", "maze", "mini.", ""}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the count of one below means exactly one warning per
        // refused call.
        log.clear();
        EXPECT_EQ(MiniGameScreen::getGame(name, nullptr), nullptr);
        const auto lines = complaints();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("[W]"));
        EXPECT_NE(lines[0].find("'" + std::string(name) + "'"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(manager->size(), 1); // the scene alone
}

TEST_F(MiniGameScreenTest, SkipButtonAppearsWhenTheBarHasRunFromTheEndOfTheFadeIn)
{
    // The trigger's "skip.time"; the file sets none, so the delay is the default 1000 ms.
    const auto screen = frame(WITH_SKIP, {{"skip.time", "5000"}});
    // The slider is held by pointer so that its value can still be read after the bar is hidden.
    const auto bar = std::dynamic_pointer_cast<lumo::vo::VSlider>(screen->getByName("progress"));
    ASSERT_NE(bar, nullptr);
    fadeIn(*screen);
    EXPECT_FALSE(shown(*screen, "skip"));
    EXPECT_TRUE(shown(*screen, "progress"));

    // The fade-in does not count towards the delay: tasks run from the next frame on, so 99 frames
    // of 10 ms are 990 ms, one frame short of the 1000 ms.
    frames(99);
    EXPECT_FALSE(shown(*screen, "skip-progress"));
    frames(1); // 1000 ms: the delay is over, the bar starts
    EXPECT_FLOAT_EQ(bar->getValue(), 0.0f);
    EXPECT_TRUE(shown(*screen, "skip-progress"));
    frames(250); // half of 5000 ms
    EXPECT_FLOAT_EQ(bar->getValue(), 0.5f);
    EXPECT_TRUE(shown(*screen, "skip-progress"));
    // 100 + 250 + 249 frames make 599, or 5990 ms: 1000 ms of delay and 4990 of the bar's 5000 ms.
    // The swap of bar and button must not come before the next frame.
    frames(249); // 5990 ms
    EXPECT_FALSE(shown(*screen, "skip"));
    EXPECT_TRUE(shown(*screen, "progress"));
    frames(1); // 6000 ms
    EXPECT_TRUE(shown(*screen, "skip"));
    EXPECT_FALSE(shown(*screen, "progress"));
    // Only the bar gives way to the button; its decoration stays on screen.
    EXPECT_TRUE(shown(*screen, "skip-progress"));
    EXPECT_FLOAT_EQ(bar->getValue(), 1.0f);
}

TEST_F(MiniGameScreenTest, WithoutBarOrButtonNoTimerRuns)
{
    struct Case {
        const char* why;
        const char* xml;
        // A missing bar or button is accepted silently, while an element named "progress" of the
        // wrong type is expected to log one error.
        bool complaint;
    };
    const Case cases[] = {
        {"no skip button", R"(<list>
            <slider id="progress" src="slider.png" cols="6" aw="200"/>
            <image id="skip-progress" src="deco.png" visible="false"/>
        </list>)",
         false},
        {"no bar", R"(<list>
            <button id="skip" eventid="0" src="btn.png" cols="4" visible="false"/>
            <image id="skip-progress" src="deco.png" visible="false"/>
        </list>)",
         false},
        {"a bar that is no slider", R"(<list>
            <image id="progress" src="deco.png"/>
            <button id="skip" eventid="0" src="btn.png" cols="4" visible="false"/>
            <image id="skip-progress" src="deco.png" visible="false"/>
        </list>)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Drops what the previous case logged, including anything from its closing, before this
        // case's lines are counted.
        log.clear();
        const auto screen = frame(c.xml);
        fadeIn(*screen);
        frames(1200); // past the default delay and time
        // Each file leaves out or replaces a different element, so bar and button are checked only
        // where they exist. Without the timer both keep the visibility the file gave them.
        if (auto bar = screen->getByName("progress")) {
            EXPECT_TRUE(bar->visible());
        }
        if (auto skip = screen->getByName("skip")) {
            EXPECT_FALSE(skip->visible());
        }
        EXPECT_FALSE(shown(*screen, "skip-progress"));
        const auto lines = complaints();
        if (c.complaint) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_TRUE(lines[0].starts_with("[E]"));
            EXPECT_NE(lines[0].find("'progress'"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty());
        }
        // Closes the frame and lets 300 ms pass, so that the next case does not open on top of it.
        screen->close();
        frames(30);
    }
}

TEST_F(MiniGameScreenTest, EveryWayOutMarksTheGameDone)
{
    struct Case {
        const char* why;
        std::optional<std::string> debug;
        std::int32_t eventId; // 0 and 2 as events; -2 for the Escape key
    };
    const Case cases[] = {
        {"solved", std::nullopt, MiniGameScreen::EVENT_MINI_GAME_COMPLETE},
        {"skipped", std::nullopt, 0},
        {"Escape in debug mode, any letter case", "TRUE", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh progress state for each case; otherwise the mark left by the first way out would
        // satisfy the check for the later ones.
        game::ho::game::HOI1::reload();
        if (c.debug)
            app->params["debug"] = *c.debug;
        else
            app->params.erase("debug");
        log.clear();
        const auto screen = frame(WITH_SKIP);
        fadeIn(*screen);
        // The key goes through the keyboard path, the other cases through events. The skip event
        // is sent straight after the fade-in, while the button is still hidden, so the frame takes
        // event 0 whether or not the button is shown.
        if (c.eventId == -2)
            EXPECT_TRUE(key(*screen, lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE));
        else
            EXPECT_TRUE(send(*screen, c.eventId));
        frames(30); // the fade-out
        EXPECT_TRUE(screen->closed());
        EXPECT_FALSE(manager->contains(screen));
        EXPECT_EQ(doneMark(TRIGGER), 1.0f);
        // The mark is the same for every way out, so the log line is what tells a solved game from
        // a skipped one. The comparison also fails if a skip or Escape logs it.
        const bool completeLogged = log.text().find("[D] : MiniGameScreen : complete") != std::string::npos;
        EXPECT_EQ(completeLogged, c.eventId == MiniGameScreen::EVENT_MINI_GAME_COMPLETE);
    }
}

TEST_F(MiniGameScreenTest, EscapeOutsideDebugModeAndQuitMarkNothing)
{
    struct Case {
        const char* why;
        std::optional<std::string> debug;
    };
    // Only the text "true", in any letter case, turns debug mode on; "1" does not count.
    const Case cases[] = {{"no debug setting", std::nullopt}, {"debug false", "false"}, {"debug 1", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.debug)
            app->params["debug"] = *c.debug;
        else
            app->params.erase("debug");
        const auto screen = frame(WITH_SKIP);
        fadeIn(*screen);
        // False means the frame did not take the key, and it must still be open with no mark after
        // 300 ms.
        EXPECT_FALSE(key(*screen, lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE));
        frames(30);
        EXPECT_FALSE(screen->closed());
        EXPECT_EQ(doneMark(TRIGGER), -1.0f);
        // The frame is closed and its frames run before the reload, so whatever closing leaves in
        // the progress state is gone when the next case looks for a mark.
        screen->close();
        frames(30);
        game::ho::game::HOI1::reload();
    }
    // Escape pressed, or another key released, is not the debug key either.
    app->params["debug"] = "true";
    const auto screen = frame(WITH_SKIP);
    fadeIn(*screen);
    // Debug mode is on here, so each pair differs from the accepted key in one respect only: the
    // first in being pressed instead of released, the second in its key code.
    for (const auto& [id, code] : {std::pair{lumo::event::KeyEvent::KEY_PRESSED, lumo::event::VK_ESCAPE},
                                   std::pair{lumo::event::KeyEvent::KEY_RELEASED, lumo::event::VK_SPACE}}) {
        EXPECT_FALSE(screen->process(std::make_shared<lumo::event::KeyEvent>(screen, id, code)));
    }
    // Quit ends the program and marks nothing.
    EXPECT_TRUE(send(*screen, -1));
    frames(30);
    EXPECT_TRUE(manager->finished());
    // The manager finishes without the screen going through its own closing, which is why no mark
    // is expected.
    EXPECT_FALSE(screen->closed());
    EXPECT_EQ(doneMark(TRIGGER), -1.0f);
}

} // namespace
