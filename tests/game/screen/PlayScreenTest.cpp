/*
 * These tests pin down the order in which a play screen passes events on: its own handlers come
 * first, and only what they decline reaches the objects on the screen. Game supplies handlers with
 * fixed answers and records the game events it gets, while the focused Witness records the input
 * that got past the screen. Game events and plain engine events with the same id take different
 * paths, which the later tests tell apart.
 */
#include "game/screen/PlayScreen.h"

#include "ShellStage.h"

#include "lumo/engine/MediaPlayer.h"
#include "lumo/event/GameEvent.h"
#include "lumo/event/KeyCodes.h"
#include "lumo/event/KeyEvent.h"
#include "lumo/event/MouseEvent.h"
#include "lumo/test/FakeMediaPlayer.h"
#include "lumo/vo/VButton.h"

#include <gtest/gtest.h>

namespace {

using game::screen::PlayScreen;
using lumo::event::GameEvent;
using lumo::event::KeyEvent;
using lumo::event::MouseEvent;
using Ids = std::vector<std::int32_t>;

// A game event of a kind of its own.
class ScoreEvent : public GameEvent {
public:
    using GameEvent::GameEvent;
};

// A play screen whose game handler takes every game event but 0, and whose mouse handler takes clicks.
class Game : public PlayScreen {
public:
    using PlayScreen::process;
    // Records the id before answering, so a declined event is listed too. Declining 0 leaves it to
    // the screen's own handling.
    bool process(const std::shared_ptr<GameEvent>& event) override
    {
        games.push_back(event->getID());
        return event->getID() != 0;
    }
    // Only clicks are consumed, so a press can show the path on to the objects.
    bool process(const std::shared_ptr<MouseEvent>& event) override
    {
        return event->getID() == MouseEvent::MOUSE_CLICKED;
    }
    Ids games;
};

// A focused object that writes down the input events offered to it.
class Witness : public lumo::vo::VButton {
public:
    // Writes the id down before the button handles the event, so the record does not depend on the
    // button's answer.
    bool dispatch(const std::shared_ptr<lumo::event::Event>& event) override
    {
        seen.push_back(event->getID());
        return VButton::dispatch(event);
    }
    Ids seen;
};

// Opens the game with a witness that fills the logical screen and holds the focus, so both mouse
// and key events can reach it.
class PlayScreenTest : public game::screen::test::ShellStage {
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        open(game);
        witness->setSize(800, 600);
        game->add(witness);
        game->setFocus(witness);
    }

    // The cast is not checked: it relies on the installed services giving the screen a
    // FakeMediaPlayer.
    std::vector<std::string> playerCalls()
    {
        return std::dynamic_pointer_cast<lumo::test::FakeMediaPlayer>(game->player())->calls();
    }

    // The point 10, 10 lies inside the 800 x 600 witness.
    std::shared_ptr<MouseEvent> mouse(std::int32_t id)
    {
        return std::make_shared<MouseEvent>(game, id, 0, 0, 10, 10, 1, 1);
    }

    // GoogleTest builds a new fixture for each test, so the recorded ids start empty.
    std::shared_ptr<Game> game = std::make_shared<Game>();
    std::shared_ptr<Witness> witness = std::make_shared<Witness>();
};

TEST_F(PlayScreenTest, InitPutsThePlayerInAsynchronousMode)
{
    EXPECT_TRUE(game->player()->isAsyncMode());
}

// The press is declined and travels on to the witness; the release pauses the screen and its
// player and is consumed, so the witness's record does not grow.
TEST_F(PlayScreenTest, EscapeReleasePausesTheScreenAndItsSoundsAndStopsThere)
{
    EXPECT_FALSE(key(*game, KeyEvent::KEY_PRESSED, lumo::event::VK_ESCAPE));
    EXPECT_TRUE(game->started());
    EXPECT_EQ(witness->seen, Ids{KeyEvent::KEY_PRESSED}) << "the press goes on to the objects";

    EXPECT_TRUE(key(*game, KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE));
    EXPECT_FALSE(game->started());
    EXPECT_EQ(playerCalls().back(), "pause");
    EXPECT_EQ(witness->seen, Ids{KeyEvent::KEY_PRESSED}) << "the release stops at the screen";
}

TEST_F(PlayScreenTest, TheMouseHandlerMayConsumeBeforeTheObjects)
{
    EXPECT_TRUE(game->dispatch(mouse(MouseEvent::MOUSE_CLICKED)));
    EXPECT_EQ(witness->seen, Ids{});
    game->dispatch(mouse(MouseEvent::MOUSE_PRESSED));
    EXPECT_EQ(witness->seen, Ids{MouseEvent::MOUSE_PRESSED});
}

// The release that would pause a visible screen is declined here, and the screen keeps running.
TEST_F(PlayScreenTest, AHiddenScreenGivesItsHandlersNothing)
{
    game->hide();
    EXPECT_FALSE(key(*game, KeyEvent::KEY_RELEASED, lumo::event::VK_ESCAPE));
    EXPECT_TRUE(game->started());
}

// The match is on the exact class. An event of a derived class with the same id, or an engine
// event with it, is declined and adds nothing to the record.
TEST_F(PlayScreenTest, GameEventsOfExactlyThatClassReachTheGameHandler)
{
    EXPECT_TRUE(game->dispatch(std::make_shared<GameEvent>(game, 5)));
    EXPECT_EQ(game->games, Ids{5});

    // A subclass skips the game handler and is an ordinary engine event: 5 means nothing to the screen.
    EXPECT_FALSE(game->dispatch(std::make_shared<ScoreEvent>(game, 5)));
    EXPECT_EQ(game->games, Ids{5});
    EXPECT_FALSE(send(*game, 5));
    EXPECT_EQ(game->games, Ids{5});
}

// The handler sees 0 first and returns false; the screen then closes itself and reports the event
// as taken.
TEST_F(PlayScreenTest, AGameEventZeroThatTheHandlerDeclinesClosesTheScreen)
{
    EXPECT_TRUE(game->dispatch(std::make_shared<GameEvent>(game, 0)));
    EXPECT_EQ(game->games, Ids{0});
    EXPECT_TRUE(game->closed());
}

// An engine event with id -1 goes beyond closing this screen: the manager itself is finished.
TEST_F(PlayScreenTest, EventMinusOneEndsTheProgram)
{
    EXPECT_TRUE(send(*game, -1));
    EXPECT_TRUE(manager->finished());
}

} // namespace
